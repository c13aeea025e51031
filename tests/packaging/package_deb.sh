#!/usr/bin/env bash
# Builds the two Debian packages from the built tree and checks them: metadata, file
# lists, the documentation each must carry, tessaly-cli unpacked alone (its programs
# run, and neither they nor what the package pulls in is a GUI library), and, for a
# tree built with the hardening flags, hardening-check and lintian.
#   package_deb.sh BUILD HARDENED(1|0)
set -euo pipefail
build=$1
hardened=${2:-0}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

paths=$(bash "$source_dir/tools/package.sh" "$build" "$work/out" 2> "$work/cpack.log") \
    || { cat "$work/cpack.log" >&2; fail "tools/package.sh failed"; }
arch=$(dpkg --print-architecture)
cli="$work/out/tessaly-cli_2.001_$arch.deb"
gui="$work/out/tessaly_2.001_$arch.deb"
[ "$paths" = "$(printf '%s\n' "$gui" "$cli" | sort)" ] || fail "tools/package.sh printed: $paths"

# Reproducible: packaged again a second later, the packages are the same bytes, their
# files stamped with the changelog's date.
sleep 1
bash "$source_dir/tools/package.sh" "$build" "$work/again" > /dev/null 2> "$work/cpack-again.log" \
    || { cat "$work/cpack-again.log" >&2; fail "tools/package.sh failed the second time"; }
for package in "$cli" "$gui"; do
    cmp -s "$package" "$work/again/$(basename "$package")" || fail "$(basename "$package") differs when packaged again"
done
released=$(date -u -d "@$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -S Timestamp)" '+%Y-%m-%d %H:%M')
stamps=$(dpkg-deb --fsys-tarfile "$cli" | tar -tv --utc | awk '{print $4" "$5}' | sort -u)
[ "$stamps" = "$released" ] || fail "tessaly-cli's files are not stamped $released: $stamps"

field() { dpkg-deb --field "$1" "$2"; }
for package in "$cli" "$gui"; do
    name=$(basename "$package" | cut -d_ -f1)
    [ "$(field "$package" Package)" = "$name" ] || fail "Package of $name is $(field "$package" Package)"
    [ "$(field "$package" Version)" = 2.001 ] || fail "Version of $name is $(field "$package" Version)"
    [ "$(field "$package" Architecture)" = "$arch" ] || fail "Architecture of $name"
    [ "$(field "$package" Section)" = electronics ] || fail "Section of $name"
    [ -n "$(field "$package" Maintainer)" ] || fail "no Maintainer in $name"
    [ "$(field "$package" Description | wc -l)" -gt 3 ] || fail "no long Description in $name"
done
cli_depends=$(field "$cli" Depends)
for library in libqt6core6 libqt6xml6 libqt6network6 libqt6serialport6 libc6; do
    grep -q "$library" <<< "$cli_depends" || fail "tessaly-cli's Depends lacks $library: $cli_depends"
done
gui_depends=$(field "$gui" Depends)
for dependency in 'tessaly-cli (= 2.001)' qt6-translations-l10n libqt6widgets6 libqt6gui6 libqt6serialport6 libc6; do
    grep -qF "$dependency" <<< "$gui_depends" || fail "tessaly's Depends lacks $dependency: $gui_depends"
done

# What each package holds; a file in both would stop dpkg from installing the second.
contents() { dpkg-deb --contents "$1" | awk '{print $6}' | grep -v '/$' | sort; }
contents "$cli" > "$work/cli.files"
contents "$gui" > "$work/gui.files"
expect() {
    local list=$1
    shift
    for file in "$@"; do
        grep -qx "$file" "$work/$list.files" || fail "the $list package lacks $file"
    done
}
expect cli ./usr/bin/tessaly-cli ./usr/bin/quillup-sim \
    ./usr/share/tessaly-seed/LANGUAGE/English.lng ./usr/share/tessaly-seed/LANGUAGE/Deutsch.lng \
    ./usr/share/tessaly-seed/LANGUAGE/DefaultFlag.bmp ./usr/share/tessaly-seed/PROJECTS/Demo/sdo.xml \
    ./usr/share/tessaly-seed/Tessaly.xml ./usr/share/bash-completion/completions/tessaly-cli \
    ./usr/share/man/man1/tessaly-cli.1.gz ./usr/share/man/man1/quillup-sim.1.gz \
    ./usr/share/doc/tessaly-cli/copyright ./usr/share/doc/tessaly-cli/changelog.gz
expect gui ./usr/bin/tessaly ./usr/bin/quillup ./usr/share/applications/tessaly.desktop \
    ./usr/share/icons/hicolor/scalable/apps/tessaly.svg ./usr/share/metainfo/example.norvane.tessaly.metainfo.xml \
    ./usr/share/man/man1/tessaly.1.gz \
    ./usr/share/man/man1/quillup.1.gz ./usr/share/doc/tessaly/copyright ./usr/share/doc/tessaly/changelog.gz
[ "$(wc -l < "$work/gui.files")" -eq 9 ] || fail "the tessaly package holds more: $(cat "$work/gui.files")"
shared=$(comm -12 "$work/cli.files" "$work/gui.files")
[ -z "$shared" ] || fail "files in both packages: $shared"
# Nothing outside /usr, and no build or test leftovers.
outside=$(cat "$work/cli.files" "$work/gui.files" | grep -v '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
if grep -q 'tst_\|CMakeFiles\|/bench' "$work/cli.files" "$work/gui.files"; then fail "build leftovers in a package"; fi

# tessaly-cli alone, unpacked as dpkg would: its programs run without a display, the
# documentation is in order, and no GUI library is linked or pulled in.
root="$work/cli-root"
dpkg-deb -x "$cli" "$root"
mkdir "$work/home"
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u TESSALY_HOME HOME="$work/home")
[ "$("${headless[@]}" "$root/usr/bin/tessaly-cli" --version)" = "Tessaly 2.001" ] \
    || fail "the unpacked tessaly-cli does not run"
"${headless[@]}" "$root/usr/bin/quillup-sim" --help > /dev/null || fail "the unpacked quillup-sim does not run"
grep -qx 'License: Expat' "$root/usr/share/doc/tessaly-cli/copyright" || fail "the copyright names no Expat (MIT) licence"
zcat "$root/usr/share/doc/tessaly-cli/changelog.gz" > "$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = 2.001 ] || fail "the changelog's last entry is not 2.001"
gui_libraries='^(libqt6(gui|widgets|opengl|openglwidgets|waylandclient|xcbqpa)6|libx11|libxcb|libxkb|libxext|libxrender|libxi6|x11-common|libgl1|libglx|libegl|libgles|libgbm|libdrm|mesa|libvulkan|libwayland|libgtk|libgdk|libatk|libcairo|libpango|libfontconfig|libfreetype|libharfbuzz|fontconfig)'
for program in tessaly-cli quillup-sim; do
    linked=$(readelf -d "$root/usr/bin/$program" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
    if grep -qiE '^lib(Qt6(Gui|Widgets|OpenGL)|X11|xcb|GL|EGL|wayland|gtk|fontconfig|freetype)' <<< "$linked"; then
        fail "$program links a GUI library: $(paste -sd' ' <<< "$linked")"
    fi
done
# What installing it pulls in, as apt resolves it from the packages this machine knows.
direct=$(sed 's/([^)]*)//g; s/|/,/g; s/,/ /g' <<< "$cli_depends")
# shellcheck disable=SC2086
pulled=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances $direct 2> /dev/null | grep -v '^ ' | sort -u || true)
grep -qx libqt6core6 <<< "$pulled" || fail "apt-cache did not resolve tessaly-cli's dependencies: $direct"
gui_pulled=$(grep -E "$gui_libraries" <<< "$pulled" || true)
[ -z "$gui_pulled" ] || fail "tessaly-cli pulls in GUI packages: $(paste -sd' ' <<< "$gui_pulled")"
echo "tessaly-cli alone pulls in $(wc -l <<< "$pulled") packages, none of them graphical: $(paste -sd' ' <<< "$pulled")"

# The AppStream metainfo and the desktop entry, as software centres and menus read them.
gui_root="$work/gui-root"
dpkg-deb -x "$gui" "$gui_root"
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$gui_root/usr/share/metainfo/example.norvane.tessaly.metainfo.xml" > "$work/appstream.log" \
        || { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
else
    fail "appstreamcli is not installed (bash tools/install-packages.sh)"
fi
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$gui_root/usr/share/applications/tessaly.desktop" || fail "desktop-file-validate"
fi
for language in de it; do
    grep -q "^Comment\[$language\]=" "$gui_root/usr/share/applications/tessaly.desktop" \
        || fail "the desktop entry has no Comment[$language]"
done

if [ "$hardened" = 1 ]; then
    if command -v hardening-check > /dev/null && command -v lintian > /dev/null; then
        bash "$source_dir/tools/check-packages.sh" "$cli" "$gui" || fail "hardening-check or lintian"
    else
        echo "hardening-check or lintian not installed: the packages' hardening and lintian are not checked"
    fi
else
    echo "tree built without the hardening flags: hardening-check and lintian are left to tools/package.sh"
fi
echo "$(basename "$cli"): $(wc -l < "$work/cli.files") files; $(basename "$gui"): $(wc -l < "$work/gui.files") files"
