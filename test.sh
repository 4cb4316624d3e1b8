#!/usr/bin/env bash
# Installs what is missing to build and test Zelk, builds it with its tests, and runs every
# test. Arguments are passed to ctest, e.g. ./test.sh -L unit
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_WERROR=ON -DZELK_BUILD_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)"
# The long-run checks (label "long", 10 minutes and more) run only when asked: ctest -L long.
# The last entry, leftovers.none, fails if any process a test started is still running.
ctest --test-dir build --output-on-failure -j"$(nproc)" -LE long "$@"
