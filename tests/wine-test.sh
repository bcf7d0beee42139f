#!/bin/sh
# Runs a Windows Qt Test program: wine-test.sh <emulator> <test.exe> [args...]
# The log goes to a file beside the program (a program without a console
# would send it to OutputDebugString) and is printed afterwards; the exit code
# is the test's. WINEPREFIX and WINEPATH (the Qt and MinGW DLLs) come from the
# caller, scripts/test-windows.sh sets them.
emulator=$1
exe=$2
shift 2
cd "$(dirname "$exe")" || exit 1
log="$(basename "${exe%.exe}").log.txt"
rm -f "$log"
WINEDEBUG=${WINEDEBUG:--all} "$emulator" "./$(basename "$exe")" -o "$log,txt" "$@"
rc=$?
[ -f "$log" ] && cat "$log"
exit $rc
