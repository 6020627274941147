#!/bin/bash
# The font tool's conversions of the whole test set, timed for one or more
# builds in the same run: every Hershey, SVG and .lff font imported into a
# font file and that file exported as an SVG font, two commands a font.
#
#   bench/font-conversion.sh [--runs N] [--cpu C] [--instructions] [--sets] TOOL [TOOL...]
#
# With --sets every font is imported as a font set (import-* --set into
# F.fntset, beside it as many font files as its characters need) and the
# set exported as an SVG font, every character it holds.
#
# For each tool (a fonted-font binary) it prints the processor time of the
# whole set and of the start-up (as many runs of `--version` as the set has
# commands), and the conversion, the first less the second: medians of N
# runs (default 5), the tools taking turns. With --cpu every step runs on
# processor C alone (taskset), which steadies the figures on a shared
# machine. Processor time is perf's task-clock where perf runs, else the
# user and system time the kernel gives the children (in clock ticks,
# coarser). With --instructions it also counts the instructions of every
# command under valgrind's callgrind, and of as many start-ups. The test
# fonts: /usr/share/hershey-fonts, and FONTED_SVG_FONTS and FONTED_LFF_FONTS
# (build/svg-fonts and build/lff-fonts by default).
set -euo pipefail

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

# The steps timed, run by this script itself: the whole set with a tool,
# its outputs in a folder; and the start-ups.
if [ "${1:-}" = "--convert" ]; then
    for ((i = 0; i < ${#fonts[@]}; ++i)); do
        "$2" "${importers[i]}" "${fonts[i]}" "$3/F.FNT" >/dev/null 2>&1
        "$2" export-svgfont "$3/F.FNT" "$3/F.svg" >/dev/null 2>&1
    done
    exit 0
fi
if [ "${1:-}" = "--convert-sets" ]; then
    for ((i = 0; i < ${#fonts[@]}; ++i)); do
        "$2" "${importers[i]}" "${fonts[i]}" "$3/F.fntset" --set >/dev/null 2>&1
        "$2" export-svgfont "$3/F.fntset" "$3/F.svg" >/dev/null 2>&1
    done
    exit 0
fi
if [ "${1:-}" = "--startups" ]; then
    for ((i = 0; i < commands; ++i)); do "$2" --version >/dev/null; done
    exit 0
fi

runs=5
pin=()
instructions=0
convert=--convert
tools=()
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs=$2; shift 2 ;;
    --instructions) instructions=1; shift ;;
    --cpu) pin=(taskset -c "$2"); shift 2 ;;
    --sets) convert=--convert-sets; shift ;;
    *) tools+=("$(realpath "$1")"); shift ;;
    esac
done
if [ ${#tools[@]} -eq 0 ]; then
    echo "usage: $0 [--runs N] [--cpu C] [--instructions] [--sets] TOOL [TOOL...]" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
self=$(realpath "$0")

use_perf=0
if command -v perf >/dev/null && perf stat -e task-clock -x, true >/dev/null 2>&1; then
    use_perf=1
fi

# Processor time of one step (this script with the arguments), in
# milliseconds.
cpu() {
    if [ $use_perf -eq 1 ]; then
        perf stat -e task-clock -x, -o "$work/perf" "${pin[@]}" bash "$self" "$@"
        awk -F, '/task-clock/ {printf "%d\n", $1}' "$work/perf"
    else
        local before after
        before=$(awk '{print $16 + $17}' /proc/$BASHPID/stat)
        "${pin[@]}" bash "$self" "$@"
        after=$(awk '{print $16 + $17}' /proc/$BASHPID/stat)
        echo $(((after - before) * 1000 / $(getconf CLK_TCK)))
    fi
}

# Each run times the set and the start-ups back to back, the tools taking
# turns; each tool's conversion is the median over the runs of the one less
# the other (the machine's load moves both).
declare -A wholes starts conversions
for ((run = 0; run < runs; ++run)); do
    for tool in "${tools[@]}"; do
        whole=$(cpu $convert "$tool" "$work")
        start=$(cpu --startups "$tool")
        wholes[$tool]+="$whole "
        starts[$tool]+="$start "
        conversions[$tool]+="$((whole - start)) "
    done
done
median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

clock=$([ $use_perf -eq 1 ] && echo "perf task-clock" || echo "user and system time")
echo "${#fonts[@]} fonts, $commands commands; processor time ($clock), medians of $runs runs:"
for tool in "${tools[@]}"; do
    echo "  $tool: whole $(echo "${wholes[$tool]}" | median) ms," \
        "start-up $(echo "${starts[$tool]}" | median) ms," \
        "conversion $(echo "${conversions[$tool]}" | median) ms" \
        "(each run: ${conversions[$tool]% })"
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
            if [ "$convert" = --convert-sets ]; then
                n=$(count "$tool" "${importers[i]}" "${fonts[i]}" "$work/F.fntset" --set)
                e=$(count "$tool" export-svgfont "$work/F.fntset" "$work/F.svg")
            else
                n=$(count "$tool" "${importers[i]}" "${fonts[i]}" "$work/F.FNT")
                e=$(count "$tool" export-svgfont "$work/F.FNT" "$work/F.svg")
            fi
            whole=$((whole + n + e))
        done
        start=$(($(count "$tool" --version) * commands))
        echo "  $tool: whole $whole, start-up $start, conversion $((whole - start))"
    done
fi
