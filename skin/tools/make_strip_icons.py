#!/usr/bin/env python3
"""Write the device strip pictures, skin/common/device_ico/<w>_device_<state>.svg.

Each device kind w has one line drawing on a 48 x 48 grid; it is written in
four states: normal (secondary grey), selected (accent), and the same two
with a sync badge in the lower right corner for a device whose lighting
follows the synchronised colour. Run from anywhere; the files are rewritten.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "common", "device_ico")

GREY = "#9aa0a6"
ACCENT = "#00a8ff"
STRIP = "#1b1e24"  # the strip's panel colour, used to cut the badge free

# One drawing per kind word of the strip table; strokes take the state colour.
DRAWINGS = {
    "kb": """
    <rect x="3" y="13" width="42" height="22" rx="3"/>
    <path d="M8 19h2M13 19h2M18 19h2M23 19h2M28 19h2M33 19h2M38 19h2"/>
    <path d="M10 24h2M15 24h2M20 24h2M25 24h2M30 24h2M35 24h2"/>
    <path d="M8 29h2M15 29h18M38 29h2"/>""",
    "ms": """
    <rect x="13" y="5" width="22" height="38" rx="11"/>
    <path d="M24 5v13"/>
    <path d="M13 18c4 2 18 2 22 0"/>
    <path d="M24 9v4" stroke-width="3"/>""",
    "hard_mp": """
    <rect x="3" y="9" width="42" height="30" rx="3"/>
    <rect x="8" y="14" width="32" height="20" rx="1"/>
    <path d="M36 9V5"/>""",
    "soft_mp": """
    <rect x="3" y="9" width="42" height="30" rx="7"/>
    <rect x="7" y="13" width="34" height="22" rx="4" stroke-width="1.5" stroke-dasharray="2 3"/>""",
    "hd": """
    <path d="M10 28v-6a14 14 0 0 1 28 0v6"/>
    <rect x="6" y="26" width="8" height="13" rx="3"/>
    <rect x="34" y="26" width="8" height="13" rx="3"/>
    <path d="M10 39c0 4 4 5 9 5h3"/>""",
    "hub": """
    <rect x="5" y="16" width="38" height="16" rx="3"/>
    <path d="M11 24h4M19 24h4M27 24h4"/>
    <path d="M37 24h.01" stroke-width="3"/>
    <path d="M5 24H2"/>""",
    "unknow": """
    <rect x="11" y="5" width="26" height="38" rx="7"/>
    <path d="M19.5 19.5a4.5 4.5 0 1 1 6.4 4.1c-1.2.6-1.9 1.6-1.9 2.9v1"/>
    <path d="M24 33h.01" stroke-width="3"/>""",
}

# Two arrows chasing each other round a small disc in the lower right corner.
BADGE = """
  <circle cx="38" cy="38" r="9" fill="{colour}" stroke="{strip}" stroke-width="2"/>
  <g fill="none" stroke="{strip}" stroke-width="1.75" stroke-linecap="round" stroke-linejoin="round">
    <path d="M33.8 36.5a4.5 4.5 0 0 1 7.9-1.6"/>
    <path d="M42.2 39.5a4.5 4.5 0 0 1-7.9 1.6"/>
    <path d="M41.9 32.4v2.8h-2.8"/>
    <path d="M34.1 43.6v-2.8h2.8"/>
  </g>"""

TEMPLATE = """<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <title>{title}</title>
  <g fill="none" stroke="{colour}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">{drawing}
  </g>{badge}
</svg>
"""

TITLES = {
    "kb": "Keyboard",
    "ms": "Mouse",
    "hard_mp": "Mouse pad, hard surface",
    "soft_mp": "Mouse pad, cloth surface",
    "hd": "Headset",
    "hub": "Hub",
    "unknow": "Unknown device",
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for word, drawing in DRAWINGS.items():
        for state, colour in (("normal", GREY), ("selected", ACCENT)):
            for synchro in (False, True):
                name = f"{word}_device_{'synchro_' if synchro else ''}{state}.svg"
                badge = BADGE.format(colour=colour, strip=STRIP) if synchro else ""
                title = TITLES[word] + (", synchronised" if synchro else "")
                text = TEMPLATE.format(title=title, colour=colour, drawing=drawing, badge=badge)
                with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
                    f.write(text)


if __name__ == "__main__":
    main()
