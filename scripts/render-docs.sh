#!/bin/sh
# Renders the pictures in docs/ (tray menu, balloon window, settings window,
# sticky notes) on the offscreen platform with the Japanese fonts of the
# install script; the browser window on a virtual X display, since the web
# engine needs one.
# Usage: scripts/render-docs.sh [build-dir]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
cmake -S "$here" -B "$build" >/dev/null
nice -n 10 cmake --build "$build" --target render_tray_docs render_extras_docs render_settings_window render_notes_docs render_browser_window -j2
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false'
"$build/tests/tray/render_tray_docs" "$here/docs"
"$build/tests/app/render_extras_docs" "$here/docs"
"$build/tests/settings/render_settings_window" "$here/docs"
"$build/tests/notify/render_notes_docs" "$here/docs"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$build/tests/web/render_browser_window" "$here/docs"
