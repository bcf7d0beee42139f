#!/usr/bin/env bash
# The agent on a Wayland desktop: sway with swaybar's tray as the
# StatusNotifierItem host, the agent's windows on X11 through Xwayland, and
# the agent started with what sway gives the programs of its session
# (SWAYSOCK, I3SOCK, XDG_CURRENT_DESKTOP=sway). Checked from outside through
# sway's window tree, the X server, the output as sway draws it, and the bus:
#  - the item the bar hosts, with its menu at the bar's first look;
#  - one Activate while news wait shows the four notes, which sway does not
#    manage (it would tile them, or centre them floating): viewable on the X
#    server, in their colours on the output, inside the workspace (the output
#    less the bar) and apart, still so while another application has the focus;
#  - 設定 from the menu brings the settings window to the front; again after
#    another window took the focus it is shown on the workspace, focused or
#    marked urgent: sway's default (focus_on_window_activation urgent) lets no
#    program take the focus back, it marks the window for the user.
# Every failed check is reported; the test fails at the end when one did.
# Usage: sway_e2e.sh <KorvelPop> <portal-sim> <korvel-setting-cipher>
set -euo pipefail
agent_build=$1 sim=$2 cipher=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

# shellcheck source=../../scripts/wayland-desktop.sh
source "$root/scripts/wayland-desktop.sh"
missing=()
for tool in dbus-daemon dbus-monitor gdbus xmessage xdotool xwininfo xprop grim python3; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
mapfile -t -O ${#missing[@]} missing < <(wdesk_missing)
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: not installed: ${missing[*]} (scripts/install-deps.sh installs them)"
  exit 77
fi

# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"
e2e_begin
# The compositor's user (nobody, when root runs the test) reads its settings
# in here.
chmod 711 "$tmp"
# The agent chooses its window system itself, as on a user's Wayland session.
unset QT_QPA_PLATFORM
look() { python3 "$here/desktop_look.py" "$@"; }
sway_look() { python3 "$here/sway_look.py" "$@"; }
caption="Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"
desktop_state() {
  echo "--- the agent's windows in sway (id x y w h floating visible focused urgent name)"
  sway_look windows 2>&1 || true
  echo "--- the workspace (x y w h); the bar: $(swaymsg -t get_bar_config bar-0 2>&1 | grep -o '"position": "[a-z]*"')"
  sway_look workspace 2>&1 || true
  echo "--- notes (id x y w h map-state colour states)"
  sway_look notes 2>&1 || true
  sway_look notes-placed 2>&1 || true
}
# The screen at a failure, as the output shows it.
desktop_shot() { grim "$1"; }

wdesk_start "$tmp/desk" || fail "the Wayland desktop did not start"
# Every notification the agent sends is a balloon of its own here: no
# notification daemon, as on a bare sway.
: >"$tmp/desk/notifications.log"
dbus-monitor --session >"$tmp/bus.log" 2>&1 &
vdesk_track $!
wait_for 10 "dbus-monitor did not start" test -s "$tmp/bus.log"

e2e_start_agent "$agent_build" "$sim" "$cipher" SCHALERM=1 SCHALERMH=00 SCHALERMM=10

# --- The bar hosts the agent's item, with its menu from the first look on.
wait_for 20 "the bar never listed the agent's item" look main-item
read -r item item_path < <(look main-item)
first_look() { look first-menu "$tmp/bus.log" "$item"; }
# swaybar reads the menu when it is opened, not at its first look: its first
# reading of the item's properties is all there is to wait for (and the
# answer to a layout it asked for).
looked() { first_look | grep -qv '(no answer)'; }
vdesk_wait_for 10 looked || true
read -r first_menu first_layout < <(first_look) || true
menu_path=$(gdbus call --session -d "$item" -o "$item_path" -m org.freedesktop.DBus.Properties.Get \
  org.kde.StatusNotifierItem Menu | sed -n "s/.*objectpath '\([^']*\)'.*/\1/p")
first_menu_ok() { [ "$first_menu" = "$menu_path" ] && [ "$menu_path" != /NO_DBUSMENU ] && [ "$first_layout" != "(no answer)" ]; }
expect "at the bar's first look the item's menu was $first_menu $first_layout, not the tray menu $menu_path" first_menu_ok
choose() { # choose LABEL, as a host chooses a menu item
  local id call=(gdbus call --session -d "$item" -o "$menu_path" -m)
  id=$(look menu "$item" "$menu_path" | awk -F'\t' -v label="$1" '$NF == label { print $1; exit }')
  [ -n "$id" ] || fail "no menu item $1"
  "${call[@]}" com.canonical.dbusmenu.AboutToShow -- 0 >/dev/null
  "${call[@]}" com.canonical.dbusmenu.Event -- 0 opened '<int32 0>' 0 >/dev/null
  "${call[@]}" com.canonical.dbusmenu.Event -- "$id" clicked '<int32 0>' 0 >/dev/null
  "${call[@]}" com.canonical.dbusmenu.Event -- 0 closed '<int32 0>' 0 >/dev/null 2>&1 || true
}

# --- News at the login's poll (the calls tell: no notification daemon here);
# one Activate shows the four notes.
wait_for 20 "no poll after the login" has_op Schedule
gdbus call --session -d "$item" -o "$item_path" -m org.kde.StatusNotifierItem.Activate -- 1260 14 >/dev/null
notes_placed() { sway_look notes-placed >/dev/null; }
expect_within 10 "one Activate did not show the four notes in their colours inside the workspace, apart" notes_placed

# --- Another application gets the focus; the notes stay shown.
xmessage -name korvel-other "another application" >/dev/null 2>&1 &
vdesk_track $!
other_shown() { swaymsg -t get_tree | grep -q '"instance": "korvel-other"'; }
wait_for 10 "the other application's window did not appear" other_shown
focus_other() { swaymsg '[instance="korvel-other"] focus' >/dev/null; }
focus_other
expect "while another application has the focus the four notes are not all shown in their colours, inside the workspace, apart" \
  notes_placed

# --- The settings window comes to the front from the menu; after another
# window took the focus, 設定 leaves it where the user finds it again.
settings_front() { sway_look front "$caption"; }
settings_findable() { sway_look findable "$caption"; }
choose "設定(_C)"
expect_within 10 "設定 did not bring the settings window to the front" settings_front
focus_other
lost_focus() { ! settings_findable; }
wait_for 10 "the settings window kept the focus, or was marked urgent, when the other application took it" lost_focus
choose "設定(_C)"
expect_within 10 "設定 did not bring the settings window back, focused or marked urgent" settings_findable

kill -TERM "$agent"
wait_for 15 "the agent did not end after SIGTERM" ended "$agent"
e2e_finish
