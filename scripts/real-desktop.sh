#!/usr/bin/env bash
# A desktop of its own with a real window manager and panel, nothing of the
# user's session in it: a private session bus that starts no service on
# demand, a virtual screen (Xvfb), KWin
# with its shipped defaults, an Xfce panel along the top of the screen that
# reserves its strip (a task list and a notification area that hosts both
# StatusNotifierItems and embedded icons) and the recording notification
# daemon of scripts/virtual-desktop.sh. The desktop test under a window
# manager uses it.
#
# Source it, then:
#   rdesk_start FOLDER   starts everything; exports DISPLAY and
#                        DBUS_SESSION_BUS_ADDRESS; notifications as with
#                        vdesk_start; the desktop's own programs keep their
#                        settings in FOLDER, never in the caller's folders
#   vdesk_stop, vdesk_track, vdesk_wait_for as in scripts/virtual-desktop.sh
# Screen size: VDESK_SIZE (default 1280x800). Panel height: RDESK_PANEL
# (default 30 pixels).

# shellcheck source=virtual-desktop.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/virtual-desktop.sh"

# The programs a real desktop needs besides those of the virtual one.
rdesk_missing() {
  local tool
  for tool in kwin_x11 xfce4-panel; do
    command -v "$tool" >/dev/null || echo "$tool"
  done
  [ -x "$(rdesk_xfconfd)" ] || echo xfconfd
}

rdesk_xfconfd() {
  local multiarch
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
  echo "/usr/lib/$multiarch/xfce4/xfconf/xfconfd"
}

rdesk_start() {
  local folder=$1
  mkdir -p "$folder"
  # The desktop's programs are all started here. (KWin alone spends seconds
  # waiting for its shortcut daemon when the bus may start it.)
  vdesk_start_private_bus "$folder" real-desktop || return 1
  vdesk_start_screen "$folder" || return 1
  # The desktop's programs read and write their settings here: an empty
  # folder, so KWin runs on its shipped defaults.
  local config=$folder/config
  mkdir -p "$config" "$folder/cache" "$folder/data"
  local desktop_env=(XDG_CONFIG_HOME="$config" XDG_CACHE_HOME="$folder/cache" XDG_DATA_HOME="$folder/data")

  # KWin without compositing: Xvfb has no GL, and the software path is not
  # what is tested. The window manager is there once it names its check
  # window and has made its own windows' list.
  env "${desktop_env[@]}" KWIN_COMPOSE=N kwin_x11 >"$folder/kwin.log" 2>&1 &
  vdesk_track $!
  vdesk_wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" &&
                           xprop -root _NET_CLIENT_LIST_STACKING | grep -q "(WINDOW)"' ||
    { echo "real-desktop: KWin did not start" >&2; cat "$folder/kwin.log" >&2; return 1; }

  # The panel's settings: one panel at the top, full width, a task list, a
  # spacer and the notification area, read by its settings daemon from this
  # folder.
  local channel=$config/xfce4/xfconf/xfce-perchannel-xml
  mkdir -p "$channel"
  cat >"$channel/xfce4-panel.xml" <<PANEL
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="${RDESK_PANEL:-30}"/>
      <property name="icon-size" type="uint" value="16"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
        <value type="int" value="3"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist"/>
    <property name="plugin-2" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-3" type="string" value="systray"/>
  </property>
</channel>
PANEL
  env "${desktop_env[@]}" "$(rdesk_xfconfd)" >"$folder/xfconfd.log" 2>&1 &
  vdesk_track $!
  vdesk_wait_for 10 dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetNameOwner string:org.xfce.Xfconf ||
    { echo "real-desktop: the panel's settings daemon did not start" >&2; return 1; }
  env "${desktop_env[@]}" xfce4-panel >"$folder/panel.log" 2>&1 &
  vdesk_track $!
  # Ready when its notification area watches for items with a host
  # registered, and the window manager has taken its strip off the work area.
  vdesk_wait_for 20 sh -c 'gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
      -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered |
      grep -q true && xprop -root _NET_WORKAREA | grep -Eq "= [0-9]+, [1-9][0-9]*,"' ||
    { echo "real-desktop: the panel did not start" >&2; cat "$folder/panel.log" >&2; return 1; }

  vdesk_start_notifications "$folder"
}
