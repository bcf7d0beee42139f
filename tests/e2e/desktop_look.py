#!/usr/bin/env python3
"""What a desktop shows of the agent, read from outside with the desktop's own
tools (gdbus, xprop, xwininfo, xdotool, xwd).

  desktop_look.py main-item
      the agent's main StatusNotifierItem as "SERVICE PATH": the registered
      item whose tooltip title is the agent's caption
  desktop_look.py items
      every registered item as "SERVICE PATH TITLE", the title being the
      first line of its tooltip
  desktop_look.py menu SERVICE PATH
      the item's menu as the host gets it (GetLayout): one line per entry,
      "ID<TAB>LABEL", submenu entries indented by a tab; hidden entries left
      out
  desktop_look.py first-menu MONITOR-LOG SERVICE
      from a dbus-monitor log: the Menu path in the first answer the tray host
      got when it read the item's menu (with all of the item's properties, or
      that one alone), and what the host's first GetLayout on that path came
      back with ("layout" or the error's name)
  desktop_look.py notes
      the sticky notes: one line per window "ID X Y W H MAPSTATE COLOUR
      STATES", top to bottom
  desktop_look.py notes-shown
      exits 0 when four notes are viewable and not hidden
  desktop_look.py menu-shown
      exits 0 when a menu of the agent's is on the screen: a window of its
      directly on the root, viewable, placed without the window manager
      (override-redirect), neither a note nor a hint
  desktop_look.py notes-placed
      exits 0 when four notes are viewable, not hidden, in their colours (mail,
      schedule, message, approval, top to bottom), inside the work area and
      disjoint; otherwise prints why and exits 1
"""
import ast
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import xshot  # noqa: E402

CAPTION = "Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"
WATCHER = ["-d", "org.kde.StatusNotifierWatcher", "-o", "/StatusNotifierWatcher"]
NOTE_SIZE = (150, 40)
NOTE_COLOURS = ["ff00ff", "00ffff", "ffff00", "00ff00"]


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def gvariant(text):
    """A value printed by gdbus, as Python values: the type annotations and the
    variant brackets are dropped outside strings."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c in "'\"":
            j = i + 1
            while text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
            continue
        if c in "<>":
            i += 1
            continue
        m = re.match(r"@[a-z(){}]+\s|(?:uint32|int32|uint64|int64|int16|uint16|byte|objectpath|signature|handle)\s", text[i:])
        if m:
            i += m.end()
            continue
        m = re.match(r"(true|false)\b", text[i:])
        if m:
            out.append("True" if m.group(1) == "true" else "False")
            i += m.end()
            continue
        out.append(c)
        i += 1
    return ast.literal_eval("".join(out))


def get_property(service, path, interface, name):
    return gvariant(run("gdbus", "call", "--session", "-d", service, "-o", path,
                        "-m", "org.freedesktop.DBus.Properties.Get", interface, name))[0]


def registered_items():
    """(service, path, title) of every item the watcher lists and that answers."""
    found = []
    items = get_property(WATCHER[1], WATCHER[3], "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems")
    for item in items:
        service, _, path = item.partition("/")
        path = "/" + path if path else "/StatusNotifierItem"
        try:
            tooltip = get_property(service, path, "org.kde.StatusNotifierItem", "ToolTip")
        except subprocess.CalledProcessError:
            continue  # gone since the watcher listed it
        found.append((service, path, tooltip[2].split("\n")[0]))
    return found


def main_item():
    for service, path, title in registered_items():
        if title == CAPTION:
            print(service, path)
            return 0
    return 1


def items():
    for item in registered_items():
        print(*item)
    return 0


def menu(service, path):
    layout = gvariant(run("gdbus", "call", "--session", "-d", service, "-o", path,
                          "-m", "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "@as []"))[1]

    def walk(node, depth):
        for child in node[2]:
            ident, props, _ = child
            if not props.get("visible", True):
                continue
            label = props.get("label", "-" if props.get("type") == "separator" else "")
            print("%d\t%s%s" % (ident, "\t" * depth, label))
            walk(child, depth + 1)

    walk(layout, 0)
    return 0


def monitor_messages(path):
    """The messages of a dbus-monitor log, as (header fields, body lines)."""
    messages = []
    for line in open(path, encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        m = re.match(r"^(method call|method return|error|signal) (.*)$", line)
        if m:
            fields = dict(re.findall(r"(\w+)=([^ ;]*)", m.group(2)))
            fields["kind"] = m.group(1)
            messages.append((fields, []))
        elif messages:
            messages[-1][1].append(line)
    return messages


def first_menu(log, service):
    messages = monitor_messages(log)

    def answer(call):
        for fields, body in messages:
            if fields.get("reply_serial") == call["serial"] and fields.get("destination") == call["sender"] \
                    and fields["kind"] in ("method return", "error"):
                return fields, body
        return None, None

    def reads_menu(fields, body):
        return fields["kind"] == "method call" and fields.get("destination") == service \
            and fields.get("path") == "/StatusNotifierItem" \
            and (fields.get("member") == "GetAll" or fields.get("member") == "Get" and 'string "Menu"' in body)

    first = next((f for f, body in messages if reads_menu(f, [line.strip() for line in body])), None)
    if not first:
        print("no host read the item's menu")
        return 1
    fields, body = answer(first)
    if not fields or fields["kind"] != "method return":
        print("the item did not answer the host's first read")
        return 1
    text = "\n".join(body)
    pattern = r'string "Menu"\s+variant\s+object path "([^"]*)"' if first["member"] == "GetAll" \
        else r'variant\s+object path "([^"]*)"'
    m = re.search(pattern, text)
    menu_path = m.group(1) if m else "(none)"
    layout = next((f for f, _ in messages if f["kind"] == "method call" and f.get("destination") == service
                   and f.get("member") == "GetLayout" and f.get("path") == menu_path
                   and f.get("sender") == first["sender"]), None)
    result = "(not asked)"
    if layout:
        fields, _ = answer(layout)
        result = "(no answer)" if not fields else "layout" if fields["kind"] == "method return" \
            else fields.get("error_name", "error")
    print(menu_path, result)
    return 0


def workarea():
    values = [int(v) for v in re.findall(r"\d+", run("xprop", "-root", "_NET_WORKAREA").split("=", 1)[1])]
    return values[:4]


def notes(grab=xshot.grab):
    """The notes as [id, x, y, w, h, map state, colour, states], top to bottom;
    the colour read from the screen grab gives (width, height, RGB rows)."""
    ids = subprocess.run(["xdotool", "search", "--class", "KorvelPop"], capture_output=True, text=True).stdout.split()
    found = []
    for ident in ids:
        info = run("xwininfo", "-id", ident)
        geometry = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
        size = (geometry["Width"], geometry["Height"])
        if size != NOTE_SIZE:
            continue
        state = re.search(r"Map State: (\w+)", info).group(1)
        props = run("xprop", "-id", ident, "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE")
        if "_NET_WM_WINDOW_TYPE_TOOLTIP" in props or "_NET_WM_WINDOW_TYPE_POPUP_MENU" in props:
            continue
        states = ",".join(s.replace("_NET_WM_STATE_", "") for s in re.findall(r"_NET_WM_STATE_\w+", props)) or "-"
        found.append(["0x%x" % int(ident), geometry["Absolute upper-left X"], geometry["Absolute upper-left Y"],
                      size[0], size[1], state, "", states])
    if found:
        width, height, rows = grab()
        for note in found:
            x, y = note[1] + 3, note[2] + 2
            note[6] = rows[y][x * 3:x * 3 + 3].hex() if 0 <= x < width and 0 <= y < height else "off-screen"
    return sorted(found, key=lambda n: (n[2], n[1]))


def print_notes():
    for note in notes():
        print(*note)
    return 0


def notes_shown():
    shown = [n for n in notes() if n[5] == "IsViewable" and "HIDDEN" not in n[7]]
    return 0 if len(shown) == 4 else 1


def menu_shown():
    tree = run("xwininfo", "-root", "-children")
    for ident, w, h in re.findall(r'^\s+(0x[0-9a-f]+) .*\("KorvelPop" "KorvelPop"\)\s+(\d+)x(\d+)[+-]', tree, re.M):
        if (int(w), int(h)) == NOTE_SIZE:
            continue
        info = run("xwininfo", "-id", ident)
        if "Map State: IsViewable" not in info or "Override Redirect State: yes" not in info:
            continue
        if "_NET_WM_WINDOW_TYPE_TOOLTIP" not in run("xprop", "-id", ident, "_NET_WM_WINDOW_TYPE"):
            return 0
    return 1


def notes_placed(area=None, grab=xshot.grab):
    """Prints why the notes are not as they should be inside the area (x, y, w,
    h; the work area by default) and returns 1, or returns 0."""
    found = notes(grab)
    left, top, width, height = area or workarea()
    problems = []
    if len(found) != 4:
        problems.append("%d notes, not 4" % len(found))
    for ident, x, y, w, h, state, colour, states in found:
        if state != "IsViewable" or "HIDDEN" in states:
            problems.append("%s is not shown (%s, %s)" % (ident, state, states))
        if x < left or y < top or x + w > left + width or y + h > top + height:
            problems.append("%s at %d,%d %dx%d is outside the work area %d,%d %dx%d"
                            % (ident, x, y, w, h, left, top, width, height))
    colours = [n[6] for n in found]
    if colours != NOTE_COLOURS:
        problems.append("colours top to bottom %s, not %s" % (" ".join(colours), " ".join(NOTE_COLOURS)))
    for i, a in enumerate(found):
        for b in found[i + 1:]:
            if a[1] < b[1] + b[3] and b[1] < a[1] + a[3] and a[2] < b[2] + b[4] and b[2] < a[2] + a[4]:
                problems.append("%s at %d,%d overlaps %s at %d,%d" % (a[0], a[1], a[2], b[0], b[1], b[2]))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


def main(argv):
    commands = {
        "main-item": (0, main_item),
        "items": (0, items),
        "menu": (2, menu),
        "first-menu": (2, first_menu),
        "notes": (0, print_notes),
        "notes-shown": (0, notes_shown),
        "menu-shown": (0, menu_shown),
        "notes-placed": (0, notes_placed),
    }
    if not argv or argv[0] not in commands or len(argv) - 1 != commands[argv[0]][0]:
        sys.stderr.write(__doc__)
        return 2
    return commands[argv[0]][1](*argv[1:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
