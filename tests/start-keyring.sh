#!/usr/bin/env bash
# Starts one gnome-keyring daemon on the current session bus, keeping an unlocked "login"
# keyring (the default collection) under the folder given, and waits until the bus shows it
# ready. Exits non-zero, saying why, when it is not: tests then fail at once and plainly instead
# of asking a prompter that has no display.
set -euo pipefail
home=${1:?usage: start-keyring.sh FOLDER}
mkdir -p "$home/data" "$home/run"
chmod 700 "$home/run"
# The daemon's own folders only: its control socket and keyring files never land in the
# caller's home or runtime folder, whatever those are set to.
unset GNOME_KEYRING_CONTROL GNOME_KEYRING_PID
export HOME=$home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run XDG_CACHE_HOME=$home/cache \
  XDG_CONFIG_HOME=$home/config
# One daemon, started with the password: it creates the login keyring and claims the bus name
# itself. A second "--start" call could start another daemon, without the password, that wins
# the name and leaves the keyring locked.
log=$home/daemon.log
bus_call() {
  dbus-send --session --print-reply=literal "$@" 2>/dev/null || true
}
ready() {
  local collection locked _
  for _ in $(seq 100); do
    # Asking the bus (not the name itself) never starts a daemon through activation.
    if [[ $(bus_call --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.secrets) == *true* ]]; then
      collection=$(bus_call --dest=org.freedesktop.secrets /org/freedesktop/secrets \
        org.freedesktop.Secret.Service.ReadAlias string:default)
      collection=${collection//[[:space:]]/}
      if [[ $collection == /org/freedesktop/secrets/collection/* ]]; then
        locked=$(bus_call --dest=org.freedesktop.secrets "$collection" \
          org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Collection string:Locked)
        if [[ $locked == *false* ]]; then return 0; fi
      fi
    fi
    sleep 0.1
  done
  return 1
}

# A second try replaces whatever daemon holds the name; both are told why on failure.
for flags in "" "--replace"; do
  # shellcheck disable=SC2086
  printf 'vantrel-test' | gnome-keyring-daemon --unlock $flags --components=secrets >/dev/null 2>>"$log" || true
  if ready; then exit 0; fi
  {
    echo "start-keyring: the test keyring did not come up unlocked on the session bus${flags:+ (with $flags)}"
    echo "  name owned: $(bus_call --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets)"
    echo "  default alias: $(bus_call --dest=org.freedesktop.secrets /org/freedesktop/secrets org.freedesktop.Secret.Service.ReadAlias string:default)"
    echo "  keyring files: $(ls -la "$XDG_DATA_HOME/keyrings" 2>&1 | tr '\n' ' ')"
    echo "  daemon said: $(tail -n 20 "$log" 2>/dev/null | tr '\n' ' ')"
  } >&2
done
exit 1
