#!/usr/bin/env bash
# Installs the built tree into a temporary root and runs the installed tessaly-cli
# as a new user would: the per-user workspace is created from the installed data,
# the demo configuration checks and compiles, and a second start keeps the user's
# changes.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr > /dev/null
root="$work/root/usr"
for program in tessaly tessaly-cli quillup quillup-sim; do
    [ -x "$root/bin/$program" ] || fail "bin/$program not installed"
done
for file in share/tessaly-seed/LANGUAGE/English.lng share/tessaly-seed/LANGUAGE/DefaultFlag.bmp \
    share/tessaly-seed/PROJECTS/Demo/ParGen.xml share/tessaly-seed/Tessaly.xml \
    share/applications/tessaly.desktop share/icons/hicolor/scalable/apps/tessaly.svg \
    share/man/man1/tessaly-cli.1.gz share/man/man1/quillup-sim.1.gz share/man/man1/tessaly.1.gz \
    share/man/man1/quillup.1.gz share/doc/tessaly/copyright share/doc/tessaly-cli/changelog.gz; do
    [ -f "$root/$file" ] || fail "$file not installed"
done

export HOME="$work/home"
unset TESSALY_HOME XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"

# The updater tells its usage without a window, so also without a display.
usage=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/bin/quillup" --help) \
    || fail "quillup --help failed"
grep -q '^usage: quillup PORT FW|- FR|- PW|- PR|- FIRMWARE IMAGE_FOLDER/$' <<< "$usage" \
    || fail "quillup --help printed: $usage"
workspace="$HOME/.local/share/tessaly"
demo="$workspace/PROJECTS/Demo"
cli="$root/bin/tessaly-cli"

checked=$("$cli" check "$demo") || fail "check of the demo failed: $checked"
for folder in MASTER PROJECTS LANGUAGE; do
    [ -d "$workspace/$folder" ] || fail "the workspace has no $folder"
done
cmp -s "$root/share/tessaly-seed/LANGUAGE/Deutsch.lng" "$workspace/LANGUAGE/Deutsch.lng" || fail "Deutsch.lng not copied"
cmp -s "$root/share/tessaly-seed/Tessaly.xml" "$workspace/Tessaly.xml" || fail "Tessaly.xml not copied"
[ "$(grep -c ': OK$' <<< "$checked")" -eq 9 ] || fail "check did not print OK for all nine files: $checked"

"$cli" compile "$demo" > /dev/null || fail "compile of the demo failed"
for image in bank.bin bank1_ESP32.bin bank2_ESP32.bin; do
    [ -s "$demo/bin/$image" ] || fail "compile wrote no $image"
done

# The user changes files; a later start (here of the strings command, which reads
# the language folder) leaves them as they are.
echo "changed by the user" >> "$demo/ParGen.xml"
echo "changed by the user" > "$workspace/LANGUAGE/Deutsch.lng"
cp "$demo/ParGen.xml" "$work/ParGen.expected"
"$cli" strings > /dev/null || fail "strings failed"
cmp -s "$demo/ParGen.xml" "$work/ParGen.expected" || fail "a second start replaced ParGen.xml"
[ "$(cat "$workspace/LANGUAGE/Deutsch.lng")" = "changed by the user" ] || fail "a second start replaced Deutsch.lng"

# Installed into ~/.local, as a user without root installs: the seed goes beside the
# per-user workspace, never into it, so installing again keeps the user's files.
for round in 1 2; do
    cmake --install "$build" --prefix "$HOME/.local" > /dev/null
    "$HOME/.local/bin/tessaly-cli" check "$demo" > /dev/null || true
done
[ -f "$HOME/.local/share/tessaly-seed/PROJECTS/Demo/ParGen.xml" ] || fail "no seed in ~/.local/share/tessaly-seed"
cmp -s "$demo/ParGen.xml" "$work/ParGen.expected" || fail "installing into ~/.local replaced ParGen.xml"
[ "$(cat "$workspace/LANGUAGE/Deutsch.lng")" = "changed by the user" ] || fail "installing into ~/.local replaced Deutsch.lng"

# TESSALY_HOME naming a new folder is seeded as the per-user workspace is.
fresh="$work/fresh/workspace"
TESSALY_HOME="$fresh" "$cli" check "$fresh/PROJECTS/Demo" > /dev/null || fail "a new TESSALY_HOME was not seeded"
cmp -s "$root/share/tessaly-seed/LANGUAGE/Deutsch.lng" "$fresh/LANGUAGE/Deutsch.lng" || fail "Deutsch.lng not seeded"
echo "installed tessaly-cli: workspace created, demo checked and compiled, user's files kept, also by installing twice into ~/.local"
