#!/usr/bin/env bash
# Builds everything and runs all tests headless.
#
#   tools/dev/test.sh              the usual build in ./build
#   tools/dev/test.sh --sanitize   an ASan+UBSan build in ./build-sanitize, then
#                                  all tests under the sanitizers (slow: a full
#                                  extra build; not part of the usual run)
#
# Fuzzing the parsers is tools/dev/fuzz.sh.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing_packages
if [[ "${1:-}" == "--sanitize" ]]; then
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYRELL_SANITIZE=ON
    cmake --build build-sanitize --parallel "$(nproc)"
    cd build-sanitize
    # Qt and the platform libraries keep allocations alive to the end of the
    # program; leak reports from them would drown anything else. Set
    # ASAN_OPTIONS yourself to look for leaks.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    # Sanitized code runs several times slower: the writer's 100,000-row round
    # trip alone outlasts Qt Test's five minutes a function. The bound is only
    # there to end a hang.
    export QTEST_FUNCTION_TIMEOUT="${QTEST_FUNCTION_TIMEOUT:-1800000}"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
    exit
fi
build_all
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
