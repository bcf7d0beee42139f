#!/usr/bin/env bash
# A Wayland desktop of its own, nothing of the user's session in it: a private
# session bus, sway on a virtual output (its headless backend, drawn in
# software) with swaybar along the top as the StatusNotifierItem host, and
# Xwayland for X11 clients. sway refuses to run as root: started by root, it
# and its bar run as the user nobody, and root is let in to its X server.
# The desktop test under sway uses it.
#
# Source it, then:
#   wdesk_start FOLDER   starts everything; exports DBUS_SESSION_BUS_ADDRESS,
#                        WAYLAND_DISPLAY (the socket's full path), DISPLAY
#                        (Xwayland) and, as a sway session has them,
#                        SWAYSOCK and I3SOCK (sway's IPC socket, which sway
#                        gives its children under both names),
#                        XDG_SESSION_TYPE=wayland and XDG_CURRENT_DESKTOP=sway
#   vdesk_stop, vdesk_track, vdesk_wait_for as in scripts/virtual-desktop.sh
# Screen size: VDESK_SIZE (default 1280x800).

# shellcheck source=virtual-desktop.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/virtual-desktop.sh"

wdesk_missing() {
  local tool
  for tool in sway swaybar swaymsg Xwayland setpriv xhost; do
    command -v "$tool" >/dev/null || echo "$tool"
  done
}

wdesk_start() {
  local folder=$1
  mkdir -p "$folder"
  # Who runs the compositor, and how a command runs as that user.
  local as_user=()
  if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chmod 755 "$folder"
  fi

  # The bus lets in the compositor's user as well: its bar is the tray host.
  vdesk_start_private_bus "$folder" wayland-desktop '<allow user="*"/>' || return 1

  # The compositor's own runtime folder and settings; it writes the X
  # display it serves into a file once its first client may come.
  local runtime=$folder/wayland-runtime size=${VDESK_SIZE:-1280x800}
  mkdir -m 700 "$runtime"
  mkdir -m 755 "$folder/sway"
  [ ${#as_user[@]} -eq 0 ] || chown nobody:nogroup "$runtime" "$folder/sway"
  cat >"$folder/sway/config" <<SWAY
output HEADLESS-1 resolution $size
xwayland enable
exec sh -c 'echo "\$DISPLAY" > $folder/sway/display.tmp && mv $folder/sway/display.tmp $folder/sway/display'
bar {
    position top
    height 28
    tray_output *
    status_command echo
}
SWAY
  env XDG_RUNTIME_DIR="$runtime" HOME="$folder/sway" XDG_CONFIG_HOME="$folder/sway" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    "${as_user[@]}" sway -c "$folder/sway/config" >"$folder/sway.log" 2>&1 &
  vdesk_track $!
  vdesk_wait_for 10 test -s "$folder/sway/display" ||
    { echo "wayland-desktop: sway did not start" >&2; cat "$folder/sway.log" >&2; return 1; }
  local socket ipc
  socket=$(find "$runtime" -maxdepth 1 -name 'wayland-[0-9]*' -type s | head -n1)
  ipc=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -type s | head -n1)
  [ -n "$socket" ] && [ -n "$ipc" ] || { echo "wayland-desktop: sway made no socket" >&2; return 1; }
  export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc I3SOCK=$ipc XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway
  DISPLAY=$(head -n1 "$folder/sway/display")
  export DISPLAY
  # Xwayland lets in only the compositor's user; the caller is let in too.
  vdesk_wait_for 10 env DISPLAY="$DISPLAY" "${as_user[@]}" xhost "+si:localuser:$(id -un)" ||
    { echo "wayland-desktop: Xwayland did not start" >&2; cat "$folder/sway.log" >&2; return 1; }
  vdesk_wait_for 10 sh -c 'gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
      -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered |
      grep -q true' ||
    { echo "wayland-desktop: the bar's tray did not start" >&2; cat "$folder/sway.log" >&2; return 1; }
}
