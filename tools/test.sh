#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, AddressSanitizer and
# UBSan, and runs the tests.
#   tools/test.sh            every test
#   tools/test.sh --quick    the unit tests only (label unit): builds what they need
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
targets=()
selection=()
case "${1:-}" in
    "") ;;
    --quick) targets=(--target unit_tests) selection=(--label-regex '^unit$') ;;
    *) echo "usage: tools/test.sh [--quick]" >&2; exit 2 ;;
esac

bash tools/install-packages.sh
bash tools/configure.sh "$build" -DCMAKE_BUILD_TYPE=Debug -DTESSALY_WARNINGS_AS_ERRORS=ON -DTESSALY_SANITIZE=ON
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
# Half the suite waits on timers and other programs: twice as many tests as cores.
ctest --test-dir "$build" --output-on-failure --parallel "$(($(nproc) * 2))" "${selection[@]}"
