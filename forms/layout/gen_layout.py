#!/usr/bin/env python3
"""Writes the Win32 description of a window from its .ui form file, the file that the Qt
program is built from too, so that both front ends show the same window.

  gen_layout.py FORM.ui OUTPUT.h NAME [TEXT=VALUE ...]

NAME is the C++ name of the generated description (kForm1Layout for NAME=Form1). TEXT=VALUE
gives the text of a control whose text the form file leaves to the build (the Info window's
notice and addresses). The header holds constexpr tables of the types in app/win32/shell/layout.h:
the window (class, caption, designed place, client size), every control (kind, parent, place,
size, text, font, alignment, state, tab order) in the order of the form file, and the menu."""

import sys
import xml.etree.ElementTree as ET

CONTAINERS = {"QWidget", "QScrollArea"}  # carry controls, draw nothing of their own


def c_string(text):
    out = []
    for byte in text.encode("cp1252"):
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
    raise SystemExit(f"gen_layout: no Win32 control for class {cls} ({widget.get('name')})")


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    source, output, name = sys.argv[1:4]
    texts = dict(arg.split("=", 1) for arg in sys.argv[4:])
    root = ET.parse(source).getroot()
    top = root.find("widget")
    tab_stops = [t.text for t in root.findall("tabstops/tabstop")]

    controls = []

    def walk(widget, parent):
        for child in widget.findall("widget"):
            cls = child.get("class")
            if cls in CONTAINERS:
                walk(child, parent)
                continue
            if cls in ("QMenuBar", "QMenu"):
                continue
            index = len(controls)
            rect = prop(child, "geometry").find("rect")
            font = prop(child, "font")
            bold = font is not None and font.findtext("font/bold") == "true"
            underline = font is not None and font.findtext("font/underline") == "true"
            control_name = child.get("name")
            align = prop_value(child, "alignment", "set", "")
            controls.append({
                "name": control_name,
                "kind": kind_of(child),
                "parent": parent,
                "rect": [int(rect.findtext(k)) for k in ("x", "y", "width", "height")],
                "text": texts.get(control_name, prop_text(child, "text", "")),
                "bold": bold,
                "underline": underline,
                "centred": "AlignHCenter" in align,
                "enabled": prop_value(child, "enabled", "bool", "true") == "true",
                "auto_size": prop_value(child, "autoSize", "bool", "false") == "true",
                "default": prop_value(child, "default", "bool", "false") == "true",
                "tab": tab_stops.index(control_name) if control_name in tab_stops else -1,
            })
            walk(child, index)
        # A layout (the Info window's scroll box) holds its widgets in items.
        for child in widget.findall("layout/item/widget"):
            holder = ET.Element("holder")
            holder.append(child)
            walk(holder, parent)

    walk(top, -1)
    unknown = set(texts) - {c["name"] for c in controls}
    if unknown:
        raise SystemExit(f"gen_layout: no control named {', '.join(sorted(unknown))}")

    actions = {a.get("name"): prop_text(a, "text", "") for a in top.findall("action")}
    menu = []
    bar = top.find("widget[@class='QMenuBar']")
    if bar is not None:
        popups = {m.get("name"): m for m in bar.findall("widget[@class='QMenu']")}
        for entry in bar.findall("addaction"):
            entry_name = entry.get("name")
            if entry_name in popups:
                popup = popups[entry_name]
                menu.append((entry_name, prop_text(popup, "title", ""), -1, True))
                parent_index = len(menu) - 1
                for item in popup.findall("addaction"):
                    menu.append((item.get("name"), actions[item.get("name")], parent_index, False))
            else:
                menu.append((entry_name, actions[entry_name], -1, False))

    def number(key):
        return int(prop_value(top, key, "number"))

    lines = [
        f"// Generated by forms/layout/gen_layout.py from {source.split('/')[-1]}: do not edit.",
        "#pragma once",
        "",
        '#include "app/win32/shell/layout.h"',
        "",
        "namespace pavik::win32 {",
        "",
        f"inline constexpr LayoutControl k{name}Controls[] = {{",
    ]
    for c in controls:
        x, y, w, h = c["rect"]
        flags = [f for f, on in (("kBold", c["bold"]), ("kUnderline", c["underline"]),
                                  ("kCentred", c["centred"]), ("kDisabled", not c["enabled"]),
                                  ("kAutoSize", c["auto_size"]), ("kDefault", c["default"])) if on]
        flag_text = " | ".join(f"ControlFlag::{f}" for f in flags) or "ControlFlag::kNone"
        lines.append(f'    {{"{c["name"]}", ControlKind::{c["kind"]}, {c["parent"]}, '
                     f'{{{x}, {y}, {w}, {h}}}, {c_string(c["text"])}, {flag_text}, {c["tab"]}}},')
    lines.append("};")
    lines.append("")
    if menu:
        lines.append(f"inline constexpr LayoutMenuItem k{name}Menu[] = {{")
        for item_name, caption, parent, popup in menu:
            lines.append(f'    {{"{item_name}", {c_string(caption)}, {parent}, '
                         f'{"true" if popup else "false"}}},')
        lines.append("};")
        lines.append("")
    lines.append(f"inline constexpr Layout k{name}Layout = {{")
    lines.append(f'    "{root.findtext("class")}", "{top.get("name")}", '
                 f'{c_string(prop_text(top, "windowTitle", ""))},')
    lines.append(f"    {number('designLeft')}, {number('designTop')}, "
                 f"{number('clientWidth')}, {number('clientHeight')},")
    lines.append(f"    k{name}Controls, {f'k{name}Menu' if menu else '{}'}}};")
    lines.append("")
    lines.append("}  // namespace pavik::win32")
    text = "\n".join(lines) + "\n"
    try:
        with open(output, encoding="ascii") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(output, "w", encoding="ascii") as f:
        f.write(text)


if __name__ == "__main__":
    main()
