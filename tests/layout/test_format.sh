#!/usr/bin/env bash
# Every C and C++ source of the program, its tests, benchmarks and fuzz targets is formatted as
# the repository's .clang-format says. Usage: test_format.sh SOURCE_DIR
set -uo pipefail
cd "${1:?source folder}" || exit 1
command -v clang-format >/dev/null || {
    echo "FAIL [format]: clang-format is missing (scripts/setup.sh test installs it)" >&2
    exit 1
}
mapfile -t files < <(find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
# One run for all files; each finding starts with "FILE:LINE:COLUMN: error:".
mapfile -t unformatted < <(clang-format --dry-run --Werror "${files[@]}" 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "FAIL [format]: not formatted (run clang-format -i on them):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"
