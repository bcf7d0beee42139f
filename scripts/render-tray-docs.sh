#!/bin/sh
# Renders docs/tray-menu.png and docs/balloon-window.png on the offscreen
# platform with a Japanese font (fonts-noto-cjk).
# Usage: scripts/render-tray-docs.sh [build-dir]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
cmake -S "$here" -B "$build" >/dev/null
nice -n 10 cmake --build "$build" --target render_tray_docs -j2
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' \
    "$build/tests/tray/render_tray_docs" "$here/docs"
