# Shared by the Windows scripts (sourced): the cached Qt, the cross-build folder and
# a private wine set-up. Expects $repo.

# The Qt for Windows that build-qt.sh makes; builds it first when the cache is not
# complete (about 13 minutes on two cores).
windows_qt() {
    bash "$repo/tools/windows/build-qt.sh" | tail -n 1
}

# Configures the cross-build folder (tests included; the scripts build the targets
# they need) against the cached Qt with the toolchain file of this repository.
windows_configure() {
    local qt=$1 build=$2
    bash "$repo/tools/install-packages.sh" g++-mingw-w64-x86-64-posix ninja-build cmake
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$repo/tools/windows/mingw-w64-x86_64.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$repo/tools/windows/wine-run.sh" \
        -DTESSALY_WARNINGS_AS_ERRORS=ON -DTESSALY_HARDENING=OFF -DTESSALY_BUILD_BENCHMARKS=OFF >/dev/null
}

# The DLLs a Windows program needs from Qt and the MinGW runtime, found through its
# imports and those of each DLL found; the system's own DLLs are not in these folders.
windows_dll_folders() {
    local qt=$1
    echo "$qt/bin"
    dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)"
    dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)"
}

windows_copy_dlls() {
    local qt=$1 target=$2
    shift 2
    local folders
    mapfile -t folders < <(windows_dll_folders "$qt")
    local queue=("$@") seen=" "
    while [ ${#queue[@]} -gt 0 ]; do
        local file=${queue[0]}
        queue=("${queue[@]:1}")
        local name
        for name in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            case "$seen" in *" ${name,,} "*) continue ;; esac
            seen+="${name,,} "
            local folder
            for folder in "${folders[@]}"; do
                if [ -f "$folder/$name" ]; then
                    cp "$folder/$name" "$target/"
                    queue+=("$folder/$name")
                    break
                fi
            done
        done
    done
}
