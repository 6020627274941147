#!/usr/bin/env bash
# Builds the editor for the browser into web/dist with Debian's emscripten.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten finds its JavaScript modules only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
out=web/dist
mkdir -p "$out" build-web
sources=(src/console/*.cpp src/glyph/*.cpp src/fontfile/*.cpp src/editor/*.cpp src/shell/*.cpp
         src/app/web/*.cpp)
objects=()
compiles=()
for source in "${sources[@]}"; do
    object="build-web/$(echo "$source" | tr '/' '_').o"
    if [ ! -f "$object" ] || [ "$source" -nt "$object" ] || [ -n "$(find src -name '*.h' -newer "$object" -print -quit)" ]; then
        em++ -std=c++20 -O2 -fexceptions -Wall -Wextra -Isrc -c "$source" -o "$object" &
        compiles+=($!)
    fi
    objects+=("$object")
done
# Every compile must succeed: a failed one would leave its older object behind
# for the link.
failed=0
for compile in "${compiles[@]}"; do wait "$compile" || failed=1; done
if [ "$failed" -ne 0 ]; then
    echo "web: a compile failed" >&2
    exit 1
fi
# FS_DEBUG gives the page the file system's write and close notices, by which
# it offers every saved font as a download.
# One file holds the code and the WebAssembly, so the page also opens from disk.
em++ -O2 -fexceptions "${objects[@]}" -o "$out/fonted.js" \
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sFORCE_FILESYSTEM=1 -sFS_DEBUG=1 -sSINGLE_FILE=1 \
    -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=FS -sINITIAL_MEMORY=33554432 \
    -sEXPORTED_FUNCTIONS=_main,_fonted_push_key,_fonted_code_for_unicode
cp web/index.html web/page.js web/page.css "$out/"
echo "web: built $out/index.html"
