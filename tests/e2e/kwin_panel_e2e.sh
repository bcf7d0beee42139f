#!/usr/bin/env bash
# The agent on a desktop with a real window manager (KWin) and a real panel
# along the top (an Xfce panel whose notification area is the
# StatusNotifierItem host), checked from outside the process as the panel,
# the window manager and the user see it:
#  - the item the panel hosts: its menu at the panel's first look; Activate,
#    a double click and the menu's items as the panel sends them;
#  - the four notes inside the work area the panel leaves, apart from each
#    other, still shown while another application is active;
#  - the settings window as an ordinary window that the task bar lists and
#    that 設定 brings back to the front.
# Every failed check is reported with what the window manager knew at that
# moment; the test fails at the end when one did.
# Usage: kwin_panel_e2e.sh <KorvelPop> <portal-sim> <korvel-setting-cipher>
set -euo pipefail
agent_build=$1 sim=$2 cipher=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

# shellcheck source=../../scripts/real-desktop.sh
source "$root/scripts/real-desktop.sh"
missing=()
for tool in Xvfb dunst dbus-daemon dbus-monitor gdbus xdotool xwd xwininfo xprop xmessage python3; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
mapfile -t -O ${#missing[@]} missing < <(rdesk_missing)
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: not installed: ${missing[*]} (scripts/install-deps.sh installs them)"
  exit 77
fi

# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"
e2e_begin
look() { python3 "$here/desktop_look.py" "$@"; }
caption="Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"

# --- Windows as the window manager sees them.
hex() { printf '0x%x' "$1"; }
active_is() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" = "$(hex "$1")" ]; }
listed_by_wm() { xprop -root _NET_CLIENT_LIST | grep -qiw "$(hex "$1")"; }
shown() { xwininfo -id "$1" | grep -q 'Map State: IsViewable' && ! xprop -id "$1" _NET_WM_STATE | grep -q _HIDDEN; }
# Listed for the task bar: in the window manager's list, not skipped.
listed() { listed_by_wm "$1" && ! xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; }
# In front: the active window, or above the other application in the window
# manager's stacking order.
in_front() {
  active_is "$1" && return 0
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/, /\n/g' | python3 -c '
import sys
order = [int(w, 16) for w in sys.stdin.read().split()]
mine, other = int(sys.argv[1]), int(sys.argv[2])
sys.exit(0 if mine in order and other in order and order.index(mine) > order.index(other) else 1)' "$1" "$other"
}
settings_windows() { xdotool search --name "^$caption\$" 2>/dev/null || true; }
settings_window() { settings_windows | head -n1 | grep .; }
settings_up() { local id; id=$(settings_window) && shown "$id" && in_front "$id"; }
notes_shown() { look notes-shown >/dev/null; }
notes_placed() { look notes-placed >/dev/null; }
no_note_shown() { ! look notes | grep -q IsViewable; }
# What the window manager knows: the work area, the windows' list, the active
# window, and each of the agent's windows with its state.
desktop_state() {
  echo "--- desktop"
  xprop -root _NET_WORKAREA _NET_ACTIVE_WINDOW _NET_CLIENT_LIST _NET_CLIENT_LIST_STACKING 2>&1 || true
  echo "--- notes (id x y w h map-state colour states)"
  look notes 2>&1 || true
  look notes-placed 2>&1 || true
  local id
  for id in $(settings_windows); do
    echo "--- settings window $(hex "$id")"
    xwininfo -id "$id" 2>&1 | grep -E 'Absolute|Width|Height|Map State' || true
    xprop -id "$id" _NET_WM_STATE _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR _NET_WM_USER_TIME 2>&1 || true
  done
}

# --- The panel's side of the items: a menu item chosen as the panel chooses
# it (the menu about to show, opened, the item clicked, the menu closed), and
# Activate as it sends it for a click on the icon at the top right.
menu_of() { # menu_of SERVICE PATH: the item's menu path
  gdbus call --session -d "$1" -o "$2" -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Menu |
    sed -n "s/.*objectpath '\([^']*\)'.*/\1/p"
}
choose_in() { # choose_in SERVICE MENU-PATH LABEL
  local service=$1 menu=$2 id
  id=$(look menu "$service" "$menu" | awk -F'\t' -v label="$3" '$NF == label { print $1; exit }')
  [ -n "$id" ] || fail "no menu item $3 in the menu of $service"
  local call=(gdbus call --session -d "$service" -o "$menu" -m)
  "${call[@]}" com.canonical.dbusmenu.AboutToShow -- 0 >/dev/null
  "${call[@]}" com.canonical.dbusmenu.Event -- 0 opened '<int32 0>' 0 >/dev/null
  "${call[@]}" com.canonical.dbusmenu.Event -- "$id" clicked '<int32 0>' 0 >/dev/null
  # An item whose icon the click took away (a note's 通知を閉じる) is gone
  # from the bus before it hears that its menu closed.
  "${call[@]}" com.canonical.dbusmenu.Event -- 0 closed '<int32 0>' 0 >/dev/null 2>&1 || true
}
choose() { choose_in "$item" "$menu_path" "$1"; }
activate() {
  gdbus call --session -d "$item" -o "$item_path" -m org.kde.StatusNotifierItem.Activate -- \
    "$((screen_width - 12))" "$((panel_bottom / 2))" >/dev/null
}
# Each note's own item has the note's menu; 通知を閉じる there closes it.
close_notes() {
  local service path title
  while read -r service path title; do
    [ "$title" = "$caption" ] || choose_in "$service" "$(menu_of "$service" "$path")" "通知を閉じる(_X)"
  done < <(look items)
  wait_for 10 "the notes' own menus did not close them" no_note_shown
}

rdesk_start "$tmp/desk" || fail "the desktop did not start"
read -r _ panel_bottom _ _ < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
screen_width=$(xwininfo -root | sed -n 's/^ *Width: *//p')
echo "the work area starts $panel_bottom pixels from the top"

# Everything said on the bus, to see what the panel got at its first look.
dbus-monitor --session >"$tmp/bus.log" 2>&1 &
vdesk_track $!
wait_for 10 "dbus-monitor did not start" test -s "$tmp/bus.log"

e2e_start_agent "$agent_build" "$sim" "$cipher" SCHALERM=1 SCHALERMH=00 SCHALERMM=10

# --- The panel hosts the agent's item, with its menu from the first look on.
wait_for 20 "the panel never listed the agent's item" look main-item
read -r item item_path < <(look main-item)
echo "the agent's item: $item $item_path"
first_look() { look first-menu "$tmp/bus.log" "$item"; }
looked() { first_look | grep -qv '(no answer)\|(not asked)'; }
vdesk_wait_for 10 looked || true
read -r first_menu first_layout < <(first_look) || true
first_look_ok() { [ "$first_menu" != /NO_DBUSMENU ] && [ "$first_layout" = layout ]; }
expect "at the panel's first look the item's menu was $first_menu, its layout: $first_layout" first_look_ok
menu_path=$(menu_of "$item" "$item_path")
# The top level of the tray menu; the presence item reads either way.
top_menu() { look menu "$item" "$menu_path" | grep -v "$(printf '^[0-9]*\t\t')" | cut -f2; }
expected_menu='^(在席を通知|不在を通知)\(_B\) 伝言板\(_D\) ﾒｰﾙﾁｪｯｸ\(_M\) 承認依頼\(_K\) ｽｹｼﾞｭｰﾙ\(_S\) OutLook連携 取得済み情報\(_I\) 通知を一時停止 設定\(_C\) ﾊﾞｰｼﾞｮﾝ情報\(_V\) 終了\(_X\) $'
menu_complete() { top_menu | tr '\n' ' ' | grep -Eq "$expected_menu"; }
expect "the item's menu at $menu_path: $(top_menu 2>&1 | tr '\n' ' ')" menu_complete

# --- News at the login's poll; one Activate shows the four notes, inside the
# work area and apart.
wait_for 20 "no news notification after the login" notified "メッセージがあります"
activate
expect_within 10 "one Activate while news waited did not show the four notes" notes_shown
expect "the four notes are not inside the work area, apart from each other" notes_placed

# --- The list commands from the panel, with no news waiting: 取得済み情報
# from the menu, and a double click as Xfce and Plasma send it (two Activates).
close_notes
choose "取得済み情報(_I)"
expect_within 10 "取得済み情報 from the panel's menu did not show the four notes" notes_shown
close_notes
activate
activate
expect_within 10 "a double click (two Activates at once) did not show the four notes" notes_shown

# --- Another application gets the focus; the notes stay, on top of it.
xmessage -name korvel-other -geometry 600x400+0+0 "another application" >/dev/null 2>&1 &
vdesk_track $!
other_window() { xdotool search --classname '^korvel-other$' | head -n1 | grep .; }
wait_for 10 "the other application's window did not appear" other_window
other=$(other_window)
# The window manager may hide or show windows a while after the focus moved
# (KWin: the utility windows of inactive applications, after a delay); it
# decides about all of them when it takes on a new utility window, so one
# of the test's own, once listed, shows that the decision has been made.
probe_listed() { local id; id=$(xdotool search --classname '^korvel-probe$' | head -n1) && listed_by_wm "$id"; }
focus_other() {
  timeout 10 xdotool windowactivate --sync "$other" >/dev/null 2>&1 || true
  wait_for 10 "the other application did not become active" active_is "$other"
  python3 "$here/x_utility_window.py" korvel-probe &
  local probe=$!
  vdesk_wait_for 10 probe_listed || fail "the window manager did not take on a new window"
  kill "$probe"
  wait "$probe" 2>/dev/null || true
}
focus_other
expect "while another application is active the four notes are not all shown, inside the work area, apart" \
  notes_placed

# --- The settings window: an ordinary window the task bar lists, brought
# back to the front by 設定 after another window got the focus.
choose "設定(_C)"
wait_for 10 "設定 opened no settings window" settings_window
settings=$(settings_window)
expect_within 10 "the settings window was not shown in front after 設定" settings_up
expect "the task bar does not list the settings window" listed "$settings"
focus_other
expect "with another window active the task bar does not list the settings window" listed "$settings"
choose "設定(_C)"
expect_within 10 "設定 did not bring the settings window back to the front" settings_up

# --- The end, by SIGTERM as a session ends it.
kill -TERM "$agent"
wait_for 15 "the agent did not end after SIGTERM" ended "$agent"

e2e_finish
