#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only those that are missing.
set -euo pipefail

# qt6-translations-l10n: Qt's own texts (message box buttons, file dialogs) in the
# configurator's languages. qt6-serialbus-dev: the gateway emulator's Modbus and CAN
# sides; libqt6serialbus6-bin (canbusutil), mbpoll and libmodbus-dev: its end-to-end
# test and its benchmark's reference slave; socat: the pseudo-terminal pair its
# Modbus RTU test serves mbpoll on. appstream: appstreamcli, which the package test
# validates the AppStream metainfo with; desktop-file-utils: desktop-file-validate, for the
# desktop entry.
packages=(cmake g++ make ninja-build ccache qt6-base-dev qt6-serialport-dev qt6-serialbus-dev qt6-translations-l10n
    libqt6serialbus6-bin libmodbus-dev mbpoll socat dpkg-dev file appstream desktop-file-utils "$@")
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
