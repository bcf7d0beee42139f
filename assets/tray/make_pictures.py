#!/usr/bin/env python3
"""Writes the tray's pictures as SVG files beside this script.

Every picture is drawn on a 16 x 16 grid (edges on whole or half pixels) so it
reads at 16 x 16 and stays sharp at 32 x 32. Run it again after a change; the
SVG files are kept in the repository so the build needs no Python.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUTLINE = "#1a1a1a"


def svg(body, w=16, h=16, extra=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"{extra}>\n{body}</svg>\n')


def write(folder, index, text):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, f"{index:02d}.svg"), "w", encoding="utf-8") as f:
        f.write(text)


def circle(cx, cy, r, fill, stroke=None, sw=1, opacity=None):
    s = f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{sw}"'
    if opacity is not None:
        s += f' opacity="{opacity}"'
    return s + "/>\n"


def path(d, fill="none", stroke=None, sw=1, extra=""):
    s = f'<path d="{d}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"'
    return s + extra + "/>\n"


def rect(x, y, w, h, fill, stroke=None, sw=1, rx=0):
    s = f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{fill}"'
    if rx:
        s += f' rx="{rx}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{sw}"'
    return s + "/>\n"


# ---------------------------------------------------------------- rocket launch
def rocket(dy):
    """The rocket, its nose at y=1+dy and its tail at y=12+dy."""
    y = dy
    b = ""
    # fins
    b += path(f"M5.5 {9.5+y} L3.5 {12.5+y} L6 {12.5+y} Z M10.5 {9.5+y} L12.5 {12.5+y} L10 {12.5+y} Z",
              fill="#d62828", stroke=OUTLINE)
    # body with nose cone
    b += path(f"M8 {0.5+y} C10 {2.5+y} 10.5 {4.5+y} 10.5 {7+y} L10.5 {12.5+y} L5.5 {12.5+y} L5.5 {7+y} "
              f"C5.5 {4.5+y} 6 {2.5+y} 8 {0.5+y} Z", fill="#f4f4f4", stroke=OUTLINE)
    # nose tip
    b += path(f"M8 {0.5+y} C9.2 {1.7+y} 9.8 {2.7+y} 10.1 {3.8+y} L5.9 {3.8+y} C6.2 {2.7+y} 6.8 {1.7+y} 8 {0.5+y} Z",
              fill="#d62828")
    # window
    b += circle(8, 6.5 + y, 1.3, "#3a86ff", OUTLINE, 0.8)
    return b


def flame(dy, length):
    if length <= 0:
        return ""
    y = 12.5 + dy
    outer = f"M6 {y} L10 {y} L8 {y+length+0.8} Z"
    inner = f"M7 {y} L9 {y} L8 {y+max(1, length-1)} Z"
    return path(outer, fill="#ff8c00") + path(inner, fill="#ffe14d")


def pad():
    return rect(1, 14, 14, 2, "#6c757d") + rect(1, 14, 14, 0.8, "#adb5bd")


def smoke(puffs):
    return "".join(circle(x, y, r, "#d9d9d9", "#8a8a8a", 0.6) for x, y, r in puffs)


NORMAL_FRAMES = [
    # (rocket offset, flame length, smoke puffs)
    (0, 0, []),
    (0, 1, [(6, 13.5, 1.0), (10, 13.5, 1.0)]),
    (0, 2, [(5, 13, 1.5), (11, 13, 1.5)]),
    (-1, 3, [(4, 13, 2.0), (12, 13, 2.0), (8, 14, 1.5)]),
    (-2, 3, [(3.5, 12.5, 2.3), (12.5, 12.5, 2.3), (8, 13.5, 2.0)]),
    (-4, 3, [(3, 12, 2.5), (13, 12, 2.5), (8, 13, 2.5)]),
    (-6, 3, [(3, 12, 2.6), (13, 12, 2.6), (8, 12.5, 2.8), (8, 9.5, 1.4)]),
    (-8, 3, [(2.8, 12, 2.7), (13.2, 12, 2.7), (8, 12.5, 3.0), (8, 8.5, 1.8)]),
    (-11, 3, [(2.8, 12, 2.7), (13.2, 12, 2.7), (8, 12, 3.0), (8, 8, 2.0), (8, 4.8, 1.4)]),
    (-14, 3, [(3, 12.3, 2.6), (13, 12.3, 2.6), (8, 12, 3.0), (8, 8, 2.2), (8, 4.5, 1.8)]),
    (-19, 3, [(3.2, 12.5, 2.5), (12.8, 12.5, 2.5), (8, 12, 2.8), (8, 8, 2.3), (8, 4.2, 2.0), (8, 1.4, 1.4)]),
]


def normal_images():
    for i, (dy, fl, puffs) in enumerate(NORMAL_FRAMES):
        body = pad()
        # the smoke rises behind the rocket, the ground cloud hides the pad
        body += smoke([p for p in puffs if p[1] < 11.5])
        body += flame(dy, fl) + rocket(dy)
        body += smoke([p for p in puffs if p[1] >= 11.5])
        write("normal", i, svg(body, extra=' overflow="hidden"'))


# ------------------------------------------------------------------ alarm flash
def star(cx, cy, r_out, r_in, points, rotation=0.0):
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = rotation + math.pi * k / points - math.pi / 2
        pts.append(f"{cx + r * math.cos(a):.2f} {cy + r * math.sin(a):.2f}")
    return "M" + " L".join(pts) + " Z"


def alarm_images():
    frames = []
    frames.append(circle(8, 8, 1.5, "#e00000"))
    frames.append(circle(8, 8, 3, "#e00000", "#8b0000", 0.8))
    frames.append(path(star(8, 8, 5, 2.5, 8), "#e00000") + circle(8, 8, 2.2, "#ffd60a"))
    frames.append(path(star(8, 8, 6.5, 3.2, 8, 0.2), "#e00000") + path(star(8, 8, 4.2, 2.2, 8), "#ffd60a")
                  + circle(8, 8, 1.4, "#fff6b0"))
    frames.append(path(star(8, 8, 7.8, 4.0, 10), "#e00000") + path(star(8, 8, 5.8, 3.0, 10, 0.3), "#ffd60a")
                  + circle(8, 8, 2.2, "#fff6b0"))
    frames.append(path(star(8, 8, 7.8, 5.0, 12, 0.1), "#ff4d00") + circle(8, 8, 4.5, "#ffd60a")
                  + circle(8, 8, 2.8, "#fff6b0"))
    frames.append(circle(8, 8, 5.2, "none", "#ff4d00", 2.6) + circle(8, 8, 5.2, "none", "#ffd60a", 1.0))
    frames.append(circle(8, 8, 6.0, "none", "#d9480f", 2.2))
    frames.append(circle(8, 8, 6.7, "none", "#8c7b75", 1.8))
    frames.append(circle(8, 8, 7.2, "none", "#b0b0b0", 1.4))
    for i, body in enumerate(frames):
        write("alarm", i, svg(body))


# ------------------------------------------------------------------ menu images
def face(fill, mouth, eye_fill=OUTLINE, stroke=OUTLINE):
    b = circle(8, 8, 7, fill, stroke, 1)
    b += circle(5.7, 6.2, 1.1, eye_fill) + circle(10.3, 6.2, 1.1, eye_fill)
    b += path(mouth, stroke=eye_fill, sw=1.3)
    return b


def menu_images():
    imgs = {}
    # 0 mailbox: a blue box on a post with the red flag up
    imgs[0] = (rect(7, 10, 2, 5.5, "#7f5539", OUTLINE, 0.8)
               + path("M2.5 10.5 L2.5 5.5 C2.5 3 4 1.5 6.5 1.5 L10.5 1.5 C12.5 1.5 13.5 3 13.5 5.5 L13.5 10.5 Z",
                      "#1d4ed8", OUTLINE)
               + path("M2.5 5.5 C2.5 3 4 1.5 6.5 1.5 C8.8 1.5 9.5 3 9.5 5.5 L9.5 10.5 L2.5 10.5 Z", "#3b82f6", OUTLINE)
               + rect(4, 6, 4, 1.2, OUTLINE)
               + rect(11, 2.5, 1.2, 5, OUTLINE) + rect(12, 2.5, 3.3, 2.3, "#e00000", OUTLINE, 0.6))
    # 1 yellow smiling face
    imgs[1] = face("#ffd60a", "M4.8 9.6 Q8 12.8 11.2 9.6")
    # 2 form with a pen
    imgs[2] = (rect(2.5, 1.5, 9, 13, "#ffffff", OUTLINE)
               + "".join(rect(4, y, 6, 1, "#6c757d") for y in (4, 6.5, 9))
               + path("M8 14.5 L8.6 12 L14 6.6 L15.4 8 L10 13.4 Z", "#f59f00", OUTLINE, 0.8)
               + path("M8 14.5 L8.6 12 L10 13.4 Z", "#343a40"))
    # 3 green exit sign: a door with an arrow leaving it
    imgs[3] = (rect(0.5, 1.5, 15, 13, "#2b9348", OUTLINE, 1, 1.5)
               + rect(3, 3.5, 5.5, 9.5, "#ffffff") + rect(4, 4.5, 3.5, 8.5, "#2b9348")
               + path("M8.5 8 L14 8 M11.5 5.5 L14 8 L11.5 10.5", stroke="#ffffff", sw=1.6))
    # 4 speech bubble with a question mark
    imgs[4] = (path("M2 1.5 L14 1.5 Q15 1.5 15 2.5 L15 10.5 Q15 11.5 14 11.5 L7 11.5 L3.5 14.8 L4.5 11.5 L2 11.5 "
                    "Q1 11.5 1 10.5 L1 2.5 Q1 1.5 2 1.5 Z", "#ffffff", OUTLINE)
               + path("M5.8 4.8 Q5.8 3 8 3 Q10.2 3 10.2 4.8 Q10.2 6 8.6 6.6 Q8 6.9 8 8", stroke="#1d4ed8", sw=1.5)
               + circle(8, 9.7, 0.9, "#1d4ed8"))
    # 5 red no-entry sign
    imgs[5] = circle(8, 8, 7, "#e00000", OUTLINE) + rect(3, 6.5, 10, 3, "#ffffff")
    # 6 calendar with a clock
    imgs[6] = (rect(0.5, 2.5, 12, 11, "#ffffff", OUTLINE)
               + rect(1, 3, 11, 2.5, "#e03131")
               + rect(3, 1, 1, 3, OUTLINE) + rect(9, 1, 1, 3, OUTLINE)
               + "".join(rect(x, y, 1.5, 1.5, "#868e96") for x in (2, 5, 8) for y in (7, 10))
               + circle(11.5, 11.5, 4, "#ffffff", OUTLINE)
               + path("M11.5 9.3 L11.5 11.5 L13.3 12.4", stroke=OUTLINE, sw=1.1))
    # 7 clipboard
    imgs[7] = (rect(2, 2, 12, 13.5, "#a47148", OUTLINE, 1, 1)
               + rect(3.5, 4, 9, 10, "#ffffff")
               + rect(5.5, 0.5, 5, 3, "#adb5bd", OUTLINE, 0.8, 0.8)
               + "".join(rect(5, y, 6, 1, "#6c757d") for y in (6.5, 9, 11.5)))
    # 8 bell
    imgs[8] = (path("M8 1.5 C11 1.5 12 4 12 7 L12 10 L14 12.5 L2 12.5 L4 10 L4 7 C4 4 5 1.5 8 1.5 Z",
                    "#fcc419", OUTLINE)
               + path("M5.5 4.5 C5.8 3.5 6.5 3 7.3 2.8", stroke="#fff3bf", sw=1)
               + circle(8, 14, 1.6, "#e67700", OUTLINE, 0.8))
    # 9 open folder
    imgs[9] = (path("M0.5 3.5 L5.5 3.5 L7 5 L13.5 5 L13.5 13.5 L0.5 13.5 Z", "#e9a800", OUTLINE)
               + rect(2.5, 6, 9.5, 4, "#ffffff")
               + path("M0.5 13.5 L3 8 L15.5 8 L13.5 13.5 Z", "#ffd43b", OUTLINE))
    # 10 organiser page: a ring-bound page
    imgs[10] = (rect(3.5, 1.5, 11, 13.5, "#ffffff", OUTLINE)
                + rect(3.5, 1.5, 11, 2.5, "#74c0fc", OUTLINE)
                + "".join(rect(6, y, 6.5, 1, "#868e96") for y in (6, 8.5, 11))
                + "".join(path(f"M1.5 {y} L5 {y}", stroke=OUTLINE, sw=1.4) for y in (3, 6.5, 10, 13.5)))
    # 11 dark sad face
    imgs[11] = face("#495057", "M4.8 11.6 Q8 8.6 11.2 11.6", eye_fill="#f1f3f5", stroke="#212529")
    # 12 person at a desk
    imgs[12] = (circle(6, 3.5, 2.5, "#f1c27d", OUTLINE)
                + path("M2 12 L2 9 Q2 6.5 4.5 6.5 L7.5 6.5 Q10 6.5 10 9 L10 12 Z", "#1971c2", OUTLINE)
                + rect(0.5, 10.5, 15, 2, "#a47148", OUTLINE)
                + rect(2, 12.5, 1.5, 3, "#7f5539") + rect(12.5, 12.5, 1.5, 3, "#7f5539")
                + rect(11, 7, 3.5, 3.5, "#dee2e6", OUTLINE, 0.8))
    # 13 binoculars
    imgs[13] = (rect(6.5, 5, 3, 3, "#343a40", OUTLINE, 0.8)
                + path("M1.5 11 L3 3.5 L6.5 3.5 L7 11 Z", "#495057", OUTLINE)
                + path("M14.5 11 L13 3.5 L9.5 3.5 L9 11 Z", "#495057", OUTLINE)
                + circle(4.2, 11.5, 3, "#74c0fc", OUTLINE) + circle(11.8, 11.5, 3, "#74c0fc", OUTLINE)
                + circle(3.4, 10.7, 0.8, "#e7f5ff") + circle(11, 10.7, 0.8, "#e7f5ff"))
    # 14 globe
    imgs[14] = (circle(8, 8, 7, "#4dabf7", OUTLINE)
                + path("M4 4 Q6 3 7 4.5 Q6.5 6.5 4.5 7 Q3.5 8.5 5 10 Q6 12 4.8 13 Q2 11 1.5 8.5 Q2 5.5 4 4 Z",
                       "#40c057")
                + path("M9.5 2 Q12 2.5 13.5 5 Q12 6 10.5 5.5 Q9 4 9.5 2 Z M10 8.5 Q12.5 8 14 9.5 Q13 12.5 10.5 14 "
                       "Q9.5 11.5 10 8.5 Z", "#40c057")
                + circle(8, 8, 7, "none", OUTLINE))
    for i in range(15):
        write("menu", i, svg(imgs[i]))


# --------------------------------------------------- balloon window's own icons
def balloon_icons():
    info = (circle(8, 8, 7, "#1c7ed6", OUTLINE) + circle(8, 4.6, 1.2, "#ffffff")
            + rect(7, 6.8, 2, 5.7, "#ffffff", rx=0.4))
    question = (circle(8, 8, 7, "#1c7ed6", OUTLINE)
                + path("M5.6 6 Q5.6 3.4 8 3.4 Q10.4 3.4 10.4 5.6 Q10.4 7 9 7.7 Q8 8.2 8 9.6", stroke="#ffffff", sw=1.7)
                + circle(8, 12, 1.1, "#ffffff"))
    warning = (path("M8 1 L15.3 14.5 L0.7 14.5 Z", "#fcc419", OUTLINE)
               + rect(7.1, 5, 1.8, 5.5, OUTLINE, rx=0.4) + circle(8, 12.3, 1.0, OUTLINE))
    error = (circle(8, 8, 7, "#e03131", OUTLINE)
             + path("M5.2 5.2 L10.8 10.8 M10.8 5.2 L5.2 10.8", stroke="#ffffff", sw=2))
    for i, body in enumerate((info, question, warning, error)):
        write("balloon-icons", i, svg(body))


# ---------------------------------------------------------- balloon template
def balloon_template():
    # Only the outline counts: the window takes the shape of everything that is
    # not the green of the top-left pixel. Drawn without antialiasing.
    body = rect(0, 0, 221, 140, "#00a000")
    body += path("M20 3 L201 3 Q218 3 218 20 L218 93 Q218 110 201 110 L197 110 L217 137 L172 110 "
                 "L20 110 Q3 110 3 93 L3 20 Q3 3 20 3 Z", "#ffff99", "#000000", 2)
    text = svg(body, 221, 140, ' preserveAspectRatio="none" shape-rendering="crispEdges"')
    with open(os.path.join(HERE, "balloon.svg"), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    normal_images()
    alarm_images()
    menu_images()
    balloon_icons()
    balloon_template()
