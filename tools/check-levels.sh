#!/usr/bin/env bash
# Fails when a file includes from a level above its own, or when the pure
# model (glyph, fontfile, document) or base includes an operating-system
# header. Levels, lowest first: base; console and files; glyph and fontfile;
# document; view; editor; shell; app. The files level (record files, file
# replacement) stands on base alone and is where the operating system's file
# calls are. The font tool (app/font) stands on the model, the drawing level
# and the files level; its outline library (app/font/outline) on base and the
# glyph model alone, with no file or system header.
#
# With a second argument, the tests folder, the same holds for the tests: a
# file under tests/LEVEL includes from LEVEL and the levels below it only
# (tests/font counts as the app level's), besides the files of its own folder
# and the shared helpers of tests/support; a helper counts as the highest level
# it uses, directly or through other helpers, and may only be included by the
# tests of that level and those above.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
src="${1:-$here/../src}"
tests="${2:-}"
src="$(cd "$src" && pwd)" || exit 2
[ -n "$tests" ] && { tests="$(cd "$tests" && pwd)" || exit 2; }
cd "$src" || exit 2

allowed() {
    case "$1" in
    base) echo "base" ;;
    console) echo "base console" ;;
    files) echo "base files" ;;
    glyph) echo "base glyph" ;;
    fontfile) echo "base glyph fontfile" ;;
    document) echo "base glyph fontfile document" ;;
    view) echo "base console glyph document view" ;;
    editor) echo "base console glyph document view editor" ;;
    shell) echo "base console files glyph fontfile document view editor shell" ;;
    app/font) echo "base console files glyph fontfile view app" ;;
    app) echo "base console files glyph fontfile document view editor shell app" ;;
    *) echo "" ;;
    esac
}

failures=0
while IFS= read -r file; do
    dir="${file%%/*}"
    level="$dir"
    [[ "$file" == app/font/* ]] && level="app/font"
    levels="$(allowed "$level")"
    if [ -z "$levels" ]; then
        echo "levels: $file is in no known level" >&2
        failures=$((failures + 1))
        continue
    fi
    while IFS= read -r included; do
        top="${included%%/*}"
        if [ "$top" = "$included" ]; then continue; fi # a header of a library
        if [[ "$file" == app/font/outline/* ]]; then
            if [ "$top" != base ] && [ "$top" != glyph ] && [[ "$included" != app/font/outline/* ]]; then
                echo "levels: $file includes \"$included\", outside the outline library's own" >&2
                failures=$((failures + 1))
            fi
            continue
        fi
        if ! [[ " $levels " == *" $top "* ]]; then
            echo "levels: $file includes \"$included\", above its level" >&2
            failures=$((failures + 1))
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    if [ "$level" = glyph ] || [ "$level" = fontfile ] || [ "$level" = document ] ||
        [ "$level" = base ] || [[ "$file" == app/font/outline/* ]]; then
        if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd\.h|fcntl\.h|dirent\.h|sys/[^>]*|windows\.h|filesystem|fstream|cstdio|stdio\.h|iostream)>' "$file" >&2; then
            echo "levels: $file includes an operating-system header" >&2
            failures=$((failures + 1))
        fi
    fi
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's#^\./##' | sort)

# The levels, lowest first, for ranking the shared test helpers.
ranked="base console files glyph fontfile document view editor shell app"

includes_of() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

# The src levels a test file's includes reach, through the helpers of
# tests/support and of its own folder.
declare -A seen
reached() {
    local file="$1" included top
    [ -n "${seen[$file]:-}" ] && return
    seen[$file]=1
    while IFS= read -r included; do
        top="${included%%/*}"
        if [ "$top" = support ] && [ -f "$tests/$included" ]; then
            reached "$tests/$included"
        elif [ "$top" = "$included" ]; then
            [ -f "$(dirname "$file")/$included" ] && reached "$(dirname "$file")/$included"
        else
            echo "$top $included"
        fi
    done < <(includes_of "$file")
}

if [ -n "$tests" ]; then
    while IFS= read -r file; do
        dir="${file%%/*}"
        level="$dir"
        [ "$dir" = font ] && level=app
        if [ "$dir" = support ]; then continue; fi # judged where they are included
        if ! [[ " $ranked " == *" $level "* ]]; then
            echo "levels: tests/$file is in no known level" >&2
            failures=$((failures + 1))
            continue
        fi
        levels="$(allowed "$level")"
        [ "$level" = app ] && levels="$ranked"
        seen=()
        while read -r top included; do
            if ! [[ " $levels " == *" $top "* ]]; then
                echo "levels: tests/$file uses \"$included\", above the $level level" >&2
                failures=$((failures + 1))
            fi
        done < <(reached "$tests/$file" | sort -u)
    done < <(cd "$tests" && find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's#^\./##' | sort)
fi

if [ "$failures" -ne 0 ]; then
    echo "levels: $failures include(s) break the levels" >&2
    exit 1
fi
echo "levels: every include stays within its level"
