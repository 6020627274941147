#!/usr/bin/env bash
# The Debian package: CPack packs this build's installed tree, and the
# package's fields and files are checked; it is unpacked into a scratch root
# where each program runs (--version, --help, the runner with keys that make
# and save a font, the font tool's info on it), each manual page renders with
# man -l without a warning, the desktop entry passes desktop-file-validate
# and lintian reports no error. Needs no display and reads no standard input.
#
# Usage: package_test.sh CPACK BUILD_DIR VERSION
# Exit status 77 (skipped) when dpkg-deb, dpkg-shlibdeps, lintian, man or
# desktop-file-validate is missing.
set -u

readonly SKIP=77
for tool in dpkg dpkg-deb dpkg-shlibdeps lintian man desktop-file-validate; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "package test skipped: $tool is not installed"
        exit $SKIP
    fi
done
cpack=$1
build=$2
version=$3
unset DISPLAY WAYLAND_DISPLAY

work=$(mktemp -d "${TMPDIR:-/tmp}/fonted-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
stop() {
    echo "FAIL: $*" >&2
    exit 1
}

# --- the package
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    stop "cpack failed: $(tail -n 20 "$work/cpack.log")"
deb=$work/out/fonted_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || stop "cpack made no $(basename "$deb"): $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = fonted ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
field Description | sed -n 2p | grep -q . || fail "no long description"
depends=$(field Depends)
for library in libsdl2 libpng libpugixml libstdc++6 libc6; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ $depends == *-dev* ]] && fail "Depends names a development package: $depends"
echo "ok: fields (Depends: $depends)"

dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./||' >"$work/contents"
for path in usr/bin/fonted usr/bin/fonted-replay usr/bin/fonted-font \
    usr/share/man/man1/fonted.1.gz usr/share/man/man1/fonted-replay.1.gz \
    usr/share/man/man1/fonted-font.1.gz usr/share/applications/fonted.desktop \
    usr/share/icons/hicolor/scalable/apps/fonted.svg \
    usr/share/icons/hicolor/48x48/apps/fonted.png usr/share/icons/hicolor/128x128/apps/fonted.png \
    usr/share/icons/hicolor/256x256/apps/fonted.png usr/share/doc/fonted/README.md \
    usr/share/doc/fonted/copyright usr/share/doc/fonted/changelog.gz; do
    grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done

# --- the programs, from the unpacked tree
root=$work/root
dpkg-deb -x "$deb" "$root" || stop "dpkg-deb -x failed"
bin=$root/usr/bin
for program in fonted fonted-replay fonted-font; do
    shown=$("$bin/$program" --version </dev/null)
    [ "$shown" = "$program $version" ] || fail "$program --version: '$shown'"
    "$bin/$program" --help </dev/null >"$work/help" || fail "$program --help failed"
    grep -q "$program" "$work/help" || fail "$program --help does not name the program"
done

# The runner loads an empty font, types glyph 65 (width 40, a move to 08,F0,
# a polyline through 20,10 and 38,F0, the end; Backspace takes back the byte
# the cursor stepped onto) and saves the font as T.FNT;
# a second run loads it and shows the glyph.
fonts=$work/fonts
mkdir -p "$fonts"
"$bin/fonted-replay" -C "$fonts" --state "$work/made.json" \
    F5 '"t"' Enter F1 '"65"' Enter F4 4 0 6 0 0 8 F 0 2 2 2 0 1 0 3 8 F 0 E 0 Backspace Esc \
    F6 '"t"' Enter </dev/null || fail "fonted-replay making a font failed"
grep -q '"ended":"keys"' "$work/made.json" || fail "the font-making run did not use up its keys"
"$bin/fonted-replay" -C "$fonts" --text "$work/screen.txt" --screen "$work/screen.png" \
    F5 '"t"' Enter F1 '"65"' Enter </dev/null || fail "fonted-replay showing the font failed"
grep -qF "Code = 65 (A)" "$work/screen.txt" || fail "the runner's screen lacks the code banner"
grep -qF "40 60 08 F0 22 20 10 38" "$work/screen.txt" || fail "the runner's screen lacks the bytes"
[ "$(head -c 8 "$work/screen.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "the runner's --screen is no PNG"

"$bin/fonted-font" info "$fonts/T.FNT" </dev/null >"$work/info" || fail "fonted-font info failed"
grep -qF 'name: "t"' "$work/info" || fail "fonted-font info does not show the name: $(cat "$work/info")"
grep -qE '^ +65 +A +10( |$)' "$work/info" || fail "fonted-font info lacks glyph 65 of 10 bytes"
echo "ok: the programs run from the unpacked package"

# --- the manual pages and the desktop entry
for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
    LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' ||
        fail "$(basename "$page") does not render"
done
desktop-file-validate "$root/usr/share/applications/fonted.desktop" >"$work/desktop" 2>&1 ||
    fail "desktop-file-validate failed"
[ -s "$work/desktop" ] && fail "desktop-file-validate: $(cat "$work/desktop")"
echo "ok: manual pages and desktop entry"

# --- lintian: every error fails; warnings and notes are shown.
HOME=$work lintian --allow-root "$deb" </dev/null >"$work/lintian" 2>&1
cat "$work/lintian"
if grep -q '^E:' "$work/lintian"; then fail "lintian reports errors"; fi

[ "$failures" -eq 0 ] || exit 1
echo "ok: the package"
