#!/usr/bin/env bash
# Cross-builds Tessaly for 64-bit Windows on Debian and packs it two ways, both
# named with the version, in build-windows/:
#   Tessaly-VERSION-portable.zip  a folder to run from anywhere: the programs, their
#                                 DLLs and plugins, and the workspace beside them
#   Tessaly-VERSION-setup.exe     installs into Program Files (programs in bin, the
#                                 shipped workspace in share\tessaly-seed, which each user's
#                                 first start copies to %APPDATA%\tessaly), with Start
#                                 menu entries for Tessaly and Quillup and an
#                                 uninstaller that leaves %APPDATA%\tessaly alone
# Qt for Windows comes from the cache of build-qt.sh (built first when missing).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$repo/build-windows
# shellcheck source=tools/windows/common.sh
source "$repo/tools/windows/common.sh"

started=$(date +%s)
qt=$(windows_qt)
bash "$repo/tools/install-packages.sh" nsis zip
windows_configure "$qt" "$build"
programs=(tessaly tessaly-cli quillup)
cmake --build "$build" --parallel "$(nproc)" --target "${programs[@]}" workspace_languages

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage/bin" "$stage/share/tessaly-seed"
for program in "${programs[@]}"; do
    x86_64-w64-mingw32-strip -o "$stage/bin/$program.exe" "$build/bin/$program.exe"
done
windows_copy_dlls "$qt" "$stage/bin" "$stage/bin/"*.exe
# Plugins where Qt looks first, beside the programs: the platform, the native style,
# the TLS back-end for https, and the image formats.
for kind in platforms styles tls imageformats; do
    mkdir -p "$stage/bin/$kind"
    cp "$qt/plugins/$kind/"*.dll "$stage/bin/$kind/"
done
windows_copy_dlls "$qt" "$stage/bin" "$stage/bin/"*/*.dll
cp -r "$repo/data/LANGUAGE" "$repo/data/PROJECTS" "$repo/data/Tessaly.xml" "$stage/share/tessaly-seed/"

# The portable folder: the same files, with the workspace beside the programs, where
# they take it as theirs.
portable=$build/Tessaly-$version
rm -rf "$portable" "$build/Tessaly-$version-portable.zip"
cp -r "$stage/bin" "$portable"
cp -r "$stage/share/tessaly-seed/." "$portable/"
mkdir -p "$portable/MASTER"
(cd "$build" && zip -qr9 "Tessaly-$version-portable.zip" "Tessaly-$version")

# The uninstaller removes exactly the files the setup placed and the folders that are
# empty then: the folder the user chose may hold other files.
{
    (cd "$stage" && find . -type f | sort) | sed 's|^\./||; s|/|\\|g; s|^|    Delete "$INSTDIR\\|; s|$|"|'
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | sed 's|^\./||; s|/|\\|g; s|^|    RMDir "$INSTDIR\\|; s|$|"|'
} > "$build/uninstall-files.nsh"

makensis -V2 -DUNINSTALL_FILES="$build/uninstall-files.nsh" -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$build/Tessaly-$version-setup.exe" \
    "$repo/tools/windows/tessaly.nsi"

elapsed=$(($(date +%s) - started))
echo "Windows build in $((elapsed / 60)) min $((elapsed % 60)) s:"
ls -l "$build/Tessaly-$version-portable.zip" "$build/Tessaly-$version-setup.exe"
