#!/usr/bin/env bash
# Takes the README's screenshots from a build: the wizard, a table dialog, a mapping
# dialog and the update dialog, each from the real program on a temporary copy of
# the demo workspace under a virtual X display. A dialog that does not open is
# reported and skipped.
#   bash tools/screenshots.sh [folder of the built tessaly, default build/bin]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/bin}")
[ -x "$bin/tessaly" ] || { echo "no tessaly in $bin: build first" >&2; exit 1; }
bash tools/install-packages.sh xvfb xdotool imagemagick

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

display=":$((100 + $$ % 400))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done

# The demo workspace as it ships, so the pictures never depend on a user's files.
mkdir -p "$work/home/MASTER"
cp -r data/LANGUAGE data/PROJECTS data/Tessaly.xml "$work/home"
TESSALY_HOME="$work/home" QT_QPA_PLATFORM=xcb "$bin/tessaly" > "$work/tessaly.log" 2>&1 &
pids+=($!)

visible_windows() { xdotool search --onlyvisible --name '.' 2> /dev/null | sort || true; }

# Waits up to five seconds for a visible window that was not in the list $1.
new_window() {
    local before=$1 window
    for _ in $(seq 50); do
        window=$(comm -13 <(echo "$before") <(visible_windows) | head -n 1)
        [ -n "$window" ] && { echo "$window"; return 0; }
        sleep 0.1
    done
    return 1
}

shoot() {
    sleep 0.5 # let the window paint
    import -window "$1" "$2"
    echo "wrote $2"
}

main=$(new_window "") || { cat "$work/tessaly.log" >&2; echo "tessaly did not open its window" >&2; exit 1; }
shoot "$main" docs/tessaly-wizard.png

# Clicks the middle of a step button of the wizard (its left and top in the window)
# and photographs the dialog it opens, then closes it with Escape.
dialog_shot() {
    local left=$1 top=$2 file=$3 before dialog
    before=$(visible_windows)
    xdotool mousemove --window "$main" $((left + 85)) $((top + 18)) click 1
    if ! dialog=$(new_window "$before"); then
        echo "skipped $file: no dialog opened" >&2
        return 0
    fi
    shoot "$dialog" "$file"
    xdotool key Escape
    for _ in $(seq 50); do
        [ "$(visible_windows)" = "$before" ] && return 0
        sleep 0.1
    done
    echo "the dialog of $file did not close" >&2
    exit 1
}

dialog_shot 80 200 docs/tessaly-table-sdo.png     # Client SDO table
dialog_shot 258 288 docs/tessaly-mapping-rpdo.png # receive PDO mapping
dialog_shot 80 464 docs/tessaly-update.png        # Update Device (the demo has an Ethernet port)
