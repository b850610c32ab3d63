#!/usr/bin/env bash
# The test keyring: a gnome-keyring daemon on the current session bus whose "login" keyring,
# the default collection, is kept unlocked under the folder given.
#
#   start-keyring.sh --foreground FOLDER   runs the daemon itself (the bus starts it this way)
#   start-keyring.sh FOLDER                waits until the bus has it up and unlocked, starting
#                                          it when the bus cannot; exits non-zero, saying why,
#                                          when it never comes up
set -euo pipefail
foreground=0
if [[ ${1:-} == --foreground ]]; then
  foreground=1
  shift
fi
home=${1:?usage: start-keyring.sh [--foreground] FOLDER}
mkdir -p "$home/data" "$home/run"
chmod 700 "$home/run"
# The daemon's own folders only: its control socket and keyring files never land in the
# caller's home or runtime folder, whatever those are set to.
unset GNOME_KEYRING_CONTROL GNOME_KEYRING_PID
export HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run XDG_CACHE_HOME=$home/cache \
  XDG_CONFIG_HOME=$home/config
log=$home/daemon.log

if ((foreground)); then
  # The password creates the login keyring the first time and unlocks it every later time,
  # so a daemon started again finds the same keyring open.
  printf 'vantrel-test' | gnome-keyring-daemon --foreground --unlock --components=secrets 2>>"$log"
  exit $?
fi

bus_call() {
  dbus-send --session --print-reply=literal "$@" 2>/dev/null || true
}
secrets_call() {
  bus_call --dest=org.freedesktop.secrets "$@"
}
ready() {
  local collection locked _
  for _ in $(seq 100); do
    # The first call starts the daemon through the bus, from the session's own service file.
    collection=$(secrets_call /org/freedesktop/secrets org.freedesktop.Secret.Service.ReadAlias string:default)
    collection=${collection//[[:space:]]/}
    if [[ $collection == /org/freedesktop/secrets/collection/* ]]; then
      locked=$(secrets_call "$collection" org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.Secret.Collection string:Locked)
      if [[ $locked == *false* ]]; then return 0; fi
    fi
    sleep 0.1
  done
  return 1
}
report() {
  echo "start-keyring: the test keyring did not come up unlocked on the session bus ($1)"
  echo "  name owned: $(bus_call --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets)"
  echo "  default alias: $(secrets_call /org/freedesktop/secrets org.freedesktop.Secret.Service.ReadAlias string:default)"
  echo "  keyring files: $(ls -la "$XDG_DATA_HOME/keyrings" 2>&1 | tr '\n' ' ')"
  echo "  daemon said: $(tail -n 20 "$log" 2>/dev/null | tr '\n' ' ')"
}

if ready; then exit 0; fi
report "started by the bus" >&2
# A daemon started here replaces whatever holds the name.
printf 'vantrel-test' | gnome-keyring-daemon --replace --unlock --components=secrets >/dev/null 2>>"$log" || true
if ready; then exit 0; fi
report "started directly" >&2
exit 1
