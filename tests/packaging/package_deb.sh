#!/usr/bin/env bash
# Builds the Debian package from the built tree and checks its metadata and files.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

package=$(bash "$source_dir/tools/package.sh" "$build" "$work" 2> "$work/cpack.log") \
    || { cat "$work/cpack.log" >&2; fail "tools/package.sh failed"; }
[ -f "$package" ] || fail "tools/package.sh printed no package: $package"

field() { dpkg-deb --field "$package" "$1"; }
[ "$(field Package)" = tessaly ] || fail "Package is $(field Package)"
[ "$(field Version)" = 2.001 ] || fail "Version is $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for library in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6xml6 libc6 qt6-translations-l10n; do
    grep -q "$library" <<< "$depends" || fail "Depends lacks $library: $depends"
done

dpkg-deb --contents "$package" | awk '{print $6}' > "$work/files"
for file in ./usr/bin/tessaly ./usr/bin/tessaly-cli ./usr/bin/quillup ./usr/bin/quillup-sim \
    ./usr/share/tessaly/LANGUAGE/English.lng ./usr/share/tessaly/LANGUAGE/DefaultFlag.bmp \
    ./usr/share/tessaly/PROJECTS/Demo/sdo.xml ./usr/share/tessaly/Tessaly.xml \
    ./usr/share/applications/tessaly.desktop ./usr/share/icons/hicolor/scalable/apps/tessaly.svg \
    ./usr/share/man/man1/tessaly-cli.1.gz ./usr/share/man/man1/quillup-sim.1.gz; do
    grep -qx "$file" "$work/files" || fail "the package lacks $file"
done
# Nothing outside /usr, and no build or test leftovers.
if grep -v '^\./usr/' "$work/files" | grep -qvx '\./'; then
    fail "files outside /usr: $(grep -v '^\./usr/' "$work/files" | grep -vx '\./')"
fi
if grep -q 'tst_\|CMakeFiles\|/bin/bench' "$work/files"; then fail "build leftovers in the package"; fi
echo "$(basename "$package"): $(field Package) $(field Version), $(wc -l < "$work/files") entries"
