#!/usr/bin/env bash
# Configures a build folder with the given CMake options, quietly: Ninja for a new
# folder, while one made earlier keeps the generator it has.
#   tools/configure.sh BUILD [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

build=$1
shift
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" "$@" >/dev/null
