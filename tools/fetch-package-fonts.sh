#!/usr/bin/env bash
# Fetches a folder of fonts that a Debian package ships, as test data for
# fonted-font: downloads the package with apt-get download (nothing is
# installed) and unpacks only that folder into DEST. Does nothing when DEST
# already holds fonts of the kind.
#
#   fetch-package-fonts.sh PACKAGE FOLDER EXTENSION DEST
#   fetch-package-fonts.sh inkscape ./usr/share/inkscape/extensions/svg_fonts svg build/svg-fonts
#   fetch-package-fonts.sh librecad-data ./usr/share/librecad/fonts lff build/lff-fonts
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: fetch-package-fonts.sh PACKAGE FOLDER EXTENSION DEST" >&2
    exit 2
fi
package_name=$1
folder=$2
extension=$3
dest=$4

if compgen -G "$dest/*.$extension" >/dev/null; then
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "fetch-package-fonts: downloading the $package_name package for its .$extension fonts" >&2
if ! (cd "$work" && apt-get download -q "$package_name" >/dev/null); then
    echo "fetch-package-fonts: apt-get download $package_name failed; the tests of its .$extension fonts will be skipped" >&2
    exit 1
fi
package="$(ls "$work/${package_name}"_*.deb)"
mkdir -p "$work/unpacked"
dpkg-deb --fsys-tarfile "$package" | tar -x -C "$work/unpacked" "$folder"

# The whole folder: the fonts and whatever licence text comes with them.
mkdir -p "$dest"
cp "$work/unpacked/$folder"/* "$dest"/
echo "fetch-package-fonts: $(ls "$dest"/*."$extension" | wc -l) .$extension fonts in $dest" >&2
