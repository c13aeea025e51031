#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB) and prints its path.
#   bash tools/package.sh                      configures and builds a Release tree in build-package
#   bash tools/package.sh BUILD [OUTPUT]       packages a tree that is already built, into OUTPUT
# Install it with: sudo apt-get install ./<printed path>
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-}
if [ -z "$build" ]; then
    build="build-package"
    bash tools/install-packages.sh >&2
    bash tools/configure.sh "$build" -DCMAKE_BUILD_TYPE=Release \
        -DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCHMARKS=OFF >&2
    cmake --build "$build" --parallel "$(nproc)" >&2
fi
output=$(realpath -m "${2:-$build/package}")
mkdir -p "$output"
rm -f "$output"/*.deb

# Everything but the path goes to stderr, so a script can take the path from stdout.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$output" >&2
rm -rf "$output/_CPack_Packages"
ls "$output"/*.deb
