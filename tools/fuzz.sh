#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang-14, ASan + UBSan) and runs each in turn for
# the given seconds (default 30), from its seeds (the demo configuration, the golden
# test inputs and the shipped files) and its kept regression inputs. A crash, hang,
# leak or out-of-memory fails the run and leaves the input in build-fuzz/artifacts.
#   tools/fuzz.sh [seconds per harness] [harness...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(fuzz_parse_integer fuzz_language_file fuzz_project_file
    fuzz_mapping_file fuzz_settings_file fuzz_compile fuzz_reply_decoder fuzz_image_dump fuzz_recover fuzz_version_answer fuzz_eds_file fuzz_modbus_request fuzz_gateway_frames)

bash tools/install-packages.sh clang-14 libfuzzer-14-dev
build=build-fuzz
CC=clang-14 CXX=clang++-14 bash tools/configure.sh "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALY_FUZZ=ON \
    -DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target fuzzers --parallel "$(nproc)"

# Seeds are made afresh from the repository's files each run.
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{fuzz_parse_integer,fuzz_language_file,fuzz_project_file,fuzz_mapping_file,fuzz_settings_file,fuzz_compile,fuzz_reply_decoder,fuzz_image_dump,fuzz_recover,fuzz_version_answer,fuzz_eds_file,fuzz_modbus_request,fuzz_gateway_frames}
marker=$'\n--next-file--\n'
n=0
for text in 0 -12 " 42" '$FF' 0x7FFFFFFF 0X80000000 x1F 2147483648 "-2147483648" "12 " "+5"; do
    printf '%s' "$text" >"$seeds/fuzz_parse_integer/$((n++))"
done
cp data/LANGUAGE/*.lng "$seeds/fuzz_language_file/"
cp data/Tessaly.xml "$seeds/fuzz_settings_file/"
cp tests/tessaly/eds/data/*.eds "$seeds/fuzz_eds_file/"
# Files of the sizes that reach the bound on compact arrays and the many-keys cases.
awk 'BEGIN { for (i = 8192; i < 8292; ++i) printf "[%X]\nObjectType=8\nDataType=7\nAccessType=ro\nCompactSubObj=254\n", i }' \
    >"$seeds/fuzz_eds_file/compact-arrays"
awk 'BEGIN { print "[OptionalObjects]"; for (i = 1; i <= 20000; ++i) printf "%d=0x%X\n", i, i }' \
    >"$seeds/fuzz_eds_file/object-list"
awk 'BEGIN { print "[2000]\nParameterName=Keys\nDataType=7"; for (i = 1; i <= 40000; ++i) printf "K%d=1\n", i }' \
    >"$seeds/fuzz_eds_file/many-keys"
printf '%s\r' '123O.K.' >"$seeds/fuzz_reply_decoder/ack"
printf '%0256d00\r' 0 >"$seeds/fuzz_reply_decoder/zeros"
printf '%s\r' "$(printf '%.0sA5' $(seq 128))00" >"$seeds/fuzz_reply_decoder/pattern"
n=0
for answer in 'VER. 2.001' 'VER. 2.002' 'ver. 0.000' $'\r\n  VER. 3.000\r\n' 'VER. 10.01' \
    '<html><body>Not here</body></html>' $'VER. 2.002\r\nNew version available: VER. 9.999'; do
    printf '%s' "$answer" >"$seeds/fuzz_version_answer/$((n++))"
done

# The nine project files in the compile harness's order; an empty part is missing.
files=(ParGen.xml sdo.xml emcydef.xml emcyword.xml rpdodef.xml sdopdo.xml Transmit_Pdo.xml
    Transmit_PDO_Define.xml NodeGuard.xml)
# The project-file harness's first byte chooses the window that loads the file.
declare -A window=([ParGen.xml]=0 [sdo.xml]=1 [rpdodef.xml]=2 [Transmit_Pdo.xml]=3 [emcydef.xml]=4 [NodeGuard.xml]=5)
mappings=("sdopdo.xml rpdodef.xml" "Transmit_PDO_Define.xml Transmit_Pdo.xml" "emcyword.xml emcydef.xml")
for folder in data/PROJECTS/Demo tests/tessaly/output/golden/*/input; do
    name=$(basename "$(dirname "$folder")")-$(basename "$folder")
    {
        for i in "${!files[@]}"; do
            [ "$i" -eq 0 ] || printf '%s' "$marker"
            [ ! -f "$folder/${files[$i]}" ] || cat "$folder/${files[$i]}"
        done
    } >"$seeds/fuzz_compile/$name"
    for file in "${!window[@]}"; do
        [ -f "$folder/$file" ] || continue
        {
            printf "\\x$(printf %02x "${window[$file]}")"
            cat "$folder/$file"
            if [ -f "$folder/ParGen.xml" ] && [ "$file" != ParGen.xml ]; then
                printf '%s' "$marker"
                cat "$folder/ParGen.xml"
            fi
        } >"$seeds/fuzz_project_file/$name-$file"
    done
    # The mapping harness's first byte chooses the editor; its table file follows.
    for i in "${!mappings[@]}"; do
        read -r mapping table <<<"${mappings[$i]}"
        [ -f "$folder/$mapping" ] || [ -f "$folder/$table" ] || continue
        {
            printf "\\x$(printf %02x "$i")"
            [ ! -f "$folder/$mapping" ] || cat "$folder/$mapping"
            printf '%s' "$marker"
            [ ! -f "$folder/$table" ] || cat "$folder/$table"
        } >"$seeds/fuzz_mapping_file/$name-$mapping"
    done
done
for expected in tests/tessaly/output/golden/*/expected; do
    name=$(basename "$(dirname "$expected")")
    { printf '\x00'; cat "$expected/bank.bin"; } >"$seeds/fuzz_image_dump/$name-bank"
    { printf '\x01'; cat "$expected/bank1_ESP32.bin"; } >"$seeds/fuzz_image_dump/$name-bank1"
    { printf '\x02'; cat "$expected/bank2_ESP32.bin"; printf '%s' "$marker"; cat "$expected/bank1_ESP32.bin"; } \
        >"$seeds/fuzz_image_dump/$name-bank2"
    { printf '\x00'; cat "$expected/bank.bin"; } >"$seeds/fuzz_recover/$name-bank"
    { printf '\x01'; cat "$expected/bank1_ESP32.bin"; printf '%s' "$marker"; cat "$expected/bank2_ESP32.bin"; } \
        >"$seeds/fuzz_recover/$name-esp32"
done
# Modbus requests of every function the gateway serves, as one PDU and as a TCP stream.
n=0
for pdu in 03000A0002 04000A0001 06000A1234 10000A00020411112222 8600661234 0100000001; do
    printf "\\x00$(printf '%s' "$pdu" | sed 's/../\\x&/g')" >"$seeds/fuzz_modbus_request/$((n++))"
done
printf '\x01\x00\x01\x00\x00\x00\x06\x01\x03\x00\x0A\x00\x02\x00\x02\x00\x00\x00\x06\x01\x06\x00\x0C\xAB\xCD' \
    >"$seeds/fuzz_modbus_request/tcp"
# A Modbus RTU line (a byte of 0xF8 or above stands for a silence) and a Modbus ASCII line.
printf '\x02\x01\x03\x00\x64\x00\x01\xC5\xD5\xFF\x01\x06\x00\x66\x12\x34\x64\xA2' >"$seeds/fuzz_modbus_request/rtu"
printf '\x03:01030064000197\r\n' >"$seeds/fuzz_modbus_request/ascii"
# An SDO answer, a receive PDO, an emergency and a guarding answer of node 5.
printf '\x05\x85\x08\x43\x64\x60\x00\x01\x02\x03\x04\x01\x85\x08\x01\x02\x03\x04\x05\x06\x07\x08\x00\x85\x08\x10\x23\x03\x0A\x0B\x0C\x0D\x0E\x07\x05\x01\x85' \
    >"$seeds/fuzz_gateway_frames/node5"

declare -A dictionary=([fuzz_parse_integer]=integer [fuzz_language_file]=language [fuzz_project_file]=project
    [fuzz_mapping_file]=project [fuzz_settings_file]=project [fuzz_compile]=project [fuzz_reply_decoder]=reply
    [fuzz_version_answer]=version [fuzz_eds_file]=eds)
mkdir -p "$build/artifacts"
for harness in "${harnesses[@]}"; do
    corpus="$build/corpus/$harness"
    regressions="fuzz/regressions/$harness"
    mkdir -p "$corpus" "$regressions"
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$build/artifacts/$harness-")
    [ -z "${dictionary[$harness]:-}" ] || options+=(-dict="fuzz/dict/${dictionary[$harness]}.dict")
    # Every field of a 30 KiB table image is listed; a few KiB reach the same code
    # many times faster.
    [ "$harness" != fuzz_image_dump ] || options+=(-max_len=8192)
    # Without it the largest seed (130 KB) would cap the inputs, below what many keys
    # or compact arrays need to show a slow or greedy reader.
    [ "$harness" != fuzz_eds_file ] || options+=(-max_len=1048576)
    # The two ESP32 banks and the marker between them.
    [ "$harness" != fuzz_recover ] || options+=(-max_len=32800)
    echo "== $harness: $seconds s"
    log="$build/artifacts/$harness.log"
    # New inputs go into the first folder, which is kept between runs.
    status=0
    # Returning freed memory to the system stalled the sanitizer's allocator for over
    # ten seconds on a busy machine, which libFuzzer reports as a hang.
    ASAN_OPTIONS=detect_leaks=1:allocator_release_to_os_interval_ms=-1 "$build/fuzz/$harness" "${options[@]}" "$corpus" "$seeds/$harness" "$regressions" \
        >"$log" 2>&1 || status=$?
    grep -E '^(stat::|SUMMARY)|ERROR|Done [0-9]+ runs' "$log" || true
    [ "$status" -eq 0 ] || { tail -40 "$log"; echo "$harness failed (status $status); see $build/artifacts"; exit 1; }
done
