#!/usr/bin/env bash
# Installs what is missing, builds, starts the bundled stand-in portal on this
# machine and then the agent, logged in as the demo user yamada.
#
# The first run writes demo settings (an existing settings file is left
# alone): the stand-in's address, yamada / korvel, log in at start, automatic
# checking every 3 minutes and schedule notices. The stand-in has news at the
# login's own poll and more at every later one.
#
# With a desktop (DISPLAY or WAYLAND_DISPLAY) the agent appears in its tray.
# Without one it runs on a virtual screen with a tray and a notification
# daemon, and screenshots of it at work are saved into a folder named at the
# end. Ctrl+C ends everything this script started.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
scripts/build.sh
build=${BUILD_DIR:-build}
port=${KORVEL_DEMO_PORT:-18642}
url="http://127.0.0.1:$port/korvel"
agent="$build/src/KorvelPop"

# Where the agent will look for its settings: beside itself when that folder
# is writable, else in the user's configuration folder.
ini="$build/src/KorvelPop.ini"
if [ ! -w "$build/src" ]; then
  ini="${XDG_CONFIG_HOME:-$HOME/.config}/KorvelPop/KorvelPop.ini"
fi
if [ ! -e "$ini" ]; then
  # shellcheck source=demo-settings.sh
  source scripts/demo-settings.sh
  demo_settings_write "$ini" "$url" "$build"/tools/setting-cipher/korvel-setting-cipher \
    SCHALERM=1 SCHALERMH=00 SCHALERMM=10
  echo "Demo settings written: $ini"
else
  echo "Settings kept as they are: $ini"
fi

# The browser window's engine refuses to start as root with its sandbox on:
# for this demo only, never in a user's session.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

scenario=tools/portal-sim/demo-scenario.json
echo "Stand-in portal: $url  (users: yamada / korvel, sato / hanako)"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$build"/tools/portal-sim/portal-sim --scenario "$scenario" --port "$port" --quiet &
  sim=$!
  trap 'kill "$sim" 2>/dev/null || true' EXIT
  "$agent"
  exit 0
fi

# No desktop: a virtual one, and screenshots of the agent at work.
# shellcheck source=virtual-desktop.sh
source scripts/virtual-desktop.sh
shots=$(mktemp -d "${TMPDIR:-/tmp}/korvel-demo.XXXXXX")
trap vdesk_stop EXIT
trap 'echo; echo "Stopped."; exit 130' INT TERM HUP
vdesk_start "$shots/desktop"
export QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER

"$build"/tools/portal-sim/portal-sim --scenario "$scenario" --port "$port" --quiet &
vdesk_track $!
vdesk_wait_for 10 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" || { echo "portal-sim did not start" >&2; exit 1; }
"$agent" >"$shots/agent.log" 2>&1 &
agent_pid=$!
vdesk_track "$agent_pid"

shoot() { python3 scripts/xshot.py png "$shots/$1" ${2:+"$2"} && echo "  $1"; }
notified() { grep -qF -- "$1" "$shots/desktop/notifications.log"; }
tray_icon() {
  xwininfo -root -tree | python3 -c '
import re, sys
panel = None
for line in sys.stdin.read().splitlines():
    if "(\"panel\" \"trayer\")" in line:
        panel = len(line) - len(line.lstrip())
        continue
    if panel is not None:
        if len(line) - len(line.lstrip()) <= panel and line.strip():
            break
        m = re.search(r"(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)", line)
        if m and int(m.group(1)) >= 8 and int(m.group(2)) >= 8:
            w, h, x, y = map(int, m.groups())
            print(x + w // 2, y + h // 2)
            sys.exit(0)
sys.exit(1)'
}
step() { echo "$1" >&2; }

echo "Screenshots:"
vdesk_wait_for 20 tray_icon || { step "the icon did not appear in the tray"; exit 1; }
read -r icon_x icon_y < <(tray_icon)
shoot 1-tray.png "$((icon_x - 200)),$((icon_y - 60)),260,90"
# The login's own poll brings news; the login's status balloon follows at
# once and replaces the news balloon, as it does on any desktop.
if vdesk_wait_for 20 notified "ﾁｪｯｸﾓｰﾄﾞ"; then
  sleep 0.7
  shoot 2-login-balloon.png
else
  step "no login balloon (see $shots/agent.log)"
fi
# The news balloon of that poll, brought back from the daemon's history
# beside the login balloon.
if notified "メッセージがあります" && dunstctl history-pop 2>/dev/null; then
  sleep 0.7
  shoot 3-news-balloon.png
else
  step "no news balloon (see $shots/agent.log)"
fi
# A click on the icon opens the notes folded; a double click unfolds one.
xdotool mousemove "$icon_x" "$icon_y" click 1
sleep 1.5
shoot 4-notes-folded.png
xdotool mousemove 60 25 click --repeat 2 --delay 80 1
sleep 1
shoot 5-note-unfolded.png
xdotool mousemove 60 25 click --repeat 2 --delay 80 1
# The settings window, from the tray menu.
xdotool mousemove "$icon_x" "$icon_y" click 3
sleep 0.7
xdotool key c
sleep 1.5
shoot 6-settings-window.png
# Its cancel button (bottom right) closes it and lets the timer run again.
settings=$(xdotool search --onlyvisible --name '^Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ$' | head -n1 || true)
if [ -n "$settings" ]; then
  eval "$(xdotool getwindowgeometry --shell "$settings")"
  xdotool mousemove $((X + WIDTH - 58)) $((Y + HEIGHT - 21)) click 1
fi

echo
echo "Screenshots saved in: $shots"
echo "The agent keeps running on the virtual display (news every 3 minutes); Ctrl+C ends it."
# Each later poll brings news: a picture of each news balloon, until Ctrl+C.
rounds=$(grep -cxF "メッセージがあります" "$shots/desktop/notifications.log" || true)
while kill -0 "$agent_pid" 2>/dev/null; do
  now=$(grep -cxF "メッセージがあります" "$shots/desktop/notifications.log" || true)
  if [ "$now" -gt "$rounds" ]; then
    rounds=$now
    sleep 0.7
    shoot "poll-$rounds-news-balloon.png"
  fi
  sleep 1
done
