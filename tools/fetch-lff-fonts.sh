#!/usr/bin/env bash
# Fetches the single-line CAD fonts (.lff) that Debian's librecad-data package
# ships, the test set of fonted-font's .lff import and export: downloads the
# package with apt-get download (nothing is installed) and unpacks only its
# fonts folder into DEST (default build/lff-fonts). Does nothing when DEST
# already holds the fonts.
set -euo pipefail

dest="${1:-build/lff-fonts}"
folder=./usr/share/librecad/fonts

if compgen -G "$dest/*.lff" >/dev/null; then
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "fetch-lff-fonts: downloading the librecad-data package for its fonts" >&2
if ! (cd "$work" && apt-get download -q librecad-data >/dev/null); then
    echo "fetch-lff-fonts: apt-get download librecad-data failed; the .lff font tests will be skipped" >&2
    exit 1
fi
package="$(ls "$work"/librecad-data_*.deb)"
mkdir -p "$work/unpacked"
dpkg-deb --fsys-tarfile "$package" | tar -x -C "$work/unpacked" "$folder"

mkdir -p "$dest"
cp "$work/unpacked/$folder"/*.lff "$dest"/
echo "fetch-lff-fonts: $(ls "$dest"/*.lff | wc -l) .lff fonts in $dest" >&2
