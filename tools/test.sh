#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
# With --sanitize the build and the run use AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
flags=(-DCMAKE_BUILD_TYPE=Debug -DTESSALY_WARNINGS_AS_ERRORS=ON)
if [ "${1:-}" = "--sanitize" ]; then
    build=build-sanitize
    flags+=(-DTESSALY_SANITIZE=ON -DTESSALY_BUILD_BENCHMARKS=OFF)
fi

bash tools/install-packages.sh
cmake -S . -B "$build" "${flags[@]}"
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
