#!/usr/bin/env bash
# Runs a cross-built Windows program under wine with a private prefix beside the
# build, the cached Qt's DLLs and plugins found, and wine's own messages off. Made
# once per build folder: the prefix is created by the first call.
#   tools/windows/wine-run.sh PROGRAM.exe [arguments...]
# Environment: TESSALY_WINE_BUILD names the build folder (default: the program's
# folder's parent); WINEPREFIX set by the caller is kept.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
program=$1
build=${TESSALY_WINE_BUILD:-$(cd "$(dirname "$program")/.." && pwd)}
qt=${TESSALY_QT_MINGW:-${XDG_CACHE_HOME:-$HOME/.cache}/tessaly/qt-6.4.2-mingw64}

export WINEDEBUG=-all WINEARCH=win64
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix}
# No downloads of wine's .NET and browser stand-ins, and no dialog asking for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Tests run side by side: one of them creates the prefix while the others wait.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            timeout 300 wineboot --init >/dev/null 2>&1 || true
            timeout 60 wineserver --wait || true
        fi
    ) 9>"$WINEPREFIX.lock"
fi

runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
# Folders given as Z: paths, which wine maps to the Unix root.
windows_path() { echo "Z:${1//\//\\}"; }
export WINEPATH="$(windows_path "$qt/bin");$(windows_path "$runtime");$(windows_path "$pthread")"
export QT_PLUGIN_PATH=$(windows_path "$qt/plugins")
# Qt for Windows sends its messages and Qt Test's report to the debugger when no
# console window is attached, as under wine: to the standard streams instead.
export QT_FORCE_STDERR_LOGGING=1
# The offscreen platform of Qt for Windows looks for fonts in the cached Qt, which has
# none; with the Linux tests' DejaVu fonts the widgets measure as they do there.
export QT_QPA_FONTDIR=${QT_QPA_FONTDIR:-$(windows_path /usr/share/fonts/truetype/dejavu)}
# Wine keeps the Unix QT_ variables from Windows programs (they would be Linux Qt's);
# one named WINEQT_... reaches them as QT_....
for name in $(compgen -e | grep '^QT_'); do
    export "WINE$name=${!name}"
done
exec wine "$@"
