#!/bin/sh
# Starts the shell under a virtual X server and a private session bus, finds its
# panel window, takes a screenshot and checks that the panel was drawn where it
# belongs, that --help lists the environment and that a second launch hands over.
# Usage: panel-smoke-test.sh PROGRAM [SCREENSHOT]
set -eu
program=$1
shot=${2:-}
if [ -z "${WENU_SMOKE_INNER:-}" ]; then
    export WENU_SMOKE_INNER=1
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$(dirname "$0")/with-session-bus.sh" "$0" "$@"
fi

fail() { echo "FAIL: $*" >&2; exit 1; }
# Polls a check until it holds, within a bound for a loaded machine: a real
# process draws and answers when it does, not after a fixed time.
eventually() {
    for _ in $(seq 1 100); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# Help needs no display and is the only thing printed.
help=$(env -u DISPLAY "$program" --help)
echo "$help" | head -n 1 | grep -q '^Usage: ' || fail "--help does not start with its usage line"

for variable in WENU_BACKEND_URL WENU_BACKEND_ANON_KEY WENU_ASSISTANT_URL WENU_GOOGLE_CLIENT_ID WENU_UPDATE_FEED_URL; do
    echo "$help" | grep -q "$variable" || fail "--help does not mention $variable"
done
if "$program" --no-such-option >/dev/null 2>&1; then fail "an unknown option was accepted"; fi

work=$(mktemp -d)
"$program" >"$work/first.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT

window=$(timeout 10 xdotool search --sync --name '^Wenu$' | head -n 1) || fail "no panel window"
geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry" | grep -q "Geometry: 1920x1080" || fail "the panel does not cover the screen: $geometry"

[ -n "$shot" ] || shot="$work/panel.png"
# The panel column is drawn at the left edge; the middle of the screen stays empty.
panel_drawn() {
    import -window root "$shot"
    panel=$(convert "$shot" -crop 300x100+20+20 -format '%[fx:mean]' info:)
    empty=$(convert "$shot" -crop 300x100+900+500 -format '%[fx:mean]' info:)
    awk -v p="$panel" -v e="$empty" 'BEGIN { exit !(p > e + 0.02) }'
}
eventually panel_drawn || fail "no panel in the screenshot ($panel vs $empty)"

"$program" "wenudesktop://auth/callback?code=not-logged" >"$work/second.log" 2>&1 || fail "the second launch failed"
grep -q "already running" "$work/second.log" || fail "the second launch did not hand over"
eventually grep -q "Received deep link: wenudesktop://auth/callback$" "$work/first.log" ||
    fail "the running copy did not get the address"
if grep -q "not-logged" "$work/first.log"; then fail "the address's query was logged"; fi
echo "panel smoke test passed"
