#!/usr/bin/env bash
# Installs what is missing, builds Zelk and its tests, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
# The long-run checks (label "long", 10 minutes and more) run only when asked: ctest -L long.
ctest --test-dir build --output-on-failure -j"$(nproc)" -LE long "$@"
