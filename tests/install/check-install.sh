#!/bin/sh
# Installs the build under a throw-away prefix, as `cmake --install` does for a
# user, and checks what a desktop needs of it: the program and its speech module,
# the desktop entry with the wenudesktop: handler, the icon in the hicolor theme
# at every size it claims, the AppStream metainfo; both files pass their
# validators, and with XDG_DATA_DIRS on the prefix the desktop names the entry
# as the handler of wenudesktop: addresses.
# Usage: check-install.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install"; }

[ -x "$prefix/bin/wenu-desktop" ] || fail "no program at bin/wenu-desktop"
# The speech module is the program's private library, in a folder of its own, never on the PATH.
modules=$(find "$prefix" -name wenu-speech.so)
[ "$(echo "$modules" | wc -l)" = 1 ] && [ -n "$modules" ] || fail "speech modules: $modules"
[ "$(basename "$(dirname "$modules")")" = wenu-desktop ] || fail "the speech module lies in $(dirname "$modules")"
case $modules in "$prefix/bin/"*) fail "the speech module is in bin" ;; esac

entry=$prefix/share/applications/wenu-desktop.desktop
[ -f "$entry" ] || fail "no desktop entry"
validation=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $validation"
[ -z "$validation" ] || fail "desktop-file-validate: $validation"
value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Exec)" = "wenu-desktop %u" ] || fail "Exec=$(value Exec)"
echo "$(value MimeType)" | grep -q "x-scheme-handler/wenudesktop;" || fail "MimeType=$(value MimeType)"
# The window's class (Qt's application name) is what the entry names.
[ "$(value StartupWMClass)" = WenuDesktop ] || fail "StartupWMClass=$(value StartupWMClass)"
icon=$(value Icon)
[ "$icon" = wenu-desktop ] || fail "Icon=$icon"

hicolor=$prefix/share/icons/hicolor
[ -f "$hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256 512; do
    png=$hicolor/${size}x${size}/apps/$icon.png
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "$png is $(file -b "$png")"
done
# Nothing else: a size folder without its icon would only mislead a theme.
found=$(find "$hicolor" -type f | wc -l)
[ "$found" = 10 ] || fail "$found files in the icon theme: $(find "$hicolor" -type f)"

metainfo=$prefix/share/metainfo/com.wenu.desktop.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
grep -q '<launchable type="desktop-id">wenu-desktop.desktop</launchable>' "$metainfo" || fail "the metainfo names another entry"

# A desktop of its own: no user choices, no other applications' entries.
mkdir -p "$work/home"
handler=$(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
    XDG_CONFIG_HOME="$work/home/config" XDG_DATA_DIRS="$prefix/share" \
    xdg-mime query default x-scheme-handler/wenudesktop)
[ "$handler" = wenu-desktop.desktop ] || fail "xdg-mime names \"$handler\" for wenudesktop:"
echo "install test passed"
