#!/usr/bin/env bash
# Builds the Debian packages tessaly-cli (command line, simulator, shipped workspace;
# no display needed) and tessaly (the two windows; depends on tessaly-cli) with
# cpack -G DEB, reproducibly (time stamps from packaging/changelog), and prints their
# paths, one a line.
#   bash tools/package.sh                      configures and builds a hardened Release tree in
#                                              build-package, packages it and checks the packages
#                                              (tools/check-packages.sh: hardening-check, lintian)
#   bash tools/package.sh BUILD [OUTPUT]       packages a tree that is already built, into OUTPUT,
#                                              unchecked (the caller knows how it was built)
# Install them with: sudo apt-get install ./<tessaly-cli package> [./<tessaly package>]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-}
check=false
if [ -z "$build" ]; then
    build="build-package"
    check=true
    bash tools/install-packages.sh devscripts lintian >&2
    bash tools/configure.sh "$build" -DCMAKE_BUILD_TYPE=Release -DTESSALY_HARDENING=ON \
        -DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCHMARKS=OFF >&2
    cmake --build "$build" --parallel "$(nproc)" >&2
fi
output=$(realpath -m "${2:-$build/package}")
mkdir -p "$output"
rm -f "$output"/*.deb

# Reproducible: every time stamp in the packages is the changelog's last entry's, so
# two runs on one built tree give the same bytes (checked by tests/packaging/package_deb.sh).
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)
export SOURCE_DATE_EPOCH

# Everything but the paths goes to stderr, so a script can take the paths from stdout.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$output" >&2
rm -rf "$output/_CPack_Packages"
packages=("$output"/*.deb)
[ "$check" = false ] || bash tools/check-packages.sh "${packages[@]}" >&2
printf '%s\n' "${packages[@]}"
