#!/usr/bin/python3
"""Prints what the accessibility bus shows of one process, as a screen reader sees it.

One line per object, depth first: window<TAB>role<TAB>name<TAB>text<TAB>states<TAB>extents,
where window is the name of the top-level window the object lies in, states holds "sensitive",
"focused" and "active" when they apply, and extents is x,y,width,height on the screen (of text
fields only, the boxes the tests look at). Prints
nothing when the process is not on the bus (yet).
"""
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def text_of(node):
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            iface = node.get_text_iface()
    except Exception:
        return ""
    if iface is None:
        return ""
    return Atspi.Text.get_text(iface, 0, Atspi.Text.get_character_count(iface))


def extents_of(node):
    try:
        box = node.get_extents(Atspi.CoordType.SCREEN)
    except Exception:
        return ""
    return "%d,%d,%d,%d" % (box.x, box.y, box.width, box.height)


def walk(node, window, lines):
    try:
        role = node.get_role_name()
        name = node.get_name() or ""
    except Exception:
        return
    if window is None and role in ("frame", "dialog", "alert", "window"):
        window = name
    states = node.get_state_set()
    flags = [word for word, state in (("sensitive", Atspi.StateType.SENSITIVE),
                                      ("focused", Atspi.StateType.FOCUSED),
                                      ("active", Atspi.StateType.ACTIVE))
             if states.contains(state)]
    lines.append("\t".join((window or "", role, name, text_of(node), " ".join(flags),
                            extents_of(node) if role == "text" else "")))
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            walk(child, window, lines)


def main():
    pid = int(sys.argv[1])
    desktop = Atspi.get_desktop(0)
    lines = []
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        for child in range(app.get_child_count()):
            walk(app.get_child_at_index(child), None, lines)
    sys.stdout.write("".join(line.replace("\n", " ") + "\n" for line in lines))


if __name__ == "__main__":
    main()
