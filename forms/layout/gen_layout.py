#!/usr/bin/env python3
"""Writes the description of a window from its .ui form file: the one reader of the layouts,
from which every front end takes its window, so that they all show the same one.

  gen_layout.py FORM.ui OUTPUT.h NAME [--charset CHARSET] [--json OUTPUT.json]

NAME is the window's name in C++ (Form1 gives Form1Control, Form1MenuItem and kForm1Layout).
The header holds, in the types of forms/layout.h: the ids of the window's controls and menu
items (enumerators named as the form file names them, numbered in its order, so that renaming a
control breaks the build of every front end that uses it), and constexpr tables of the window
(class, caption, designed place, client size, the container that holds its controls in the
form file) and of every control (kind, parent, place, size, text, font, alignment, state, tab
order, a text colour that the design fixes, the size of a button's picture) and menu item in
the order of the form file. Texts are written in CHARSET (utf-8 unless given; the Windows programs take cp1252, their ANSI code
page). --json writes the same description as JSON, texts as JSON strings."""

import json
import sys
import xml.etree.ElementTree as ET

CONTAINERS = {"QWidget", "QScrollArea"}  # carry controls, draw nothing of their own


def c_string(text, charset):
    out = []
    for byte in text.encode(charset):
        if byte == 0x5C:
            out.append("\\\\")
        elif byte == 0x22:
            out.append('\\"')
        elif 0x20 <= byte < 0x7F:
            out.append(chr(byte))
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def prop(widget, name):
    for p in widget.findall("property"):
        if p.get("name") == name:
            return p
    return None


def prop_text(widget, name, default=None):
    p = prop(widget, name)
    if p is None:
        return default
    s = p.find("string")
    return s.text or "" if s is not None else default


def prop_value(widget, name, tag, default=None):
    p = prop(widget, name)
    if p is None or p.find(tag) is None:
        return default
    return p.find(tag).text


def design_colour(widget):
    colour = prop_text(widget, "designColour", "")
    if colour not in ("", "black"):
        raise SystemExit(f"gen_layout: no design colour {colour} ({widget.get('name')})")
    return colour


def picture_size(widget):
    """The side of the square picture beside a button's caption (its iconSize), 0 for none."""
    size = prop(widget, "iconSize")
    if size is None:
        return 0
    width, height = int(size.findtext("size/width")), int(size.findtext("size/height"))
    if width != height:
        raise SystemExit(f"gen_layout: the picture of {widget.get('name')} is not square")
    return width


def kind_of(widget):
    cls = widget.get("class")
    if cls in ("QLineEdit", "pavik::TEdit"):
        return "kEdit"
    if cls in ("QPushButton", "pavik::TButton"):
        return "kGlyphButton" if prop(widget, "iconSize") is not None else "kButton"
    if cls in ("QLabel", "pavik::TLabel"):
        return "kImage" if prop(widget, "pixmap") is not None else "kLabel"
    if cls == "QFrame":
        shadow = prop_value(widget, "frameShadow", "enum", "")
        return "kBevel" if shadow.endswith("Sunken") else "kPanel"
    raise SystemExit(f"gen_layout: no control kind for class {cls} ({widget.get('name')})")


def read_window(source):
    """The window of the form file SOURCE as a dict of plain values."""
    root = ET.parse(source).getroot()
    top = root.find("widget")
    tab_stops = [t.text for t in root.findall("tabstops/tabstop")]
    controls = []
    client = [top.get("name")]  # the innermost container that holds the window's own controls

    def walk(widget, parent):
        for child in widget.findall("widget"):
            cls = child.get("class")
            if cls in CONTAINERS:
                if parent < 0:
                    client[0] = child.get("name")
                walk(child, parent)
                continue
            if cls in ("QMenuBar", "QMenu"):
                continue
            index = len(controls)
            rect = prop(child, "geometry").find("rect")
            font = prop(child, "font")
            control_name = child.get("name")
            align = prop_value(child, "alignment", "set", "")
            controls.append({
                "name": control_name,
                "kind": kind_of(child),
                "parent": parent,
                "rect": [int(rect.findtext(k)) for k in ("x", "y", "width", "height")],
                "text": prop_text(child, "text", ""),
                "bold": font is not None and font.findtext("font/bold") == "true",
                "underline": font is not None and font.findtext("font/underline") == "true",
                "centred": "AlignHCenter" in align,
                "enabled": prop_value(child, "enabled", "bool", "true") == "true",
                "auto_size": prop_value(child, "autoSize", "bool", "false") == "true",
                "black": design_colour(child) == "black",
                "tab_order": tab_stops.index(control_name) if control_name in tab_stops else -1,
                "picture_size": picture_size(child),
            })
            walk(child, index)
        # A layout (the Info window's scroll box) holds its widgets in items.
        for child in widget.findall("layout/item/widget"):
            holder = ET.Element("holder")
            holder.append(child)
            walk(holder, parent)

    walk(top, -1)

    actions = {a.get("name"): prop_text(a, "text", "") for a in top.findall("action")}
    menu = []
    bar = top.find("widget[@class='QMenuBar']")
    if bar is not None:
        popups = {m.get("name"): m for m in bar.findall("widget[@class='QMenu']")}
        for entry in bar.findall("addaction"):
            entry_name = entry.get("name")
            if entry_name in popups:
                popup = popups[entry_name]
                menu.append({"name": entry_name, "caption": prop_text(popup, "title", ""),
                             "popup": -1, "opens": True})
                parent_index = len(menu) - 1
                for item in popup.findall("addaction"):
                    menu.append({"name": item.get("name"), "caption": actions[item.get("name")],
                                 "popup": parent_index, "opens": False})
            else:
                menu.append({"name": entry_name, "caption": actions[entry_name], "popup": -1,
                             "opens": False})

    def number(key):
        return int(prop_value(top, key, "number"))

    return {
        "class_name": root.findtext("class"),
        "name": top.get("name"),
        "caption": prop_text(top, "windowTitle", ""),
        "accessible_name": prop_text(top, "accessibleName", ""),
        "client_area": client[0],
        "left": number("designLeft"),
        "top": number("designTop"),
        "client_width": number("clientWidth"),
        "client_height": number("clientHeight"),
        "controls": controls,
        "menu": menu,
    }


def header(window, source, name, charset):
    def text(value):
        return c_string(value, charset)

    lines = [
        f"// Generated by forms/layout/gen_layout.py from {source.split('/')[-1]}: do not edit.",
        "#pragma once",
        "",
        '#include "forms/layout.h"',
        "",
        "namespace pavik {",
        "",
        f"// The controls of {window['name']}, numbered in the order of its layout.",
        f"enum class {name}Control : int {{",
    ]
    lines += [f"  {c['name']}," for c in window["controls"]]
    lines += ["};", ""]
    if window["menu"]:
        lines.append(f"// The items of {window['name']}'s menu, numbered in the order of its layout.")
        lines.append(f"enum class {name}MenuItem : int {{")
        lines += [f"  {item['name']}," for item in window["menu"]]
        lines += ["};", ""]
    lines.append(f"inline constexpr LayoutControl k{name}Controls[] = {{")
    for c in window["controls"]:
        x, y, w, h = c["rect"]
        flags = [f for f, on in (("kBold", c["bold"]), ("kUnderline", c["underline"]),
                                  ("kCentred", c["centred"]), ("kDisabled", not c["enabled"]),
                                  ("kAutoSize", c["auto_size"]),
                                  ("kBlackText", c["black"])) if on]
        flag_text = " | ".join(f"ControlFlag::{f}" for f in flags) or "ControlFlag::kNone"
        lines.append(f'    {{"{c["name"]}", ControlKind::{c["kind"]}, {c["parent"]}, '
                     f'{{{x}, {y}, {w}, {h}}}, {text(c["text"])}, {flag_text}, '
                     f'{c["tab_order"]}, {c["picture_size"]}}},')
    lines.append("};")
    lines.append("")
    if window["menu"]:
        lines.append(f"inline constexpr LayoutMenuItem k{name}Menu[] = {{")
        for item in window["menu"]:
            lines.append(f'    {{"{item["name"]}", {text(item["caption"])}, {item["popup"]}, '
                         f'{"true" if item["opens"] else "false"}}},')
        lines.append("};")
        lines.append("")
    lines.append(f"inline constexpr Layout k{name}Layout = {{")
    lines.append(f'    "{window["class_name"]}", "{window["name"]}", {text(window["caption"])}, '
                 f'"{window["client_area"]}",')
    lines.append(f"    {window['left']}, {window['top']}, "
                 f"{window['client_width']}, {window['client_height']},")
    lines.append(f"    k{name}Controls, {f'k{name}Menu' if window['menu'] else '{}'}}};")
    lines.append("")
    lines.append("}  // namespace pavik")
    return "\n".join(lines) + "\n"


def write_if_changed(output, text):
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    args = sys.argv[1:]
    options = {}
    while len(args) >= 2 and args[-2] in ("--charset", "--json"):
        options[args[-2]] = args[-1]
        args = args[:-2]
    if len(args) != 3:
        raise SystemExit(__doc__)
    source, output, name = args
    window = read_window(source)
    write_if_changed(output, header(window, source, name, options.get("--charset", "utf-8")))
    if "--json" in options:
        write_if_changed(options["--json"], json.dumps(window, indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
