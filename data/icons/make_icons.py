#!/usr/bin/env python3
"""Draws the configurator's tool-bar pictures as small SVG files.

One style for all: 24 x 24, dark outline, a light fill and one accent
colour per kind of thing (files blue, device green/orange, journals
violet/red). Run it in this folder to write the .svg files again.
"""

INK = "#2b3a4a"
PAPER = "#f4f6f8"
BLUE = "#2f78c4"
GREEN = "#2e9b4f"
ORANGE = "#e07a1f"
VIOLET = "#7a4fc4"
RED = "#d23b3b"
YELLOW = "#f2c230"


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" '
            'fill="none" stroke-linejoin="round" stroke-linecap="round">' + body + '</svg>\n')


def folder(x=0, y=0, s=1.0, colour=YELLOW):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<path d="M2 6.5h6l2 2h11.5v11H2z" fill="{colour}" stroke="{INK}" stroke-width="1.4"/>'
            f'<path d="M2 10h19.5" stroke="{INK}" stroke-width="1.1"/></g>')


def floppy(x=0, y=0, s=1.0, colour=BLUE):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<path d="M3 3h15l3 3v15H3z" fill="{colour}" stroke="{INK}" stroke-width="1.4"/>'
            f'<rect x="7" y="3.7" width="9" height="5.5" fill="{PAPER}" stroke="{INK}" stroke-width="1"/>'
            f'<rect x="6" y="13" width="12" height="7.3" fill="{PAPER}" stroke="{INK}" stroke-width="1"/>'
            f'</g>')


def device(x=0, y=0, s=1.0):
    # The control unit: a box with a row of lamps.
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<rect x="2.5" y="8" width="19" height="12" rx="1.5" fill="#d9dee4" stroke="{INK}" stroke-width="1.4"/>'
            f'<circle cx="7" cy="12.5" r="1.6" fill="{RED}"/>'
            f'<circle cx="11.5" cy="12.5" r="1.6" fill="{GREEN}"/>'
            f'<rect x="6" y="16" width="12" height="1.6" fill="{INK}"/></g>')


def arrow_down(x, y, colour):
    return (f'<path d="M{x} {y}v7m-3.2-3.2 3.2 3.2 3.2-3.2" stroke="{colour}" stroke-width="2.4"/>')


def arrow_up(x, y, colour):
    return (f'<path d="M{x} {y + 7}v-7m-3.2 3.2 3.2-3.2 3.2 3.2" stroke="{colour}" stroke-width="2.4"/>')


def journal(colour, mark=""):
    body = (f'<path d="M4 2.5h12l4 4v15H4z" fill="{PAPER}" stroke="{INK}" stroke-width="1.4"/>'
            f'<path d="M7 8h6M7 11.5h9M7 15h9M7 18.5h6" stroke="{colour}" stroke-width="1.6"/>')
    return body + mark


def badge_arrow(colour):
    return (f'<circle cx="18" cy="18" r="5.2" fill="{colour}" stroke="{INK}" stroke-width="1"/>'
            f'<path d="M18 15v5.5m-2.4-2.4 2.4 2.4 2.4-2.4" stroke="#ffffff" stroke-width="1.7"/>')


def badge_folder():
    return (f'<path d="M12.5 15h3.5l1.3 1.3h5.4v6.2H12.5z" fill="{YELLOW}" stroke="{INK}" stroke-width="1.1"/>')


def badge_floppy():
    return (f'<path d="M13 14h7.5l2 2v6.5H13z" fill="{BLUE}" stroke="{INK}" stroke-width="1.1"/>'
            f'<rect x="15" y="18.4" width="5.5" height="3.4" fill="{PAPER}"/>')


ICONS = {
    "open": folder() + arrow_up(12, 10.5, BLUE),
    "save": floppy(),
    "import": (f'<path d="M4 2.5h12l4 4v15H4z" fill="{PAPER}" stroke="{INK}" stroke-width="1.4"/>'
               f'<path d="M9.5 8 7 10.5 9.5 13M14.5 8 17 10.5 14.5 13" stroke="{BLUE}" stroke-width="1.6"/>'
               + badge_arrow(BLUE)),
    "design-size": (f'<rect x="2.5" y="8" width="19" height="8" fill="{YELLOW}" stroke="{INK}" stroke-width="1.4"/>'
                    f'<path d="M6 8v3.5M9.5 8v2M13 8v3.5M16.5 8v2" stroke="{INK}" stroke-width="1.2"/>'),
    "read-config": device(0, 2) + arrow_down(12, 1.5, GREEN),
    "write-config": device(0, 2) + arrow_up(12, 1.5, ORANGE),
    "read-events": journal(VIOLET) + badge_arrow(GREEN),
    "open-events": journal(VIOLET) + badge_folder(),
    "save-events": journal(VIOLET) + badge_floppy(),
    "read-faults": journal(RED) + badge_arrow(GREEN),
    "open-faults": journal(RED) + badge_folder(),
    "save-faults": journal(RED) + badge_floppy(),
    "connection": (f'<path d="M9 3v5M15 3v5" stroke="{INK}" stroke-width="2"/>'
                   f'<path d="M6 8h12v4a6 6 0 0 1-12 0z" fill="{GREEN}" stroke="{INK}" stroke-width="1.4"/>'
                   f'<path d="M12 18v4" stroke="{INK}" stroke-width="2"/>'),
    "can-addresses": (f'<rect x="2.5" y="3.5" width="19" height="17" fill="{PAPER}" stroke="{INK}" stroke-width="1.4"/>'
                      f'<path d="M2.5 8h19M2.5 12.5h19M2.5 17h19M9 3.5v17" stroke="{INK}" stroke-width="1"/>'
                      f'<path d="M4.5 10.2h2.5M4.5 14.7h2.5M4.5 19h2.5" stroke="{BLUE}" stroke-width="1.6"/>'),
    "blank": "",
    "program": (f'<path d="M12 1.8 21 5v6.5c0 5.3-3.8 9.4-9 10.9-5.2-1.5-9-5.6-9-10.9V5z" '
                f'fill="{BLUE}" stroke="{INK}" stroke-width="1.3"/>'
                f'<path d="M13.3 4.5 7.8 13h3.6l-1.2 6.5 5.8-9h-3.7z" fill="{YELLOW}" stroke="{INK}" stroke-width="0.9"/>'),
}

if __name__ == "__main__":
    for name, body in ICONS.items():
        with open(f"{name}.svg", "w", encoding="utf-8") as out:
            out.write(svg(body))
