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
# The daemon keeps its keyring under its own folder; clients reach it over the session bus.
bash "$(dirname "$0")/start-keyring.sh" "$keyring_home"
"$@"
