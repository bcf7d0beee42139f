#!/usr/bin/env bash
# Runs the Windows tests of ./build-win (or $BUILD_DIR) under Wine:
#   scripts/build-windows.sh && scripts/test-windows.sh [ctest arguments]
# A Wine prefix is made once per folder (WINEPREFIX, default
# build-win/wine-prefix), without the Mono and Gecko installers; the Qt and
# MinGW DLLs come from the Qt for MinGW the build was configured with.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-win}
[ -f "$build_dir/qt-prefix.txt" ] || { echo "test-windows: run scripts/build-windows.sh first" >&2; exit 1; }
qt_prefix=$(cat "$build_dir/qt-prefix.txt")
export WINEPREFIX=${WINEPREFIX:-$PWD/$build_dir/wine-prefix}
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPATH="Z:${qt_prefix//\//\\}\\bin"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "test-windows: making the Wine prefix $WINEPREFIX"
  nice -n 19 wineboot --init >/dev/null 2>&1
  wineserver -w
fi
cd "$build_dir"
status=0
nice -n 19 ctest --output-on-failure "$@" || status=$?
# The tests share one wineserver; it ends by itself a few seconds later.
exit $status
