#!/usr/bin/env bash
# Runs one fuzz target for a bounded time on its seed corpus.
# Usage: fuzz/run.sh TARGET SECONDS [BUILD_DIR]
#   TARGET: bmp_decoder, jpeg_to_screen, cover_geometry or picture_list
# Builds the targets with clang first (default build dir: build-fuzz next to the sources).
# New inputs are kept in BUILD_DIR/fuzz-corpus/TARGET; the seeds in fuzz/corpus stay as they
# are. A crash leaves its input in BUILD_DIR/fuzz-crashes/TARGET and ends with a non-zero code.
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 TARGET SECONDS [BUILD_DIR]" >&2
    exit 2
fi
target=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${3:-$source_dir/build-fuzz}
seeds=$here/corpus/$target
if [ ! -d "$seeds" ]; then
    echo "run.sh: unknown target '$target' (no $seeds)" >&2
    exit 2
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZELK_FUZZ=ON -DZELK_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target "fuzz_$target" -j"$(nproc)" >/dev/null

work=$build/fuzz-corpus/$target
crashes=$build/fuzz-crashes/$target
mkdir -p "$work" "$crashes"
# The picture-list target creates files: one job, one tree. -rss_limit_mb bounds what one input
# may make a decoder allocate (a sane picture of 100 million pixels needs 300 MB).
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$build/fuzz/fuzz_$target" "$work" "$seeds" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$crashes/" -print_final_stats=1
