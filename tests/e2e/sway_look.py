#!/usr/bin/env python3
"""What sway shows of the agent, from its window tree (swaymsg -t get_tree).

  sway_look.py windows
      every window of the agent: "ID X Y W H floating|tiled visible|hidden
      focused|- NAME"
  sway_look.py notes-placed
      exits 0 when the agent's four untitled windows (the notes) are shown,
      floating, inside the workspace (the output less the bar) and apart;
      otherwise prints why and exits 1
  sway_look.py front TITLE
      exits 0 when the agent's window of that title is shown and focused
"""
import json
import subprocess
import sys

CAPTION = "Korvelﾎﾟｯﾌﾟｱｯﾌﾟｴｰｼﾞｪﾝﾄ"


def tree():
    return json.loads(subprocess.run(["swaymsg", "-t", "get_tree"], check=True, capture_output=True,
                                     text=True).stdout)


def windows():
    """(window, workspace rect, floating) of every window of the agent."""
    found = []

    def walk(node, workspace, floating):
        if node.get("type") == "workspace":
            workspace = node["rect"]
        props = node.get("window_properties") or {}
        if node.get("type") in ("con", "floating_con") and props.get("class") == "KorvelPop":
            found.append((node, workspace, floating))
        for child in node.get("nodes", []):
            walk(child, workspace, False)
        for child in node.get("floating_nodes", []):
            walk(child, workspace, True)

    walk(tree(), None, False)
    return found


def describe(node, floating):
    r = node["rect"]
    return "%s %d %d %d %d %s %s %s %s" % (node["id"], r["x"], r["y"], r["width"], r["height"],
                                          "floating" if floating else "tiled",
                                          "visible" if node.get("visible") else "hidden",
                                          "focused" if node.get("focused") else "-", node.get("name"))


def notes_placed():
    notes = [(n, w, f) for n, w, f in windows() if n.get("name") != CAPTION]
    problems = []
    if len(notes) != 4:
        problems.append("%d notes, not 4" % len(notes))
    for node, workspace, floating in notes:
        r = node["rect"]
        if not node.get("visible") or not floating:
            problems.append("%s is not shown floating" % describe(node, floating))
        if workspace and (r["x"] < workspace["x"] or r["y"] < workspace["y"]
                          or r["x"] + r["width"] > workspace["x"] + workspace["width"]
                          or r["y"] + r["height"] > workspace["y"] + workspace["height"]):
            problems.append("%s is outside the workspace %s" % (describe(node, floating), workspace))
    for i, (a, _, _) in enumerate(notes):
        for b, _, _ in notes[i + 1:]:
            ra, rb = a["rect"], b["rect"]
            if ra["x"] < rb["x"] + rb["width"] and rb["x"] < ra["x"] + ra["width"] \
                    and ra["y"] < rb["y"] + rb["height"] and rb["y"] < ra["y"] + ra["height"]:
                problems.append("%s at %d,%d overlaps %s at %d,%d" % (a["id"], ra["x"], ra["y"],
                                                                     b["id"], rb["x"], rb["y"]))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


def front(title):
    return 0 if any(n.get("name") == title and n.get("visible") and n.get("focused")
                    for n, _, _ in windows()) else 1


def main(argv):
    if argv == ["windows"]:
        for node, _, floating in windows():
            print(describe(node, floating))
        return 0
    if argv == ["notes-placed"]:
        return notes_placed()
    if len(argv) == 2 and argv[0] == "front":
        return front(argv[1])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
