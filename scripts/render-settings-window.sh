#!/bin/sh
# Renders docs/settings-window.png on the offscreen platform with a Japanese
# font (fonts-noto-cjk).
# Usage: scripts/render-settings-window.sh [build-dir]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
cmake -S "$here" -B "$build" >/dev/null
nice -n 10 cmake --build "$build" --target render_settings_window -j2
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' \
    "$build/tests/settings/render_settings_window" "$here/docs"
