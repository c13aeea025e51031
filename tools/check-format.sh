#!/usr/bin/env bash
# Fails when a C++ file of the repository is not formatted as .clang-format says,
# and lists the lines to change.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-packages.sh clang-format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "All C++ files are formatted."
