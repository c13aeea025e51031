#!/usr/bin/env bash
# Builds Qt 6.4.2 (qtbase: Core, Gui, Widgets, Network, Xml, Test) for 64-bit Windows
# from Debian's source package, with MinGW-w64 and Debian's Qt host tools, into a cache
# folder outside the clone. A folder whose marker file exists is complete and is used as
# it is; one without it (an interrupted build) is built again.
#
# Usage: tools/windows/build-qt.sh           (prints the Qt prefix on its last line)
# Environment: TESSALY_QT_MINGW overrides the install folder; the work folder lies beside it.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
version=6.4.2
prefix=${TESSALY_QT_MINGW:-${XDG_CACHE_HOME:-$HOME/.cache}/tessaly/qt-$version-mingw64}
marker=$prefix/.tessaly-complete
work=$prefix-work

if [ -f "$marker" ]; then
    echo "Qt $version for Windows is complete in $prefix"
    echo "$prefix"
    exit 0
fi
started=$(date +%s)

bash "$repo/tools/install-packages.sh" g++-mingw-w64-x86-64-posix qt6-base-dev-tools dpkg-dev ninja-build cmake

# apt-get source needs a source entry for the archive apt already installs from.
if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx 'Sources'; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        # deb822: the same stanzas with the source type.
        sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${as_root[@]}" tee /etc/apt/sources.list.d/tessaly-deb-src.sources >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            "${as_root[@]}" tee /etc/apt/sources.list.d/tessaly-deb-src.list >/dev/null
    fi
    "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
fi

mkdir -p "$work"
cd "$work"
source_dir=$(find . -maxdepth 1 -type d -name "qt6-base-$version*" | head -n 1)
if [ -z "$source_dir" ]; then
    apt-get source --only-source qt6-base </dev/null
    source_dir=$(find . -maxdepth 1 -type d -name "qt6-base-$version*" | head -n 1)
fi
[ -n "$source_dir" ] || { echo "build-qt.sh: the archive's qt6-base is not $version (see $work)" >&2; exit 1; }
source_dir=$(cd "$source_dir" && pwd)

# SQL and tablet events are off (Debian's source lacks their bundled sqlite and wintab);
# direct2d stays on since the Windows platform plugin needs the DirectWrite font database.
configure=("$source_dir/configure" -prefix "$prefix" -release -shared -xplatform win32-g++ -qt-host-path /usr
    -nomake tests -nomake examples -no-opengl -no-feature-vulkan -no-dbus -no-feature-sql
    -no-feature-concurrent -no-feature-printsupport -no-feature-tabletevent -no-icu -no-zstd
    -no-libjpeg -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz -qt-doubleconversion -schannel
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/tools/windows/mingw-w64-x86_64.cmake"
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
# An interrupted build goes on where it stopped; a build folder whose configure did
# not finish, or ran with other options, is made anew.
configured=$work/build/.tessaly-configured
if [ ! -f "$configured" ] || [ "$(cat "$configured")" != "${configure[*]}" ]; then
    rm -rf "$work/build"
    mkdir -p "$work/build"
    (cd "$work/build" && "${configure[@]}")
    echo "${configure[*]}" >"$configured"
fi
cd "$work/build"
cmake --build . --parallel "$(nproc)"
# No stale files of an earlier install survive in the cache.
rm -rf "$prefix"
cmake --install .
date -u +%FT%TZ > "$marker"
# The sources and the build folder (1.6 GB) are not needed once Qt is installed.
cd "$prefix"
rm -rf "$work"

elapsed=$(($(date +%s) - started))
echo "Qt $version for Windows built in $((elapsed / 60)) min $((elapsed % 60)) s into $prefix"
echo "$prefix"
