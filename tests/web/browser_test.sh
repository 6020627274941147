#!/usr/bin/env bash
# Runs the browser end-to-end test when the page, node and its test module are
# there; exits 77 (skipped) with the reason otherwise.
set -euo pipefail
replay=$1
dist=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$dist/index.html" ]; then echo "skipped: no page in $dist (make web)"; exit 77; fi
if ! command -v node >/dev/null; then echo "skipped: node is not installed"; exit 77; fi
if [ ! -d "$here/node_modules/playwright-core" ] || [ ! -d "$here/node_modules/axe-core" ]; then
    echo "skipped: tests/web has no node modules (make web-test-deps)"; exit 77
fi
exec node "$here/browser_test.mjs" "$replay" "$dist"
