#!/usr/bin/python3
"""Prints the accessible tree of a running application: role, name and
description, one accessible a line, indented by depth.

Usage: accessible_tree.py [APPLICATION_NAME]   (default vesk-configurator)
Needs an accessibility bus (at-spi2-core) and python3-pyatspi.
"""
import sys

import pyatspi


def walk(node, depth, out):
    try:
        role = node.getRoleName()
        name = node.name or ""
        description = node.description or ""
    except Exception:  # an accessible that went away meanwhile
        return
    line = "  " * depth + role
    if name:
        line += f' "{name}"'
    if description:
        line += f" [{description}]"
    out.append(line)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def main():
    wanted = sys.argv[1] if len(sys.argv) > 1 else "vesk-configurator"
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == wanted:
            out = []
            walk(app, 0, out)
            print("\n".join(out))
            return 0
    print(f"{wanted}: not on the accessibility bus", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
