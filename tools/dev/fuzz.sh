#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tools/fuzz with clang into ./build-fuzz and
# runs each for a while (default 60 s), one after the other:
#
#   tools/dev/fuzz.sh [SECONDS] [HARNESS...]
#
# Harnesses: fuzz_catalogue_stream (the viewer's parser of the catalogue
# reader's stream), fuzz_autorun (autorun.inf), fuzz_like_pattern (the LIKE
# matcher, checked against a plain reference). Corpora grow in
# build-fuzz/corpus/NAME; a finding is written to build-fuzz/findings/ and the
# script stops with the harness's status. Not part of the usual test run.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing_packages clang
seconds="${1:-60}"
shift || true
harnesses=("$@")
((${#harnesses[@]})) || harnesses=(fuzz_catalogue_stream fuzz_autorun fuzz_like_pattern)

cmake -S tools/fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz --parallel "$(nproc)"

seed() { # seed NAME FILE printf-format...
    mkdir -p "build-fuzz/corpus/$1"
    # shellcheck disable=SC2059
    printf "${@:3}" >"build-fuzz/corpus/$1/$2"
}
# printf formats: "%%" is one "%". A stream with one missing table and one table of an integer and a text column.
seed fuzz_catalogue_stream missing 'SKYCAT1\nT\010\000DocumentMZ'
seed fuzz_catalogue_stream rows 'SKYCAT1\nT\001\000XC\002\000\002\000ID\001\004\001\000T\003\012\002\000\000\000R\001\007\000\000\000\001\004\000\000\000a\000b\000R\000\000E\002\000\000\000Z'
seed fuzz_autorun release '[Release]\r\nDate=16 MAY 2024\r\n[Options]\r\nAllowRightImageEnlarge=0x1\r\n'
seed fuzz_autorun cp1252 '[ Release ]\nDate="a \226 b"\n[Options\nx=1\032'
seed fuzz_like_pattern simple 'a%%b_c\000AxxBycxBzc'
seed fuzz_like_pattern percents '%%%%_%%\000ab'

mkdir -p build-fuzz/findings
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
for h in "${harnesses[@]}"; do
    echo "== $h, ${seconds} s"
    status=0
    "build-fuzz/$h" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="build-fuzz/findings/$h-" -print_final_stats=1 "build-fuzz/corpus/$h" \
        >"build-fuzz/$h.log" 2>&1 || status=$?
    grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb|SUMMARY|==[0-9]+==ERROR)' \
        "build-fuzz/$h.log" || true
    ((status == 0)) || { echo "$h: finding (status $status), see build-fuzz/$h.log and build-fuzz/findings/"; exit "$status"; }
done
