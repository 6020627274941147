#!/usr/bin/env bash
# Instructions per iteration of fonted-bench's benchmarks, counted by
# callgrind (Debian valgrind), for machines whose processor counters the
# benchmark cannot read. Each benchmark runs twice under callgrind, with N and
# 2N iterations (--iterations); everything else the run does (start-up, the
# benchmark's setup, the report) is the same both times, so the difference of
# the two totals divided by N is the instructions of one iteration. Where the
# benchmark reports chords or cells, the count per chord or cell follows.
#
#   bench/count-instructions.sh [BUILD] [FILTER]
#
# BUILD defaults to build, FILTER (a benchmark name pattern) to the redraws,
# fills, listing, curves and cairo; ITERATIONS=N sets N (default 200).
set -euo pipefail

build=${1:-build}
filter=${2:-'^(ScreenFill|Redraw|RedrawStep|ListingStep|ScreenScroll|FlattenCurve|CurveChords|Cairo)/'}
n=${ITERATIONS:-200}
bench=$build/fonted-bench

if ! command -v valgrind >/dev/null; then
    echo "count-instructions: valgrind is not installed (Debian package valgrind)" >&2
    exit 1
fi
[[ -x $bench ]] || { echo "count-instructions: no $bench (make bench builds it)" >&2; exit 1; }

# The total instructions of one run, and the run's report in JSON.
run() {
    local iterations=$1 name=$2 report=$3
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" --iterations="$iterations" \
        --benchmark_filter="^${name}(/iterations:[0-9]+)?\$" --benchmark_format=json --benchmark_out="$report" \
        --benchmark_out_format=json 2>&1 >/dev/null | sed -n 's/.*Collected : *//p'
}

# A counter of the report, or nothing.
counter() {
    sed -n "s/^ *\"$2\": *\\([-0-9.e+]*\\),\\{0,1\\}\$/\\1/p" "$1" | head -n 1
}

report=$(mktemp)
trap 'rm -f "$report"' EXIT
printf '%-56s %14s %8s %12s\n' "benchmark" "instructions" "items" "per item"
"$bench" --benchmark_list_tests=true --benchmark_filter="$filter" | while IFS= read -r name; do
    pattern=$(printf '%s' "$name" | sed 's/[][().*+?^$|\\{}]/\\&/g')
    once=$(run "$n" "$pattern" "$report")
    twice=$(run "$((2 * n))" "$pattern" "$report")
    if [[ -z $once || -z $twice ]]; then
        printf '%-56s %14s\n' "$name" "failed"
        continue
    fi
    per=$(((twice - once) / n))
    items=$(counter "$report" chords)
    [[ -n $items ]] || items=$(counter "$report" cells)
    if [[ -n $items ]]; then
        printf '%-56s %14d %8.0f %12.1f\n' "$name" "$per" "$items" \
            "$(awk -v p="$per" -v i="$items" 'BEGIN { print p / i }')"
    else
        printf '%-56s %14d\n' "$name" "$per"
    fi
done
