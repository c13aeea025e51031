#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configurator on the workspace
# beside its executable (the demo configuration included). Without a display it
# runs the same work headless through tessaly-cli.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-packages.sh
bash tools/configure.sh build-release -DCMAKE_BUILD_TYPE=Release -DTESSALY_BUILD_TESTS=OFF \
    -DTESSALY_BUILD_BENCHMARKS=OFF
cmake --build build-release --parallel "$(nproc)"

bin=build-release/bin
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin/tessaly"
fi

echo "No display found: running the headless equivalent on the demo configuration."
demo="$bin/PROJECTS/Demo"
status=0
"$bin/tessaly-cli" check "$demo" || status=$?
device_type=$("$bin/tessaly-cli" compile "$demo") || status=$?
echo "Compiled bank.bin, bank1_ESP32.bin and bank2_ESP32.bin for device type ${device_type:-?}"
"$bin/tessaly-cli" eds "$demo" -o "$demo/bin/Demo.eds" || status=$?
echo "Images and EDS file written to $demo/bin"
exit $status
