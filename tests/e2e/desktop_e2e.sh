#!/usr/bin/env bash
# The agent as a user meets it: started on a virtual desktop with a settings
# file that logs in at start, against the stand-in portal on 127.0.0.1. Every
# check looks from outside the process: the calls the portal received, the
# notifications the daemon showed, the tray's windows and the screen's pixels.
# Usage: desktop_e2e.sh <KorvelPop> <portal-sim> <korvel-setting-cipher>
set -euo pipefail
agent_build=$1 sim=$2 cipher=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

missing=()
for tool in Xvfb trayer dunst dbus-daemon xdotool xwd xwininfo xprop python3; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: not installed: ${missing[*]} (scripts/install-deps.sh installs them)"
  exit 77
fi

# shellcheck source=../../scripts/virtual-desktop.sh
source "$root/scripts/virtual-desktop.sh"
# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"
e2e_begin

# What settings file $2 changed against $1: "SECTION/KEY: old -> new" for a
# key changed or gone, "+SECTION/KEY=value" for a key added; sorted.
settings_changes() {
  python3 - "$1" "$2" <<'PY'
import sys
def read(path):
    values, section = {}, ""
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if line.startswith("["):
            section = line.strip("[]").upper()
        elif "=" in line:
            key, value = line.split("=", 1)
            values["%s/%s" % (section, key.upper())] = value
    return values
before, after = read(sys.argv[1]), read(sys.argv[2])
for key in sorted(set(before) | set(after)):
    if key not in before:
        print("+%s=%s" % (key, after[key]))
    elif before[key] != after.get(key):
        print("%s: %s -> %s" % (key, before[key], after.get(key)))
PY
}

vdesk_start "$tmp/desk" || fail "the virtual desktop did not start"
e2e_start_agent "$agent_build" "$sim" "$cipher" SCHALERM=1 SCHALERMH=00 SCHALERMM=10
password=$DEMO_PASSWORD

# --- The icon is embedded in the tray.
tray_icon() { # prints "x y" of the centre of the agent's icon inside the panel
  xwininfo -root -tree | python3 -c '
import re, sys
lines = sys.stdin.read().splitlines()
panel = None
for i, line in enumerate(lines):
    if "(\"panel\" \"trayer\")" in line:
        panel = len(line) - len(line.lstrip())
        continue
    if panel is not None:
        indent = len(line) - len(line.lstrip())
        if indent <= panel and line.strip():
            break
        m = re.search(r"(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)", line)
        if m and int(m.group(1)) >= 8 and int(m.group(2)) >= 8:
            w, h, x, y = map(int, m.groups())
            print(x + w // 2, y + h // 2)
            sys.exit(0)
sys.exit(1)'
}
wait_for 20 "the agent's icon never appeared in the tray" tray_icon
read -r icon_x icon_y < <(tray_icon)
echo "tray icon at $icon_x,$icon_y"

# --- Login with the MD5 of the stored password, the presence report, the poll.
wait_for 20 "no poll after the login" has_op Schedule
first_ops=$(operations | head -n 6 | tr '\n' ' ')
[ "$first_ops" = "Login SetLives MailList MsgBoard ApprovalRequest Schedule " ] ||
  fail "calls after the start: $first_ops"
md5=$(printf '%s' "$password" | md5sum | cut -d' ' -f1)
login=$(last_call Login)
grep -qx "Password=$md5" <<<"$login" || fail "Login did not carry the password's MD5: $login"
grep -qx "UserName=yamada" <<<"$login" || fail "Login did not carry the user name: $login"

# --- The status balloon of the login and the news balloon reached the daemon.
wait_for 10 "no news notification" notified "メッセージがあります"
notified "自動ﾁｪｯｸﾓｰﾄﾞ" || fail "no login status notification"
grep -qF "在席中" "$tmp/desk/notifications.log" || fail "the status notification did not say present"
grep -qF "Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ" "$tmp/desk/notifications.log" || fail "notification title"

# --- A second start ends at once and leaves the first alone.
timeout 10 "$tmp/app/KorvelPop" >"$tmp/second.log" 2>&1 || fail "a second start did not end at once with 0 (rc $?)"
kill -0 "$agent" || fail "the first agent ended with the second start"

# --- A click on the icon opens the four notes, stacked at the top left.
xdotool mousemove "$icon_x" "$icon_y" click 1
# Mail fuchsia, schedule aqua, message yellow, approval lime; each note is
# 40 pixels high, 5 apart, from (5, 5). Points on the edge strips that no
# caption text or button reaches.
points="8,7 8,52 8,97 8,142"
expected="ff00ff 00ffff ffff00 00ff00"
notes_shown() { [ "$(python3 "$root/scripts/xshot.py" pixels $points | tr '\n' ' ')" = "$expected " ]; }
vdesk_wait_for 10 notes_shown ||
  fail "the notes did not appear in their colours at the top left (got: $(python3 "$root/scripts/xshot.py" pixels $points | tr '\n' ' '))"

menu_shown() { python3 "$here/desktop_look.py" menu-shown; }
# An item of the tray menu chosen with KEYS (xdotool key names) once the menu
# is shown; a menu that did not open is tried again, each try given a few
# seconds to show its effect through CHECK.
choose_from_tray() { # choose_from_tray KEYS WHAT CHECK...
  local keys=$1 what=$2
  shift 2
  for _ in 1 2 3 4; do
    vdesk_wait_for 5 eval '! menu_shown' || true # the last one has closed
    xdotool mousemove "$icon_x" "$icon_y" click 3
    if vdesk_wait_for 5 menu_shown; then
      # shellcheck disable=SC2086 # one key name per word
      xdotool key --delay 100 $keys
      vdesk_wait_for 8 "$@" && return 0
    fi
    xdotool key Escape Escape
  done
  fail "$what"
}
# The quiet-hours submenu is the fourth item from the bottom of the menu; it
# opens with its first item (30分) current, and KEYS move on from there.
choose_quiet() { # choose_quiet KEYS WHAT CHECK...
  local keys=$1
  shift
  choose_from_tray "Up Up Up Up Right ${keys:+$keys }Return" "$@"
}
news_count() { grep -cxF "メッセージがあります" "$tmp/desk/notifications.log" || true; }
status_count() { grep -cxF "自動ﾁｪｯｸﾓｰﾄﾞ" "$tmp/desk/notifications.log" || true; }
# The height of the tray icon's hint (a tooltip window), while one is shown.
hint_height() {
  local id
  for id in $(xdotool search --onlyvisible --class KorvelPop 2>/dev/null); do
    if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP; then
      xwininfo -id "$id" | sed -n 's/^ *Height: *//p'
      return 0
    fi
  done
  return 1
}
no_hint() { ! hint_height; }
# Rests the pointer on the icon until its hint shows; prints the hint's
# height (one line more, one line higher) and moves the pointer away again.
read_hint() {
  local height
  for _ in 1 2 3 4; do
    xdotool mousemove $((icon_x - 3)) $((icon_y - 3))
    sleep 0.2
    xdotool mousemove "$icon_x" "$icon_y"
    sleep 0.2
    xdotool mousemove $((icon_x + 1)) $((icon_y + 1))
    if vdesk_wait_for 4 hint_height; then
      height=$(hint_height)
      xdotool mousemove 600 300
      vdesk_wait_for 5 no_hint || true
      echo "$height"
      return 0
    fi
  done
  return 1
}

# --- Quiet hours: 30分 from the tray's submenu, a poll while quiet, 再開.
hint_plain=$(read_hint) || fail "the tray icon showed no hint"
news_before=$(news_count)
# The hint gains a line saying until when the notifications are paused.
paused() { [ "$(read_hint)" -gt "$hint_plain" ]; }
choose_quiet "" "30分 did not add the pause to the tray hint" paused
# A poll at once: 保存してﾛｸﾞｲﾝ in the settings window logs in again, and
# the login polls. The stand-in has news at every poll.
settings_window() { xdotool search --onlyvisible --name '^Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ$' | head -n1 | grep .; }
choose_from_tray c "the settings window did not open from the tray menu" settings_window
eval "$(xdotool getwindowgeometry --shell "$(settings_window)")"
polls_before=$(count_of Schedule) status_before=$(status_count)
xdotool mousemove $((X + 59)) $((Y + 435)) click 1 # the first button, bottom left
polled() { [ "$(count_of Schedule)" -gt "$polls_before" ]; }
wait_for 15 "no poll after 保存してﾛｸﾞｲﾝ" polled
# The login's status balloon comes after its poll's announcement.
more_status() { [ "$(status_count)" -gt "$status_before" ]; }
wait_for 10 "no status notification after the login" more_status
[ "$(news_count)" = "$news_before" ] || fail "a news notification came while notifications were paused"
choose_quiet "Down Down Down" "再開 did not sum up the news held meanwhile" \
  notified "一時停止中に 1 件の通知がありました"
[ "$(news_count)" = "$news_before" ] || fail "the news held while paused were announced on their own"

# --- A switch of the submenu (the unread count, next to its last item) is
# stored in [EXTRA]; nothing else in the file changes.
cp "$ini" "$tmp/settings-before-switch.ini"
switch_stored() { grep -qx "UNREAD=1" "$ini"; }
choose_quiet "Up Up" "the unread-count switch was not stored" switch_stored
switched=$(settings_changes "$tmp/settings-before-switch.ini" "$ini")
[ "$switched" = "$(printf '%s\n' "+EXTRA/CALOFFER=0" "+EXTRA/DESKQUIET=0" "+EXTRA/RETASK=0" "+EXTRA/UNREAD=1")" ] ||
  fail "the switch changed the settings file: $switched"

# --- Away through the presence item and the destination dialog.
choose_presence() { # choose_presence WHAT CHECK...
  choose_from_tray b "$@"
}
dialog_window() { xdotool search --onlyvisible --name '^行き先は？$' | head -n1 | grep .; }
choose_presence "the destination dialog did not open from the tray menu" dialog_window
dialog=$(dialog_window)
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool windowfocus --sync "$dialog" || true
destination="Osaka branch 06-1234"
comeback="17:00 back"
# The destination field has the focus when the dialog opens.
xdotool mousemove $((X + 150)) $((Y + 37)) click 1
xdotool key ctrl+a
xdotool type --delay 20 "$destination"
xdotool mousemove $((X + 200)) $((Y + 70)) click 1
xdotool type --delay 20 "$comeback"
status_before=$(status_count)
xdotool key alt+g
wait_for 10 "no NotLives after Go" has_op NotLives
away=$(last_call NotLives)
grep -qxF "Comment=$destination" <<<"$away" || fail "NotLives destination: $away"
grep -qxF "ComeBack=$comeback" <<<"$away" || fail "NotLives return: $away"

# The agent holds still for a while after Go, then shows its status balloon.
wait_for 15 "no status notification after the pause that follows Go" more_status

# --- Back to present, so that the exit reports away once more.
setlives_before=$(count_of SetLives)
more_setlives() { [ "$(count_of SetLives)" -gt "$setlives_before" ]; }
choose_presence "the presence item did not report present again" more_setlives
wait_for 10 "no welcome-back notification" notified "おかえりなさい。在席になりました。"

# --- SIGTERM: the away report, the settings saved, the process ends.
notlives_before=$(count_of NotLives)
kill -TERM "$agent"
wait_for 15 "the agent did not end after SIGTERM" ended "$agent"
[ "$(count_of NotLives)" -gt "$notlives_before" ] || fail "no NotLives at the exit"
farewell=$(last_call NotLives)
grep -qxF "Comment= " <<<"$farewell" && grep -qxF "ComeBack= " <<<"$farewell" || fail "exit NotLives: $farewell"
[ "$(stat -c %a "$ini")" = 600 ] || fail "settings file mode $(stat -c %a "$ini")"
# Keys may have been added (the settings window's, the switch's); none of
# the demo's changed.
changed=$(settings_changes "$tmp/settings-before.ini" "$ini" | grep -v '^+' || true)
[ -z "$changed" ] || fail "the settings changed at the exit: $changed"
echo "PASS"
