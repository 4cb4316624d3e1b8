#!/usr/bin/env bash
# Installs what is missing to build and run Zelk, builds it and starts it. Arguments are passed
# to the program, e.g. ./run.sh -f ~/Bilder -l
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh run
# The tests need more packages (./test.sh installs them), so this build leaves them out.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target zelk
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "zelk: no display found (DISPLAY is not set); to see it on a virtual screen run: cmake --build build --target demo"
    exit 0
fi
exec build/zelk "$@"
