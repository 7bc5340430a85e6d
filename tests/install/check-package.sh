#!/bin/sh
# Makes the Debian package of the build (`cpack -G DEB`) and checks that it
# installs what `cmake --install` installs, under /usr, names the libraries and
# data it needs, and refreshes the desktop's and the icon theme's caches after
# installing and removing (its scripts run here with stand-ins of the two tools).
# Usage: check-package.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(find "$work/package" -maxdepth 1 -name 'wenu-desktop_*.deb')
[ -n "$deb" ] || fail "no package in $(ls "$work/package")"

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort >"$work/packaged"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
diff "$work/installed" "$work/packaged" >"$work/difference" ||
    { cat "$work/difference" >&2; fail "the package holds other files than the install"; }

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6widgets6 libqt6keychain1 libqt6multimedia6 libpocketsphinx3 pocketsphinx-en-us \
    fonts-inter; do
    echo "$depends" | grep -q "\\b$needed\\b" || fail "Depends names no $needed: $depends"
done
dpkg-deb -f "$deb" Recommends | grep -q "gnome-keyring" || fail "no keyring recommended"

dpkg-deb -e "$deb" "$work/control"
mkdir "$work/tools"
for tool in update-desktop-database gtk-update-icon-cache; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$work/ran" >"$work/tools/$tool"
    chmod +x "$work/tools/$tool"
done
for step in "postinst configure" "postrm remove"; do
    rm -f "$work/ran"
    # shellcheck disable=SC2086
    PATH="$work/tools:/usr/bin:/bin" sh "$work/control/"$step || fail "$step failed"
    expected="update-desktop-database -q /usr/share/applications
gtk-update-icon-cache -q -t -f /usr/share/icons/hicolor"
    [ "$(cat "$work/ran" 2>/dev/null)" = "$expected" ] || fail "$step ran: $(cat "$work/ran" 2>/dev/null)"
done
echo "package test passed"
