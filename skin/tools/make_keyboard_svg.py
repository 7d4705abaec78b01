#!/usr/bin/env python3
"""Write skin/devices/keyboard.svg, the keyboard seen from above.

Every key is a rounded rect with the id key_N and, inside it, the face that
the page lights, light_N. N is the keyboard's logical key number (the row of
its default key codes): 0 is Esc, 1..12 F1..F12, 21 the grave accent, 108 the
space bar, 120..124 the macro column, and so on; the table below places each
number where that key sits on a full-size board with a numeric pad.

Numbers that name no key on this layout (the ISO and JIS keys 62, 79..83,
100..104 and the reserved numbers 126..169) still get both ids, so that every
number 0..169 resolves, but only as 4 x 4 placeholders along the lower bezel,
with no fill and no stroke; a page can tell them by their size (narrower
than 8 px) and leave them out.

Run from anywhere; the file is rewritten.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "devices", "keyboard.svg")

KEY_COUNT = 170
UNIT = 28            # one key pitch, in px
GAP = 2              # half the space between two keys
LEFT = 28            # left edge of the macro column
TOP = 40             # top edge of the function row
ROW_GAP = 14         # extra space below the function row

# Column starts, in units from LEFT: the macro column, the main block, the
# navigation cluster, the numeric pad.
MACRO, MAIN, NAV, PAD = 0.0, 1.25, 16.5, 19.75

# (key number, legend, x in units, width in units[, height in units]) per row.
ROWS = [
    [  # function row
        (0, "Esc", MAIN + 0, 1),
        (1, "F1", MAIN + 2, 1), (2, "F2", MAIN + 3, 1), (3, "F3", MAIN + 4, 1), (4, "F4", MAIN + 5, 1),
        (5, "F5", MAIN + 6.5, 1), (6, "F6", MAIN + 7.5, 1), (7, "F7", MAIN + 8.5, 1), (8, "F8", MAIN + 9.5, 1),
        (9, "F9", MAIN + 11, 1), (10, "F10", MAIN + 12, 1), (11, "F11", MAIN + 13, 1), (12, "F12", MAIN + 14, 1),
        (13, "PrtSc", NAV + 0, 1), (14, "ScrLk", NAV + 1, 1), (15, "Pause", NAV + 2, 1),
        # the five small keys above the numeric pad
        (16, "", PAD + 0.0, 0.8), (17, "", PAD + 0.8, 0.8), (18, "", PAD + 1.6, 0.8),
        (19, "", PAD + 2.4, 0.8), (20, "", PAD + 3.2, 0.8),
    ],
    [  # number row
        (120, "G1", MACRO, 1),
        (21, "`", MAIN + 0, 1),
        (22, "1", MAIN + 1, 1), (23, "2", MAIN + 2, 1), (24, "3", MAIN + 3, 1), (25, "4", MAIN + 4, 1),
        (26, "5", MAIN + 5, 1), (27, "6", MAIN + 6, 1), (28, "7", MAIN + 7, 1), (29, "8", MAIN + 8, 1),
        (30, "9", MAIN + 9, 1), (31, "0", MAIN + 10, 1), (32, "-", MAIN + 11, 1), (33, "=", MAIN + 12, 1),
        (34, "Backspace", MAIN + 13, 2),
        (35, "Ins", NAV + 0, 1), (36, "Home", NAV + 1, 1), (37, "PgUp", NAV + 2, 1),
        (38, "Num", PAD + 0, 1), (39, "/", PAD + 1, 1), (40, "*", PAD + 2, 1), (41, "-", PAD + 3, 1),
    ],
    [  # top letter row
        (121, "G2", MACRO, 1),
        (42, "Tab", MAIN + 0, 1.5),
        (43, "Q", MAIN + 1.5, 1), (44, "W", MAIN + 2.5, 1), (45, "E", MAIN + 3.5, 1), (46, "R", MAIN + 4.5, 1),
        (47, "T", MAIN + 5.5, 1), (48, "Y", MAIN + 6.5, 1), (49, "U", MAIN + 7.5, 1), (50, "I", MAIN + 8.5, 1),
        (51, "O", MAIN + 9.5, 1), (52, "P", MAIN + 10.5, 1), (53, "[", MAIN + 11.5, 1), (54, "]", MAIN + 12.5, 1),
        (55, "\\", MAIN + 13.5, 1.5),
        (56, "Del", NAV + 0, 1), (57, "End", NAV + 1, 1), (58, "PgDn", NAV + 2, 1),
        (59, "7", PAD + 0, 1), (60, "8", PAD + 1, 1), (61, "9", PAD + 2, 1), (119, "+", PAD + 3, 1, 2),
    ],
    [  # home row
        (122, "G3", MACRO, 1),
        (63, "Caps", MAIN + 0, 1.75),
        (64, "A", MAIN + 1.75, 1), (65, "S", MAIN + 2.75, 1), (66, "D", MAIN + 3.75, 1), (67, "F", MAIN + 4.75, 1),
        (68, "G", MAIN + 5.75, 1), (69, "H", MAIN + 6.75, 1), (70, "J", MAIN + 7.75, 1), (71, "K", MAIN + 8.75, 1),
        (72, "L", MAIN + 9.75, 1), (73, ";", MAIN + 10.75, 1), (74, "'", MAIN + 11.75, 1),
        (75, "Enter", MAIN + 12.75, 2.25),
        (76, "4", PAD + 0, 1), (77, "5", PAD + 1, 1), (78, "6", PAD + 2, 1),
    ],
    [  # bottom letter row
        (123, "G4", MACRO, 1),
        (84, "Shift", MAIN + 0, 2.25),
        (85, "Z", MAIN + 2.25, 1), (86, "X", MAIN + 3.25, 1), (87, "C", MAIN + 4.25, 1), (88, "V", MAIN + 5.25, 1),
        (89, "B", MAIN + 6.25, 1), (90, "N", MAIN + 7.25, 1), (91, "M", MAIN + 8.25, 1), (92, ",", MAIN + 9.25, 1),
        (93, ".", MAIN + 10.25, 1), (94, "/", MAIN + 11.25, 1),
        (95, "Shift", MAIN + 12.25, 2.75),
        (96, "\u2191", NAV + 1, 1),
        (97, "1", PAD + 0, 1), (98, "2", PAD + 1, 1), (99, "3", PAD + 2, 1), (118, "Enter", PAD + 3, 1, 2),
    ],
    [  # space row
        (124, "G5", MACRO, 1),
        (105, "Ctrl", MAIN + 0, 1.25), (106, "Win", MAIN + 1.25, 1.25), (107, "Alt", MAIN + 2.5, 1.25),
        (108, "", MAIN + 3.75, 6.25),
        (109, "Alt", MAIN + 10, 1), (125, "Win", MAIN + 11, 1), (110, "Fn", MAIN + 12, 1),
        (111, "Menu", MAIN + 13, 1), (112, "Ctrl", MAIN + 14, 1),
        (113, "\u2190", NAV + 0, 1), (114, "\u2193", NAV + 1, 1), (115, "\u2192", NAV + 2, 1),
        (116, "0", PAD + 0, 2), (117, ".", PAD + 2, 1),
    ],
]

WIDTH, HEIGHT = 720, 260
CASE = (12, 16, 696, 228)   # x, y, width, height of the case
PLACEHOLDER_Y = 232         # the lower bezel, below the last row
FACE = "#30343c"            # the unlit face of a key; the page paints its LED colour over it


def row_top(r):
    return TOP + r * UNIT + (ROW_GAP if r > 0 else 0)


def num(v):
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return text if text != "-0" else "0"


def key_shapes(n, legend, x, y, w, h):
    """The key cap, its lit face and its legend."""
    out = [
        f'    <rect id="key_{n}" x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}" rx="4"/>',
        f'    <rect id="light_{n}" x="{num(x + 4)}" y="{num(y + 3)}" '
        f'width="{num(w - 8)}" height="{num(h - 9)}" rx="3" fill="{FACE}" stroke="none"/>',
    ]
    if legend:
        size = 7 if len(legend) > 3 else 8
        out.append(f'    <text x="{num(x + w / 2)}" y="{num(y + (h - 9) / 2 + 6)}" font-size="{size}">{legend}</text>')
    return out


def main():
    placed = {}
    caps, legends = [], []
    for r, row in enumerate(ROWS):
        for entry in row:
            n, legend, ux, uw = entry[:4]
            uh = entry[4] if len(entry) > 4 else 1
            assert n not in placed, f"key {n} placed twice"
            x = LEFT + ux * UNIT + GAP
            y = row_top(r) + GAP
            w = uw * UNIT - 2 * GAP
            h = uh * UNIT - 2 * GAP
            placed[n] = (x, y, w, h)
            shapes = key_shapes(n, legend, x, y, w, h)
            caps.extend(shapes[:2])
            legends.extend(shapes[2:])

    # numbers with no key on this layout: small unpainted placeholders
    spare = [n for n in range(KEY_COUNT) if n not in placed]
    placeholders = []
    x = LEFT + 8
    for n in spare:
        placeholders.append(f'    <rect id="key_{n}" x="{x}" y="{PLACEHOLDER_Y}" width="4" height="4"/>')
        placeholders.append(f'    <rect id="light_{n}" x="{x + 1}" y="{PLACEHOLDER_Y + 1}" width="2" height="2"/>')
        x += 6
    assert x < CASE[0] + CASE[2], "placeholders run past the case"

    cx, cy, cw, ch = CASE
    svg = f"""<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" viewBox="0 0 {WIDTH} {HEIGHT}">
  <title>Keyboard, seen from above</title>
  <desc>Written by skin/tools/make_keyboard_svg.py; edit the table there. key_N is the cap of
logical key N and light_N its lit face. Numbers without a key on this layout are 4 x 4
unpainted placeholders on the lower bezel.</desc>
  <defs>
    <linearGradient id="case" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#25282e"/>
      <stop offset="1" stop-color="#1c1f24"/>
    </linearGradient>
  </defs>

  <!-- case -->
  <rect x="{cx}" y="{cy}" width="{cw}" height="{ch}" rx="14" fill="url(#case)" stroke="#5f6368" stroke-width="2"/>
  <rect x="{cx + 6}" y="{cy + 6}" width="{cw - 12}" height="{ch - 12}" rx="10" fill="none" stroke="#2e333d" stroke-width="1"/>

  <!-- keys: cap key_N, lit face light_N -->
  <g fill="#2b2f37" stroke="#4a4f59" stroke-width="1">
{chr(10).join(caps)}
  </g>

  <!-- legends -->
  <g fill="#9aa0a6" font-family="Noto Sans, sans-serif" text-anchor="middle">
{chr(10).join(legends)}
  </g>

  <!-- numbers without a key on this layout -->
  <g fill="none" stroke="none">
{chr(10).join(placeholders)}
  </g>
</svg>
"""
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(svg)


if __name__ == "__main__":
    main()
