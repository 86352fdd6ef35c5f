#!/usr/bin/env python3
"""Draws the program's icons into icons/<id>.png (the ids of app/CommandIds.h):
16x16 tab and row icons, 16x15 tool bar images, the 48x48 program icon.
Needs ImageMagick's convert."""
import os
import subprocess

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")


def grid(header, h=16):
    bottom = h - 3
    return ["-fill", "white", "-stroke", "#404040", "-draw", f"rectangle 1,2 14,{bottom}",
            "-fill", header, "-draw", "rectangle 1,2 14,5",
            "-stroke", "#808080", "-draw", f"line 2,{bottom - 4} 13,{bottom - 4}",
            "-draw", f"line 6,6 6,{bottom - 1}", "-draw", f"line 10,6 10,{bottom - 1}"]


def cylinder(colour, w, h):
    rx, ry, cx = w // 2 - 2, max(h // 8, 1), w // 2
    top, bottom = ry + 1, h - ry - 2
    return ["-fill", colour, "-stroke", "#203060",
            "-draw", f"ellipse {cx},{bottom} {rx},{ry} 0,180",
            "-stroke", "none", "-draw", f"rectangle {cx - rx},{top} {cx + rx},{bottom}",
            "-stroke", "#203060", "-draw", f"line {cx - rx},{top} {cx - rx},{bottom}",
            "-draw", f"line {cx + rx},{top} {cx + rx},{bottom}",
            "-draw", f"ellipse {cx},{top} {rx},{ry} 0,360"]


def paper(fill, stroke, text, colour, size, h=16):
    return ["-fill", fill, "-stroke", stroke, "-draw", f"rectangle 1,1 14,{h - 2}",
            "-font", "DejaVu-Sans-Bold", "-pointsize", str(size), "-fill", colour,
            "-stroke", "none", "-gravity", "center", "-annotate", "+0+0", text,
            "-gravity", "northwest"]


PENCIL = ["-stroke", "#c06000", "-strokewidth", "2", "-draw", "line 9,14 15,8"]
SQL = ("#fffbe8", "#606060", "SQL", "#b03020", 6)
FX = ("#f0e6ff", "#604090", "fx", "#604090", 8)

ICONS = {
    # 16x16 tab and row icons
    203: grid("#4a7fd0"),
    204: paper(*SQL),
    205: grid("#4a7fd0") + PENCIL,
    206: ["-fill", "#e8c020", "-stroke", "#806000", "-draw", "circle 5,8 5,4",
          "-draw", "line 8,8 15,8", "-draw", "line 13,8 13,11", "-draw", "line 11,8 11,10"],
    207: ["-fill", "#7fa8e0", "-stroke", "#304870", "-draw", "rectangle 2,5 13,10"],
    208: grid("#4a7fd0"),
    209: grid("#3aa050"),
    211: paper(*FX),
    212: grid("#3aa050"),
    213: paper(*FX),
    214: grid("#3aa050") + PENCIL,
    215: paper(*FX) + PENCIL,
    # a tab whose query runs: an hourglass
    216: ["-fill", "#f0e0a0", "-stroke", "#705000", "-draw", "polygon 3,2 12,2 8,8",
          "-draw", "polygon 8,8 3,14 12,14", "-draw", "line 2,1 13,1", "-draw", "line 2,15 13,15"],
}

TOOLS = {
    # 16x15 tool bar images
    32836: cylinder("#5b8fd9", 16, 15)
    + ["-stroke", "#e0a000", "-strokewidth", "2", "-fill", "none",
       "-draw", "polyline 11,3 7,8 11,8 8,13"],
    32830: grid("#4a7fd0", 15),
    32839: grid("#3aa050", 15),
    32840: paper(*FX, h=15),
    32831: paper(*SQL, h=15),
    32841: ["-fill", "none", "-stroke", "#2a70c0", "-strokewidth", "2",
            "-draw", "arc 3,2 13,12 200,500",
            "-fill", "#2a70c0", "-strokewidth", "1", "-draw", "polygon 1,4 7,4 4,0"],
    32823: ["-fill", "#2e9b3a", "-stroke", "#1d6a26", "-draw", "polygon 4,2 13,7 4,12"],
    32860: ["-fill", "#d03020", "-stroke", "#801810", "-draw", "rectangle 3,2 12,11"],
    32829: ["-fill", "#2e9b3a", "-stroke", "#1d6a26", "-draw", "polygon 6,2 14,7 6,12",
            "-fill", "#9cc0ee", "-stroke", "#2a70c0", "-draw", "rectangle 1,2 3,12"],
}

PROGRAM = cylinder("#3f7fd6", 48, 48) + [
    "-fill", "white", "-stroke", "#203060", "-draw", "rectangle 20,22 44,42",
    "-fill", "#2e9b3a", "-draw", "rectangle 20,22 44,27",
    "-stroke", "#808080", "-draw", "line 21,34 43,34",
    "-draw", "line 28,28 28,41", "-draw", "line 36,28 36,41"]


def draw(name, size, args):
    subprocess.run(["convert", "-size", size, "xc:none", *args,
                    os.path.join(HERE, f"{name}.png")], check=True)


os.makedirs(HERE, exist_ok=True)
draw(128, "48x48", PROGRAM)
for icon, args in ICONS.items():
    draw(icon, "16x16", args)
for icon, args in TOOLS.items():
    draw(icon, "16x15", args)
