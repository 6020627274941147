#!/usr/bin/env bash
# Installs the Debian packages that building and testing fonted need, skipping
# those already present (--run-only: only what building the programs needs;
# --package: what building the Debian package needs). Runs apt-get through
# sudo when not root.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libsdl2-dev libx11-dev libpng-dev libcairo2-dev nlohmann-json3-dev libcli11-dev libpugixml-dev
    libdxflib-dev libgtest-dev libgmock-dev libbenchmark-dev valgrind
    xvfb xdotool imagemagick openbox hershey-fonts-data python3-fontforge python3-ezdxf
    e2fsprogs acl attr
    emscripten chromium
    hp2xx librsvg2-bin
    clang-14 libclang-rt-14-dev
    dpkg-dev lintian man-db desktop-file-utils
)
# What building the programs needs (the build also compiles the tests).
programs=(build-essential cmake pkg-config libsdl2-dev libx11-dev libpng-dev libcairo2-dev nlohmann-json3-dev
          libcli11-dev libpugixml-dev libdxflib-dev libgtest-dev libgmock-dev)
case "${1:-}" in
--run-only) packages=("${programs[@]}") ;;
# The Debian package: the programs, and dpkg-shlibdeps for its dependencies.
--package) packages=("${programs[@]}" dpkg-dev) ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
# Node.js and npm may come from elsewhere than Debian's packages: only their
# commands count. Debian's Node.js 18 is enough: the browser test's module
# (tests/web/package.json) is held at a version that runs on 18.
if [ -z "${1:-}" ]; then
    command -v node >/dev/null || missing+=(nodejs)
    command -v npm >/dev/null || missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "setup: installing ${missing[*]}" >&2
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
