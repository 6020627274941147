#!/usr/bin/env bash
# Fails when a file includes from a level above its own, or when the pure
# model (glyph, fontfile, document) or base includes an operating-system
# header. Levels, lowest first: base; console and files; glyph and fontfile;
# document; view; editor; shell; app. The files level (record files, file
# replacement) stands on base alone and is where the operating system's file
# calls are. The font tool (app/font) stands on the model, the drawing level
# and the files level; its outline library (app/font/outline) on base and the
# glyph model alone, with no file or system header.
set -uo pipefail
src="${1:-$(dirname "$0")/../src}"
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

if [ "$failures" -ne 0 ]; then
    echo "levels: $failures include(s) break the levels" >&2
    exit 1
fi
echo "levels: every include stays within its level"
