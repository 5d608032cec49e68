// The description of a window that the form files give every front end: the window's class,
// caption, designed place on the screen and client size, its controls in the order of the form
// file, and its menu. Pixels at 96 dots per inch with a text height of 13 (TextHeightScale
// scales them). The tables and the ids of the controls and menu items are generated at build
// time (forms/layout/gen_layout.py) from resources/*.ui, so that the front ends' windows cannot
// drift apart and a control is never looked up by its name.
#pragma once

#include <cstdint>
#include <span>

namespace pavik {

enum class ControlKind : std::uint8_t {
  kPanel,        // a raised bevel of 1 pixel with the face colour; carries controls
  kBevel,        // a lowered etched frame
  kLabel,        // static text, drawn over its parent's ground
  kImage,        // the program's icon
  kEdit,         // single-line text field
  kButton,       // push button
  kGlyphButton,  // push button with a picture left of its caption
};

enum class ControlFlag : std::uint8_t {
  kNone = 0,
  kBold = 1,
  kUnderline = 2,
  kCentred = 4,
  kDisabled = 8,
  kAutoSize = 16,   // sized to its text, left edge kept
  kBlackText = 32,  // a caption whose colour the design fixes at black, whatever the palette
};

constexpr ControlFlag operator|(ControlFlag a, ControlFlag b) {
  return static_cast<ControlFlag>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool Has(ControlFlag set, ControlFlag flag) {
  return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) != 0;
}

struct LayoutRect {
  int left, top, width, height;
};

struct LayoutControl {
  const char* name;  // as the form file names it, for messages and tests
  ControlKind kind;
  int parent;        // index of the control that carries it, -1 for the window's client area
  LayoutRect rect;   // within the parent
  const char* text;  // in the build's charset: the ANSI code page on Windows, UTF-8 elsewhere
  ControlFlag flags;
  int tab_order;         // -1: not a tab stop
  int picture_size = 0;  // the side of a kGlyphButton's square picture, 0 for other kinds
};

struct LayoutMenuItem {
  const char* name;
  const char* caption;
  int popup;   // index of the drop-down it belongs to, -1 for the menu bar
  bool opens;  // a drop-down of its own
};

struct Layout {
  const char* class_name;
  const char* name;
  const char* caption;
  const char* client_area;          // the container of the form file that holds the controls
  int left, top;                    // on the screen, never scaled
  int client_width, client_height;  // below the menu bar
  std::span<const LayoutControl> controls;
  std::span<const LayoutMenuItem> menu;
};

}  // namespace pavik
