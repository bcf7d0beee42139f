#!/usr/bin/env python3
"""What sway shows of the agent: its managed windows from sway's window tree
(swaymsg), the notes from the X server (Xwayland: they are placed without the
window manager, so sway does not list them) and their colours from the output
as sway draws it (grim).

  sway_look.py windows
      every window of the agent that sway manages: "ID X Y W H
      floating|tiled visible|hidden focused|- urgent|- NAME"
  sway_look.py workspace
      the workspace shown on the output, as "X Y W H": the output less the
      bar, on whichever side the bar is
  sway_look.py notes
      the notes as on the X server, "ID X Y W H MAPSTATE COLOUR STATES", the
      colour as the output shows it, top to bottom
  sway_look.py notes-placed
      exits 0 when the four notes are viewable, in their colours on the output
      (mail, schedule, message, approval, top to bottom), inside the
      workspace and apart; otherwise prints why and exits 1
  sway_look.py front TITLE
      exits 0 when the agent's window of that title is shown and focused
  sway_look.py findable TITLE
      exits 0 when the agent's window of that title is shown on the workspace
      and either focused or marked urgent: sway's default answer to a client
      that asks for the focus (focus_on_window_activation urgent)
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_look  # noqa: E402


def swaymsg(kind):
    return json.loads(subprocess.run(["swaymsg", "-t", kind], check=True, capture_output=True, text=True).stdout)


def windows():
    """(window, floating) of every window of the agent that sway manages."""
    found = []

    def walk(node, floating):
        props = node.get("window_properties") or {}
        if node.get("type") in ("con", "floating_con") and props.get("class") == "KorvelPop":
            found.append((node, floating))
        for child in node.get("nodes", []):
            walk(child, False)
        for child in node.get("floating_nodes", []):
            walk(child, True)

    walk(swaymsg("get_tree"), False)
    return found


def describe(node, floating):
    r = node["rect"]
    return "%s %d %d %d %d %s %s %s %s %s" % (node["id"], r["x"], r["y"], r["width"], r["height"],
                                             "floating" if floating else "tiled",
                                             "visible" if node.get("visible") else "hidden",
                                             "focused" if node.get("focused") else "-",
                                             "urgent" if node.get("urgent") else "-", node.get("name"))


def workspace():
    shown = [w for w in swaymsg("get_workspaces") if w.get("visible")]
    if len(shown) != 1:
        raise SystemExit("%d workspaces shown, not one" % len(shown))
    r = shown[0]["rect"]
    return r["x"], r["y"], r["width"], r["height"]


def grab():
    """The output as sway draws it: (width, height, RGB rows), as xshot.grab."""
    data = subprocess.run(["grim", "-t", "ppm", "-"], check=True, capture_output=True).stdout
    fields, at = [], 0
    while len(fields) < 4:  # P6 WIDTH HEIGHT MAXVAL, then one whitespace byte
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit("grim wrote no 8-bit PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, [data[at + y * width * 3:at + (y + 1) * width * 3] for y in range(height)]


def find(title):
    return [n for n, _ in windows() if n.get("name") == title and n.get("visible")]


def main(argv):
    if argv == ["windows"]:
        for node, floating in windows():
            print(describe(node, floating))
        return 0
    if argv == ["workspace"]:
        print(*workspace())
        return 0
    if argv == ["notes"]:
        for note in desktop_look.notes(grab):
            print(*note)
        return 0
    if argv == ["notes-placed"]:
        return desktop_look.notes_placed(workspace(), grab)
    if len(argv) == 2 and argv[0] == "front":
        return 0 if any(n.get("focused") for n in find(argv[1])) else 1
    if len(argv) == 2 and argv[0] == "findable":
        return 0 if any(n.get("focused") or n.get("urgent") for n in find(argv[1])) else 1
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
