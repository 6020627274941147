#!/bin/bash
# The font tool's conversions of the whole test set, timed for one or more
# builds in the same run: every Hershey, SVG and .lff font imported into a
# font file and that file exported as an SVG font, two commands a font.
#
#   bench/font-conversion.sh [--runs N] [--instructions] TOOL [TOOL...]
#
# For each tool (a fonted-font binary) it prints the processor time (user and
# system) of the whole set, the quickest of N runs (default 5), the runs of
# the tools taking turns; the start-up, as many runs of `--version` as the
# set has commands, timed the same way; and the conversion time, the first
# less the second. With --instructions it also counts the instructions of
# every command under valgrind's callgrind, and of the same number of
# start-ups. The test fonts: /usr/share/hershey-fonts, and FONTED_SVG_FONTS
# and FONTED_LFF_FONTS (build/svg-fonts and build/lff-fonts by default).
set -euo pipefail

runs=5
instructions=0
tools=()
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs=$2; shift 2 ;;
    --instructions) instructions=1; shift ;;
    *) tools+=("$(realpath "$1")"); shift ;;
    esac
done
if [ ${#tools[@]} -eq 0 ]; then
    echo "usage: $0 [--runs N] [--instructions] TOOL [TOOL...]" >&2
    exit 2
fi

here=$(cd "$(dirname "$0")/.." && pwd)
hershey=/usr/share/hershey-fonts
svg=${FONTED_SVG_FONTS:-$here/build/svg-fonts}
lff=${FONTED_LFF_FONTS:-$here/build/lff-fonts}
fonts=()
importers=()
for f in "$hershey"/*.jhf "$svg"/*.svg "$lff"/*.lff; do
    [ -f "$f" ] || continue
    fonts+=("$f")
    case "$f" in
    *.jhf) importers+=(import-hershey) ;;
    *.svg) importers+=(import-svgfont) ;;
    *.lff) importers+=(import-lff) ;;
    esac
done
commands=$((2 * ${#fonts[@]}))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The whole set with one tool ($1), every output in $work.
convert() {
    local i
    for ((i = 0; i < ${#fonts[@]}; ++i)); do
        "$1" "${importers[i]}" "${fonts[i]}" "$work/F.FNT" >/dev/null 2>&1
        "$1" export-svgfont "$work/F.FNT" "$work/F.svg" >/dev/null 2>&1
    done
}

startups() {
    local i
    for ((i = 0; i < commands; ++i)); do "$1" --version >/dev/null; done
}

# Processor time of the children of one call of $@, in milliseconds.
cpu() {
    local self=$BASHPID before after
    before=$(awk '{print $16 + $17}' /proc/$self/stat)
    "$@"
    after=$(awk '{print $16 + $17}' /proc/$self/stat)
    echo $(((after - before) * 1000 / $(getconf CLK_TCK)))
}

declare -A best_convert best_start
for tool in "${tools[@]}"; do
    best_convert[$tool]=999999
    best_start[$tool]=999999
done
for ((run = 0; run < runs; ++run)); do
    for tool in "${tools[@]}"; do
        t=$(cpu convert "$tool")
        [ "$t" -lt "${best_convert[$tool]}" ] && best_convert[$tool]=$t
        t=$(cpu startups "$tool")
        [ "$t" -lt "${best_start[$tool]}" ] && best_start[$tool]=$t
    done
done

echo "${#fonts[@]} fonts, $commands commands; processor time, the quickest of $runs runs:"
for tool in "${tools[@]}"; do
    whole=${best_convert[$tool]}
    start=${best_start[$tool]}
    echo "  $tool: whole $whole ms, start-up $start ms, conversion $((whole - start)) ms"
done

if [ "$instructions" -eq 1 ]; then
    count() { # instructions of one command under callgrind
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
            sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
    }
    echo "instructions (callgrind):"
    for tool in "${tools[@]}"; do
        whole=0
        for ((i = 0; i < ${#fonts[@]}; ++i)); do
            n=$(count "$tool" "${importers[i]}" "${fonts[i]}" "$work/F.FNT")
            e=$(count "$tool" export-svgfont "$work/F.FNT" "$work/F.svg")
            whole=$((whole + n + e))
        done
        start=$(($(count "$tool" --version) * commands))
        echo "  $tool: whole $whole, start-up $start, conversion $((whole - start))"
    done
fi
