#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked keyring of its own, so tests
# use the real credential store without touching the user's.
#
# The bus starts the keyring daemon from a service file of this session, listed before the
# system's, so a daemon started on demand (or again, should one end) always opens the test
# keyring with its password and never asks a prompter that has no display.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z "${VANTREL_TEST_SESSION:-}" ]]; then
  dir=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-session-XXXXXX")
  trap 'rm -rf "$dir"' EXIT
  mkdir -p "$dir/services" "$dir/keyring"
  cat >"$dir/services/org.freedesktop.secrets.service" <<SERVICE
[D-BUS Service]
Name=org.freedesktop.secrets
Exec=/bin/bash '$here/start-keyring.sh' --foreground '$dir/keyring'
SERVICE
  cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=${TMPDIR:-/tmp}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$dir/services</servicedir>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <limit name="service_start_timeout">120000</limit>
</busconfig>
CONF
  status=0
  VANTREL_TEST_SESSION=1 VANTREL_KEYRING_HOME=$dir/keyring \
    dbus-run-session --config-file="$dir/bus.conf" -- bash "$0" "$@" || status=$?
  exit "$status"
fi
bash "$here/start-keyring.sh" "$VANTREL_KEYRING_HOME"
exec "$@"
