#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked keyring of its own, so tests
# use the real credential store without touching the user's.
set -euo pipefail
if [[ -z "${VANTREL_TEST_SESSION:-}" ]]; then
  export VANTREL_TEST_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
keyring_home=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-keyring-XXXXXX")
trap 'rm -rf "$keyring_home"' EXIT
# The daemon keeps its keyring under its own HOME; clients reach it over the session bus.
printf 'vantrel-test' | HOME=$keyring_home XDG_DATA_HOME=$keyring_home/data \
  gnome-keyring-daemon --unlock --components=secrets >/dev/null
HOME=$keyring_home XDG_DATA_HOME=$keyring_home/data gnome-keyring-daemon --start --components=secrets >/dev/null
"$@"
