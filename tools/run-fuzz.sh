#!/usr/bin/env bash
# Runs fuzz targets one after the other for a set time each:
#   tools/run-fuzz.sh <build dir> <seconds> <target>...
# Each target runs on a working corpus in <build dir>/corpus/<target>, made
# from the committed seeds in fuzz/corpus/<name> (the committed corpus never
# grows), with its log in <build dir>/logs/<target>.log and any crashing input
# in <build dir>/findings/. Prints one line of figures per target and fails if
# any target found something.
# FUZZ_JOBS=n runs n processes per target (libFuzzer's -jobs/-workers).
set -uo pipefail

build=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
jobs=${FUZZ_JOBS:-1}

# Inputs past these sizes say nothing new: the largest font file is 510 bytes
# of header and 31,000 of glyphs; a record is at most 3 bytes a slot; the key
# cap is 2,000 keys of at most 2 bytes; a font of a few dozen glyphs in SVG
# takes some 16,000 bytes.
max_len() {
    case $1 in
    fuzz_fontfile) echo 33000 ;;
    fuzz_glyph) echo 800 ;;
    fuzz_import) echo 16000 ;;
    *) echo 4000 ;;
    esac
}

# Key sequences find more the longer they get: let their length grow sooner.
extra_args() {
    case $1 in
    fuzz_editor) echo -len_control=20 ;;
    esac
}

# The editor target saves fonts, each flushed to the disk, thousands of times
# a second: its scratch directories go to a file system in memory where the
# machine has one (FUZZ_SCRATCH chooses another place).
if [ -n "${FUZZ_SCRATCH:-}" ]; then
    scratch_root=$FUZZ_SCRATCH
elif [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch_root=/dev/shm/fonted-fuzz-$(id -u)-$(echo "$build" | cksum | cut -d' ' -f1)
else
    scratch_root=$build/scratch
fi

mkdir -p "$build/logs" "$build/findings"
status=0
for target in "$@"; do
    name=${target#fuzz_}
    corpus=$build/corpus/$target
    run=$build/run/$target
    log=$build/logs/$target.log
    mkdir -p "$corpus" "$run"
    cp -n "$root/fuzz/corpus/$name/"* "$corpus/" 2>/dev/null || true
    args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$target")"
        -print_final_stats=1 -artifact_prefix="$build/findings/$target-" $(extra_args "$target"))
    if [ "$jobs" -gt 1 ]; then args+=(-jobs="$jobs" -workers="$jobs"); fi
    # The run's own directory: the editor target checks that no font file
    # appears in it.
    rm -f "$run"/fuzz-*.log
    # Scratch directories of the targets go here; a process that libFuzzer
    # ends may leave its own behind, and the next run clears them.
    tmp=$scratch_root/$target
    rm -rf "$run/tmp" "$tmp"
    mkdir -p "$tmp"
    before=$(ls "$build/findings" | grep -c "^$target-")
    (cd "$run" && TMPDIR="$tmp" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/$target" "${args[@]}" "$corpus") >"$log" 2>&1
    rc=$?
    if [ "$jobs" -gt 1 ]; then cat "$run"/fuzz-*.log >>"$log" 2>/dev/null; fi
    after=$(ls "$build/findings" | grep -c "^$target-")
    runs=$(grep -E 'stat::number_of_executed_units' "$log" | awk '{s += $2} END {print s + 0}')
    # Coverage of the whole working corpus, measured once more on its own.
    figures=$(cd "$run" && TMPDIR="$tmp" "$build/$target" -runs=0 -max_len="$(max_len "$target")" "$corpus" 2>&1 |
        grep -E 'INITED' | sed -E 's/.*(cov: [0-9]+ ft: [0-9]+ corp: [^ ]+).*/\1/')
    echo "$target: ${seconds} s, $runs runs, corpus $figures, exit $rc"
    if [ $rc -ne 0 ] || [ "$after" -gt "$before" ]; then
        status=1
        echo "$target: FINDING, see $log and $build/findings/" >&2
        grep -E 'ERROR|SUMMARY|fuzz check failed|artifact' "$log" | head -n 20 >&2
    fi
done
rm -rf "${scratch_root:?}"/fuzz_*
rmdir "$scratch_root" 2>/dev/null || true
exit $status
