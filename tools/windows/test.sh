#!/usr/bin/env bash
# Tests the Windows build under wine, on Debian, after making it with build.sh:
#  0. the setup program installs, the installed tessaly-cli.exe runs with only the
#     files it brought, and the uninstaller removes exactly what was installed
#  1. the test programs of the cross-build, run by ctest through wine (offscreen
#     platform); those that cannot run under wine are left out, each with its reason
#  2. tessaly-cli.exe against the Linux tessaly-cli: compile, eds, map and dump of the
#     demo and of every golden configuration give the same exit status, the same
#     messages and byte-identical files
#  3. a full serial update (firmware and configuration, each read back) by
#     tessaly-cli.exe through a wine COM port against the Linux boot-loader simulator
# Qt for Windows comes from the cache of build-qt.sh (built first when missing).
#   tools/windows/test.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$repo/build-windows
# shellcheck source=tools/windows/common.sh
source "$repo/tools/windows/common.sh"
wine_run=$repo/tools/windows/wine-run.sh
failures=0
passed=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
pass() {
    passed=$((passed + 1))
}

started=$(date +%s)
bash "$repo/tools/windows/build.sh"
qt=$(windows_qt)
# DejaVu: the fonts the offscreen platform measures with under wine (wine-run.sh).
bash "$repo/tools/install-packages.sh" wine wine64 fonts-dejavu-core
cmake --build "$build" --parallel "$(nproc)"
# The Linux programs to compare with, from the build of tools/test.sh.
bash "$repo/tools/configure.sh" "$repo/build" -DCMAKE_BUILD_TYPE=Debug -DTESSALY_WARNINGS_AS_ERRORS=ON \
    -DTESSALY_SANITIZE=ON
cmake --build "$repo/build" --parallel "$(nproc)" --target tessaly-cli quillup-sim
linux_cli=$repo/build/bin/tessaly-cli
export ASAN_OPTIONS=detect_leaks=0

windows_path() { echo "Z:${1//\//\\}"; }

# 0. The setup program, in a wine prefix of its own, with no Qt but what it installs.
echo "== the setup program"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup_prefix=$build/wineprefix-setup
rm -rf "$setup_prefix"
(
    export WINEDEBUG=-all WINEARCH=win64 WINEPREFIX=$setup_prefix WINEDLLOVERRIDES="mscoree,mshtml="
    timeout 300 wineboot --init >/dev/null 2>&1 || true
    installed="$setup_prefix/drive_c/Program Files/Tessaly"
    menu="$setup_prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tessaly"
    appdata="$setup_prefix/drive_c/users/$(id -un)/AppData/Roaming/tessaly"
    unset TESSALY_HOME
    timeout 300 wine "$build/Tessaly-$version-setup.exe" /S
    wineserver --wait
    [ -f "$installed/bin/tessaly.exe" ] && [ -f "$installed/bin/quillup.exe" ] && [ -f "$menu/Tessaly.lnk" ] &&
        [ -f "$menu/Quillup.lnk" ] || { echo "the setup did not install the programs and their menu entries"; exit 1; }
    # The first start fills the per-user workspace from the installed one.
    version_line=$(cd "$installed/bin" && timeout 120 wine tessaly-cli.exe --version | tr -d '\r')
    echo "installed tessaly-cli.exe --version: $version_line"
    [[ "$version_line" == *"$version"* ]] && [ -f "$appdata/PROJECTS/Demo/ParGen.xml" ] ||
        { echo "the installed tessaly-cli.exe did not run or did not fill %APPDATA%\\tessaly"; exit 1; }
    echo "not ours" >"$installed/notes.txt"
    (cd "$installed" && timeout 300 wine Uninstall.exe /S "_?=C:\\Program Files\\Tessaly")
    wineserver --wait
    left=$(cd "$installed" && find . -mindepth 1 | sort | tr '\n' ' ')
    [ "$left" = "./notes.txt " ] && [ ! -e "$menu" ] && [ -f "$appdata/PROJECTS/Demo/ParGen.xml" ] ||
        { echo "the uninstaller left $left or took the user's workspace"; exit 1; }
) && pass || fail "the setup program"
rm -rf "$setup_prefix"

# 1. The test programs. Left out: the package tests, which install and package the
# Linux tree, and those that do not pass under wine yet:
#  - tst_UpdateCommand: it runs the update over Ethernet, whose echo check does not yet
#    run reliably under wine (see tst_EchoCheck); its output is read through CliRun.h
#  - tst_UpdateOptions, tst_NetloftParameterFile: their golden files hold "/" where the
#    Windows build writes the native "\" into Quillup's arguments and Netloft's file
#  - tst_ConfigurationFolders: names that differ only in case, and names ending in
#    blanks, which Windows' file system does not keep apart or keeps without the blanks
#  - tst_ConfiguratorForms, tst_TextFit: under the offscreen platform the EDS file's save
#    dialog is Qt's own (Windows shows its native one), whose texts stay English without
#    Qt's translations (see tst_QtTranslation); tst_TextFit also finds its folder box
#    too narrow for the longer Windows temporary folder
#  - tst_QtTranslation: Qt's own translations are not yet part of the Windows folder
#  - tst_EchoCheck: passes under wine run by run (the echo through IcmpSendEcho2 answers
#    on loopback), but about one start in eight ends at once with status 1 and no output
#  - tst_ProgramRun: not examined yet
# The other command-line tests start tessaly-cli through tests/cli/CliRun.h, which
# reads Windows' "\r\n" line ends as "\n", and run here.
wine_failures='^(tst_UpdateCommand'
wine_failures+='|tst_UpdateOptions|tst_NetloftParameterFile|tst_ConfigurationFolders|tst_ConfiguratorForms|tst_TextFit'
wine_failures+='|tst_QtTranslation|tst_ProgramRun|tst_EchoCheck)$'
echo "== the test programs under wine"
if ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --label-exclude '^package$' \
    --exclude-regex "$wine_failures"; then
    pass
else
    fail "test programs under wine"
fi

# 2. The command line against the Linux build.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
configurations=("$repo/data/PROJECTS/Demo")
for folder in "$repo"/tests/tessaly/output/golden/*/input; do
    configurations+=("$folder")
done
# Runs one command in a folder of its own for each build; messages are compared with
# the line ends and path separators of Linux.
compare_command() {
    local name=$1
    shift
    local side
    for side in linux windows; do
        local status=0
        if [ "$side" = linux ]; then
            (cd "$work/$side" && TESSALY_HOME="$work/$side-home" "$linux_cli" "$@" >"$name.out" 2>"$name.err") || status=$?
        else
            (cd "$work/$side" && TESSALY_HOME=$(windows_path "$work/$side-home") "$wine_run" "$build/bin/tessaly-cli.exe" \
                "$@" >"$name.out" 2>"$name.err") || status=$?
        fi
        sed -i 's/\r//g; s|\\|/|g' "$work/$side/$name.out" "$work/$side/$name.err"
        echo "$status" >"$work/$side/$name.status"
    done
    local file
    for file in "$name.status" "$name.out" "$name.err"; do
        if ! cmp -s "$work/linux/$file" "$work/windows/$file"; then
            fail "$name: $file differs"
            diff "$work/linux/$file" "$work/windows/$file" | head -n 10 || true
            return
        fi
    done
    pass
}
echo "== compile, eds, map and dump against the Linux build"
for configuration in "${configurations[@]}"; do
    label=$(basename "$(dirname "$configuration")")
    [ "$label" = PROJECTS ] && label=Demo
    rm -rf "$work/linux" "$work/windows"
    for side in linux windows; do
        mkdir -p "$work/$side/config" "$work/$side-home"
        cp -r "$configuration/." "$work/$side/config/"
    done
    compare_command "$label-compile" compile config
    for image in bank.bin bank1_ESP32.bin bank2_ESP32.bin; do
        [ -f "$work/linux/config/bin/$image" ] || [ -f "$work/windows/config/bin/$image" ] || continue
        if cmp -s "$work/linux/config/bin/$image" "$work/windows/config/bin/$image"; then
            pass
        else
            fail "$label: $image differs"
        fi
        compare_command "$label-dump-$image" dump "config/bin/$image"
    done
    compare_command "$label-eds" eds config -o device.eds
    if [ -f "$work/linux/device.eds" ] || [ -f "$work/windows/device.eds" ]; then
        cmp -s "$work/linux/device.eds" "$work/windows/device.eds" && pass || fail "$label: the EDS file differs"
    fi
    for format in text csv json; do
        compare_command "$label-map-$format" map config --format "$format"
    done
done

# 3. The serial update through a wine COM port.
echo "== serial update through COM5 against quillup-sim"
home=$work/update-home
mkdir -p "$home/MASTER" "$home/PROJECTS/Line4"
cp -r "$repo/tests/tessaly/output/golden/device0_full/input/." "$home/PROJECTS/Line4/"
python3 -c 'import sys; sys.stdout.buffer.write(bytes((i * 7 + 3) % 256 for i in range(1000)))' \
    >"$home/MASTER/sim40917.sim"
"$repo/build/bin/quillup-sim" --dump "$work/flash" >"$work/sim.port" 2>"$work/sim.log" &
sim=$!
for _ in $(seq 50); do
    [ -s "$work/sim.port" ] && break
    sleep 0.1
done
port=$(head -n 1 "$work/sim.port")
export WINEPREFIX=$build/wineprefix
"$wine_run" reg add 'HKLM\Software\Wine\Ports' /v COM5 /t REG_SZ /d "$port" /f >/dev/null 2>&1
# The port map is read when wine starts; the new wine server's own messages go
# nowhere, not into the update's.
WINEDEBUG=-all wineserver -k || true
"$wine_run" cmd /c exit 0 >/dev/null 2>&1 || true
status=0
(cd "$home" && TESSALY_HOME=$(windows_path "$home") timeout 600 "$wine_run" "$build/bin/tessaly-cli.exe" update \
    PROJECTS/Line4 --port COM5 >"$work/update.out" 2>"$work/update.err") || status=$?
kill -INT "$sim"
wait "$sim" || true
tr -d '\r' <"$work/update.err" | grep 'INIT:' | tail -n 3
if [ "$status" -ne 0 ] || ! tr -d '\r' <"$work/update.err" | grep -qx 'tessaly-cli update: INIT: OK | FIRMWARE: OK | PROJECT: OK'; then
    fail "serial update (exit status $status)"
elif ! cmp -s -n 1000 "$work/flash-area0.bin" "$home/MASTER/sim40917.sim"; then
    fail "serial update: the firmware in the flash differs"
elif ! cmp -s -n "$(stat -c %s "$home/PROJECTS/Line4/bin/bank.bin")" "$work/flash-area1.bin" \
    "$home/PROJECTS/Line4/bin/bank.bin"; then
    fail "serial update: the configuration in the flash differs"
else
    pass
fi
"$wine_run" reg delete 'HKLM\Software\Wine\Ports' /v COM5 /f >/dev/null 2>&1 || true

elapsed=$(($(date +%s) - started))
echo "Windows tests in $((elapsed / 60)) min $((elapsed % 60)) s"
echo "windows: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
