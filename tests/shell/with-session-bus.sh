#!/bin/sh
# Runs a command in a throw-away HOME under a private session bus, so tests never
# reach the user's desktop services.
home=$(mktemp -d) || exit 1
mkdir -m 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
dbus-run-session -- "$@"
status=$?
rm -rf "$home"
exit $status
