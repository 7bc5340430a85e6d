#!/bin/sh
# Runs a command in a throw-away HOME under a private session bus with an unlocked
# gnome-keyring as the Secret Service, so tests never touch the user's keyring.
# (An empty keyring password would fail to create the login collection.)
# With --no-secret-service first, the command runs with no session bus at all.
no_service=false
if [ "$1" = "--no-secret-service" ]; then
    no_service=true
    shift
fi
home=$(mktemp -d) || exit 1
mkdir -m 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
if $no_service; then
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-bus" "$@"
else
    dbus-run-session -- sh -c 'eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)"; exec "$@"' sh "$@"
fi
status=$?
rm -rf "$home"
exit $status
