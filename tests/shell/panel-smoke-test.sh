#!/bin/sh
# Starts the shell under a virtual X server and a private session bus, finds its
# panel window, takes a screenshot and checks that the panel was drawn where it
# belongs, that --help lists the environment, that help, the version and a
# wrong line need no display, and that a second launch hands over.
# Usage: panel-smoke-test.sh PROGRAM [SCREENSHOT]
set -eu
program=$1
shot=${2:-}
if [ -z "${WENU_SMOKE_INNER:-}" ]; then
    export WENU_SMOKE_INNER=1
    # The program must open a real X window whatever the caller's environment
    # says; with-session-bus.sh gives it a runtime folder of its own.
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
    # The X server picks a free display itself (-displayfd) and writes it once
    # it takes connections: picking one by its lock file races with the other
    # X servers that tests start beside this one. Without -noreset the server
    # resets when the short runs below leave, and may then refuse the program.
    server=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$server/display" 2>"$server/xvfb.log" &
    xvfb=$!
    tries=0
    until [ -s "$server/display" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 300 ] || ! kill -0 "$xvfb" 2>/dev/null; then
            echo "FAIL: the X server did not start" >&2
            cat "$server/xvfb.log" >&2
            exit 1
        fi
        sleep 0.1
    done
    status=0
    DISPLAY=":$(head -n 1 "$server/display")" "$(dirname "$0")/with-session-bus.sh" "$0" "$@" || status=$?
    [ "$status" = 0 ] || { echo "--- X server (display $(cat "$server/display"))" >&2; cat "$server/xvfb.log" >&2; }
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$server"
    exit $status
fi

work=$(mktemp -d)
pid=
cleanup() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -f "$log" ] || continue
        echo "--- $(basename "$log")" >&2
        cat "$log" >&2
    done
    exit 1
}

# Runs the command every tenth of a second until it succeeds, for at most
# $1 seconds; the program under test may start slowly on a busy machine.
within() {
    limit=$(($1 * 10))
    shift
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt "$limit" ] || return 1
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
            echo "the program ended" >&2
            return 1
        fi
        sleep 0.1
    done
}

# Help needs no display and is the only thing printed.
help=$(env -u DISPLAY "$program" --help)
echo "$help" | head -n 1 | grep -q '^Usage: ' || fail "--help does not start with its usage line"

for variable in WENU_BACKEND_URL WENU_BACKEND_ANON_KEY WENU_ASSISTANT_URL WENU_GOOGLE_CLIENT_ID WENU_UPDATE_FEED_URL \
    WENU_NATIVE_WAYLAND; do
    echo "$help" | grep -q "$variable" || fail "--help does not mention $variable"
done
echo "$help" | grep -q "Ctrl+Shift+E" || fail "--help does not name the panel's shortcut"
version=$(env -u DISPLAY "$program" --version) || fail "--version failed without a display"
echo "$version" | grep -Eqx 'wenu-desktop [0-9]+\.[0-9]+\.[0-9]+' || fail "--version printed \"$version\""

# A wrong line is refused alike with and without a display: never the window
# system's abort.
for wrong in --no-such-option "not an address"; do
    for display in "$DISPLAY" ""; do
        status=0
        env DISPLAY="$display" "$program" "$wrong" >"$work/wrong.out" 2>"$work/wrong.log" || status=$?
        [ "$status" = 2 ] || fail "\"$wrong\" (display \"$display\") ended with $status: $(head -n 3 "$work/wrong.log")"
        grep -q "^wenu-desktop: unknown argument \"$wrong\"" "$work/wrong.log" || fail "\"$wrong\" was not named"
        grep -q '^Usage: ' "$work/wrong.log" || fail "\"$wrong\" did not show the usage"
        [ ! -s "$work/wrong.out" ] || fail "\"$wrong\" printed on standard output"
    done
done
# A malformed address is refused as a well-formed one is logged: its query may carry a sign-in code.
status=0
"$program" 'wenudesktop://auth/callback?code=SECRET123%zz' >"$work/malformed.log" 2>&1 || status=$?
[ "$status" = 2 ] || fail "a malformed address ended with $status, not 2"
grep -q 'unknown argument "wenudesktop://auth/callback"' "$work/malformed.log" || fail "the refusal does not name the address"
if grep -q "SECRET123" "$work/malformed.log"; then fail "the malformed address's query was printed"; fi

"$program" >"$work/first.log" 2>&1 &
pid=$!

# The window may be mapped before it takes the screen's size.
geometry=none
panel_covers_screen() {
    window=$(xdotool search --name '^Wenu$' 2>/dev/null | head -n 1)
    [ -n "$window" ] || return 1
    geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null) || return 1
    echo "$geometry" | grep -q "Geometry: 1920x1080"
}
within 30 panel_covers_screen || fail "no panel window covering the screen: $geometry"

# The mini panel opens a moment after launch: the panel column at the left
# edge is brighter than the middle of the screen, which stays empty.
[ -n "$shot" ] || shot="$work/panel.png"
panel=none
empty=none
panel_drawn() {
    import -window root "$shot" 2>/dev/null || return 1
    panel=$(convert "$shot" -crop 300x100+20+20 -format '%[fx:mean]' info:)
    empty=$(convert "$shot" -crop 300x100+900+500 -format '%[fx:mean]' info:)
    awk -v p="$panel" -v e="$empty" 'BEGIN { exit !(p > e + 0.02) }'
}
within 30 panel_drawn || fail "no panel in the screenshot ($panel vs $empty)"

"$program" "wenudesktop://auth/callback?code=not-logged" >"$work/second.log" 2>&1 || fail "the second launch failed"
grep -q "already running" "$work/second.log" || fail "the second launch did not hand over"
link_received() { grep -q "Received deep link: wenudesktop://auth/callback$" "$work/first.log"; }
within 30 link_received || fail "the running copy did not get the address"
if grep -q "not-logged" "$work/first.log"; then fail "the address's query was logged"; fi
echo "panel smoke test passed"
