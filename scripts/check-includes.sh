#!/usr/bin/env bash
# Checks the include table of ARCHITECTURE.md over src/: which folder may
# include which, and which Qt modules and desktop system headers each folder
# may include. The build enforces the same through one library per layer,
# linked with only what it needs; this check also names the offending line.
# Prints every violation; exit 1 if any.
#
#   check-includes.sh [SRC]
# QT_HEADERS names Qt's include folder (one folder per module, one header per
# class: <QtWidgets/QLineEdit> and <QLineEdit> are both Qt Widgets); by
# default qtpaths6 says where it is.
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}

qt=${QT_HEADERS:-}
if [[ -z $qt ]]; then
  for query in "qtpaths6 --query QT_INSTALL_HEADERS" "qmake6 -query QT_INSTALL_HEADERS"; do
    qt=$($query 2>/dev/null) && [[ -d $qt ]] && break
    qt=
  done
fi
if [[ -z $qt || ! -d $qt/QtCore ]]; then
  echo "check-includes: Qt's include folder not found (set QT_HEADERS)" >&2
  exit 2
fi

# "<Class> <Module>" for every class header of every module.
modules=$(mktemp)
trap 'rm -f "$modules"' EXIT
for dir in "$qt"/Qt*/; do
  module=$(basename "$dir")
  find "$dir" -maxdepth 1 -type f -name 'Q*' ! -name '*.h' -printf "%f $module\n"
done >"$modules"

cd "$src"
grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' . | awk -v modules="$modules" '
BEGIN {
  while ((getline entry < modules) > 0) { split(entry, e, " "); moduleOf[e[1]] = e[2] }
  subsystems = "tray settings service presence notify outlook web"
  # Folders each folder may include.
  allowed["platform"] = "platform"
  allowed["platform/sound"] = "platform"
  allowed["core"] = "core platform"
  allowed["desktop"] = "desktop platform"
  allowed["app"] = "app core platform desktop " subsystems
  allowed["web/plugin"] = "web"
  n = split(subsystems, s, " ")
  for (i = 1; i <= n; i++) allowed[s[i]] = s[i] " core platform desktop"
  # These use none of the desktop facilities: they do not link them.
  allowed["service"] = "service core platform"
  allowed["outlook"] = "outlook core platform"
  allowed["web"] = "web core platform"
  # Qt modules each folder may include; "desktop-system" stands for the
  # window system and desktop libraries (X11, XCB, Wayland, GLib/GIO).
  gui = "QtCore QtGui QtWidgets"
  qtAllowed["platform"] = "QtCore"
  qtAllowed["platform/sound"] = "QtCore QtMultimedia"
  qtAllowed["core"] = "QtCore"
  qtAllowed["desktop"] = gui " QtDBus desktop-system"
  for (i = 1; i <= n; i++) qtAllowed[s[i]] = gui
  qtAllowed["tray"] = gui " QtSvg"
  qtAllowed["service"] = gui " QtNetwork"
  qtAllowed["outlook"] = "QtCore"
  qtAllowed["app"] = gui " QtDBus"
  qtAllowed["web/plugin"] = gui " QtWebEngineCore QtWebEngineWidgets"
  bad = 0
}
{
  # ./<folder>/<file>:<line>:#include "<target>" (or <target>)
  file = $0; sub(/^\.\//, "", file); sub(/:.*/, "", file)
  folder = file; sub(/\/.*/, "", folder)
  if (file ~ /^web\/plugin\//) folder = "web/plugin"
  if (file ~ /^platform\/sound\//) folder = "platform/sound"
  if (!(folder in allowed)) next
  line = $0; sub(/^\.\//, "", line)
  directive = $0; sub(/^[^:]*:[^:]*:/, "", directive)
  if (directive ~ /^[[:space:]]*#[[:space:]]*include[[:space:]]*</) {
    target = directive; sub(/^[^<]*</, "", target); sub(/>.*/, "", target)
    module = ""
    if (target ~ /^Qt[A-Za-z0-9]*\//) { module = target; sub(/\/.*/, "", module) }
    else if (target in moduleOf) module = moduleOf[target]
    else if (target ~ /^(X11|xcb|gio|glib|gobject)\// || target ~ /^wayland-/) module = "desktop-system"
    if (module != "" && (" " qtAllowed[folder] " ") !~ (" " module " ")) {
      print line ": " folder "/ may include only: " qtAllowed[folder]; bad = 1
    }
    next
  }
  target = directive; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
  if (target ~ /(^|\/)\.\.\//) {
    print line ": includes by a relative path that leaves its folder"; bad = 1; next
  }
  if (target !~ /\//) next  # a file beside it, or a generated header
  top = target; sub(/\/.*/, "", top)
  if ((" " allowed[folder] " ") !~ (" " top " ")) {
    print line ": " folder "/ may include only: " allowed[folder]; bad = 1
  }
}
END {
  if (!bad) print "includes follow the layer table"
  exit bad
}'
