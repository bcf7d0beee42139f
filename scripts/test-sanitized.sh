#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# into ./build-asan (or $ASAN_BUILD_DIR) and runs every test there, in the same
# private test session as scripts/test.sh. CI runs it after scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${ASAN_BUILD_DIR:-build-asan}
# Warnings are errors in the normal build only: the sanitizers' instrumentation
# makes the compiler warn about bounds in code that is fine (Qt's own endian
# helpers among them).
generator=()
[ -f "$build_dir/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_SANITIZE=ON -DKORVEL_WERROR=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
session="$PWD/scripts/test-session.sh"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
cd "$build_dir"
# Every report fails the test that caused it; leaks are reported too (the
# browser window's test sets its own options, see tests/web/CMakeLists.txt).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$session" ctest --output-on-failure -j"$(nproc)"
