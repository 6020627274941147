#!/usr/bin/env bash
# Fetches the SVG fonts for single-line drawing that Debian's inkscape package
# ships, the test set of fonted-font's SVG font import: downloads the package
# with apt-get download (nothing is installed) and unpacks only its svg_fonts
# folder into DEST (default build/svg-fonts). Does nothing when DEST already
# holds the fonts.
set -euo pipefail

dest="${1:-build/svg-fonts}"
folder=./usr/share/inkscape/extensions/svg_fonts

if compgen -G "$dest/*.svg" >/dev/null; then
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "fetch-svg-fonts: downloading the inkscape package for its SVG fonts" >&2
if ! (cd "$work" && apt-get download -q inkscape >/dev/null); then
    echo "fetch-svg-fonts: apt-get download inkscape failed; the SVG font tests will be skipped" >&2
    exit 1
fi
package="$(ls "$work"/inkscape_*.deb)"
mkdir -p "$work/unpacked"
dpkg-deb --fsys-tarfile "$package" | tar -x -C "$work/unpacked" "$folder"

mkdir -p "$dest"
cp "$work/unpacked/$folder"/* "$dest"/
echo "fetch-svg-fonts: $(ls "$dest"/*.svg | wc -l) SVG fonts in $dest" >&2
