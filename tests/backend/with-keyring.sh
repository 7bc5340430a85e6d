#!/bin/sh
# Runs a command in a throw-away HOME under a private session bus with an unlocked
# gnome-keyring as the Secret Service, so tests never touch the user's keyring.
# (An empty keyring password would fail to create the login collection.)
# A first option gives another desktop:
#   --no-secret-service   no session bus at all;
#   --bus-without-keyring a session bus on which no Secret Service runs or can be
#                         started (the desktop's own services stay startable);
#   --locked-keyring      the keyring runs, its login collection locked, and no
#                         display for its unlock prompt, which so fails at once.
mode=unlocked
case "${1:-}" in
--no-secret-service | --bus-without-keyring | --locked-keyring)
    mode=${1#--}
    shift
    ;;
esac
home=$(mktemp -d) || exit 1
mkdir -m 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
case $mode in
no-secret-service)
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-bus" "$@"
    ;;
bus-without-keyring)
    config=$("$(dirname "$0")/../support/bus-without-keyring.sh" "$home/run")
    dbus-run-session --config-file="$config" -- "$@"
    ;;
locked-keyring)
    env -u DISPLAY -u WAYLAND_DISPLAY dbus-run-session -- sh -c '
        eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)"
        dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
            org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/collection/login >/dev/null
        exec "$@"' sh "$@"
    ;;
*)
    dbus-run-session -- sh -c 'eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)"; exec "$@"' sh "$@"
    ;;
esac
status=$?
rm -rf "$home"
exit $status
