#!/bin/bash
# Every output of the font tool on the test fonts, into one folder, so that
# two builds can be compared byte for byte (diff -r):
#
#   tools/font-outputs.sh TOOL OUT-DIR
#
# For each Hershey, SVG and .lff font it runs the import, then every export,
# the specimen, two texts and info on the font file it wrote, import (the
# format told by the content) and info of the source, keeping each
# command's files, standard output, standard error and exit status; and the
# help of the tool and of each command. The test fonts as in
# bench/font-conversion.sh: /usr/share/hershey-fonts, FONTED_SVG_FONTS and
# FONTED_LFF_FONTS (build/svg-fonts and build/lff-fonts by default).
set -uo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 2 ]; then
    echo "usage: $0 TOOL OUT-DIR" >&2
    exit 2
fi
tool=$(realpath "$1")
out=$2
mkdir -p "$out"
out=$(realpath "$out")
hershey=/usr/share/hershey-fonts
svg=${FONTED_SVG_FONTS:-$here/build/svg-fonts}
lff=${FONTED_LFF_FONTS:-$here/build/lff-fonts}

# run NAME ARGS...: the command in OUT-DIR, its streams and status kept
# under NAME.
run() {
    local name=$1
    shift
    (cd "$out" && "$tool" "$@" >"$name.out" 2>"$name.err"; echo $? >"$name.status")
}

run help --help
for command in import import-hershey import-svgfont import-lff export-svgfont export-lff \
    export-hershey specimen svg info; do
    run "help-$command" "$command" --help
done
run no-command
run unknown-command frobnicate

for f in "$hershey"/*.jhf "$svg"/*.svg "$lff"/*.lff; do
    [ -f "$f" ] || continue
    base=$(basename "$f")
    case "$f" in
    *.jhf) importer=import-hershey ;;
    *.svg) importer=import-svgfont ;;
    *.lff) importer=import-lff ;;
    esac
    font="$base.FNT"
    run "$base.import" "$importer" "$f" "$font"
    run "$base.export-svgfont" export-svgfont "$font" "$base.out.svg"
    run "$base.export-lff" export-lff "$font" "$base.out.lff"
    run "$base.export-hershey" export-hershey "$font" "$base.out.jhf"
    run "$base.specimen" specimen "$font" "$base.png" --scale 2
    run "$base.text" svg "$font" "$base.text.svg" --text $'Hello, World!\nçé 0123 ~{}' \
        --size 10mm --spacing 0.05 --line-height 1.5
    run "$base.text2" svg "$font" "$base.text2.svg" --text "The quick brown fox"
    run "$base.info" info "$font"
    # The exports read back in.
    run "$base.reimport-svgfont" import-svgfont "$base.out.svg" "$base.svg.FNT" --name Back
    run "$base.reimport-lff" import-lff "$base.out.lff" "$base.lff.FNT"
    run "$base.reimport-hershey" import-hershey "$base.out.jhf" "$base.jhf.FNT"
    # A font in the wrong importer.
    run "$base.wrong" import-lff "$f" "$base.wrong.FNT"
    # The importer told by the content, and info of the source.
    run "$base.import-any" import "$f" "$base.any.FNT"
    run "$base.info-source" info "$f"
done
