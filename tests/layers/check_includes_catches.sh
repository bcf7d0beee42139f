#!/usr/bin/env bash
# The include check on a small tree: every forbidden include is named, by its
# line, and what the table allows passes.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{core,platform,desktop,tray,service}
printf '#include <QString>\n#include <QLineEdit>\n' >"$tree/core/mask.cpp"
printf '#include <QtDBus/QDBusConnection>\n# include <X11/Xlib.h>\n#include <QTimer>\n' >"$tree/platform/bus.cpp"
printf '#include <QDBusConnection>\n#include <xcb/xcb.h>\n#include "platform/pause.h"\n' >"$tree/desktop/fine.cpp"
printf '#include <QDBusConnection>\n#include <QSvgRenderer>\n#include "desktop/tray_host.h"\n' >"$tree/tray/icon.cpp"
printf '#include "desktop/tray_host.h"\n#include <QSslSocket>\n' >"$tree/service/call.cpp"

status=0
out=$(bash "$check" "$tree") || status=$?
expected='core/mask.cpp:2:#include <QLineEdit>
platform/bus.cpp:1:#include <QtDBus/QDBusConnection>
platform/bus.cpp:2:# include <X11/Xlib.h>
service/call.cpp:1:#include "desktop/tray_host.h"
tray/icon.cpp:1:#include <QDBusConnection>'
got=$(sed 's/: [a-z/]* may include only: .*//' <<<"$out" | sort)
if [[ $status -ne 1 || $got != "$expected" ]]; then
  echo "exit $status, flagged:"
  echo "$out"
  echo "expected exactly:"
  echo "$expected"
  exit 1
fi
echo "forbidden includes named: $(wc -l <<<"$got")"
