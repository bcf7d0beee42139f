#!/usr/bin/env bash
# A desktop of its own for the agent, with nothing of the user's session in it:
# a private session bus, a virtual screen (Xvfb), a tray (trayer, the old
# embedding protocol that Qt's tray icon speaks without any desktop service)
# and a notification daemon (dunst) that also writes every notification it
# shows into a file. Shared by scripts/run.sh and the desktop test.
#
# Source it, then:
#   vdesk_start FOLDER   starts everything; exports DISPLAY and
#                        DBUS_SESSION_BUS_ADDRESS; notifications are appended
#                        to FOLDER/notifications.log (summary line, body
#                        lines, then a line "--")
#   vdesk_stop           ends what vdesk_start started, by process id
#   vdesk_track PID      adds a process of the caller's to be ended first
# Screen size: VDESK_SIZE (default 1280x800).
#
# vdesk_start is vdesk_start_bus, vdesk_start_screen, vdesk_start_tray and
# vdesk_start_notifications, each given FOLDER, in that order; a desktop with
# another tray or a window manager (scripts/real-desktop.sh) takes the pieces
# it shares.

VDESK_PIDS=()

vdesk_track() { VDESK_PIDS+=("$1"); }

vdesk_stop() {
  local i pid
  # One at a time, newest first: the agent ends (and tells the portal) while
  # the portal, the bus and the screen are still there.
  for ((i = ${#VDESK_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${VDESK_PIDS[i]}
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  VDESK_PIDS=()
}

# vdesk_wait_for SECONDS COMMAND...: runs COMMAND every tenth of a second until
# it succeeds; fails once SECONDS have passed, however slow COMMAND is.
vdesk_wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  while true; do
    "$@" >/dev/null 2>&1 && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

vdesk_start() {
  vdesk_start_bus "$1" && vdesk_start_screen "$1" && vdesk_start_tray "$1" && vdesk_start_notifications "$1"
}

vdesk_start_bus() {
  local folder=$1
  mkdir -p "$folder"
  # The session bus: the notification daemon and the agent meet on it.
  vdesk_run_bus "$folder" virtual-desktop --session
}

# Runs a session bus configured by the given options (--session, or
# --config-file=FILE) and exports its address; WHO names the caller in errors.
vdesk_run_bus() {
  local folder=$1 who=$2
  shift 2
  local busfile="$folder/bus-address"
  dbus-daemon "$@" --nofork --nopidfile --print-address=3 3>"$busfile" >/dev/null 2>&1 &
  vdesk_track $!
  vdesk_wait_for 10 test -s "$busfile" || { echo "$who: no session bus" >&2; return 1; }
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$busfile")
  export DBUS_SESSION_BUS_ADDRESS
}

# vdesk_start_private_bus FOLDER WHO [RULE...]: a session bus of its own,
# started on demand by nothing: a program that asks it for a service that is
# not running hears at once that there is none. The RULEs open its default
# policy (the Wayland desktop's <allow user="*"/>); WHO names the caller in
# errors.
vdesk_start_private_bus() {
  local folder=$1 who=$2
  shift 2
  mkdir -p "$folder"
  {
    cat <<'BUS'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
BUS
    echo "  <listen>unix:tmpdir=${TMPDIR:-/tmp}</listen>"
    echo "  <auth>EXTERNAL</auth>"
    echo '  <policy context="default">'
    [ $# -eq 0 ] || printf '    %s\n' "$@"
    cat <<'BUS'
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
BUS
  } >"$folder/bus.conf"
  vdesk_run_bus "$folder" "$who" --config-file="$folder/bus.conf"
}

vdesk_start_screen() {
  local folder=$1
  # The screen, on the first free display number.
  local displayfile="$folder/display"
  Xvfb -displayfd 3 -screen 0 "${VDESK_SIZE:-1280x800}x24" -nolisten tcp -noreset \
    3>"$displayfile" >"$folder/xvfb.log" 2>&1 &
  vdesk_track $!
  vdesk_wait_for 10 test -s "$displayfile" || { echo "virtual-desktop: Xvfb did not start" >&2; return 1; }
  DISPLAY=:$(head -n1 "$displayfile")
  export DISPLAY
  # Grey like a plain desktop, so that windows and balloons stand out.
  xsetroot -solid '#5a6b7c' 2>/dev/null || true
}

vdesk_start_tray() {
  local folder=$1
  # The tray: a panel at the bottom right.
  trayer --edge bottom --align right --widthtype request --height 28 --SetDockType true \
    --transparent false --tint 0xdddddd --expand true >"$folder/trayer.log" 2>&1 &
  vdesk_track $!
  vdesk_wait_for 10 xprop -root _NET_SYSTEM_TRAY_S0 ||
    vdesk_wait_for 10 sh -c 'xwininfo -root -tree | grep -q trayer' ||
    { echo "virtual-desktop: no tray" >&2; return 1; }
}

vdesk_start_notifications() {
  local folder=$1
  # The notification daemon, recording what it shows.
  local recorder="$folder/record-notification.sh"
  cat >"$recorder" <<RECORD
#!/bin/sh
# dunst passes: appname summary body icon urgency
printf '%s\n%s\n--\n' "\$2" "\$3" >> "$folder/notifications.log"
RECORD
  chmod +x "$recorder"
  : >"$folder/notifications.log"
  cat >"$folder/dunstrc" <<CONFIG
[global]
    font = Noto Sans CJK JP 11
    origin = top-right
    offset = 12x12
    width = (200, 380)
    frame_width = 2
    frame_color = "#3b5a7a"
    background = "#fffbe6"
    foreground = "#202020"
    markup = full
    format = "<b>%s</b>\n%b"
    show_indicators = no
[record]
    summary = "*"
    script = $recorder
CONFIG
  dunst -config "$folder/dunstrc" >"$folder/dunst.log" 2>&1 &
  vdesk_track $!
  vdesk_wait_for 10 dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetNameOwner string:org.freedesktop.Notifications ||
    { echo "virtual-desktop: no notification daemon" >&2; return 1; }
}
