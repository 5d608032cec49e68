// The check mark of the Info window's OK button (BitBtn1), the one picture that every front end
// draws beside the button's caption: an outline in a square cell, painted in layers. Enabled,
// the mark is green with a darker edge; disabled, it is grey over a white highlight one pixel
// to the right and down, so that it looks pressed into the button's face. The cell is the
// picture that the Info window's layout gives the button (iconSize of BitBtn1 in
// resources/info.ui.in), and the outline has to fit it.
//
// A point names a pixel: (x, y) is the centre of the pixel x from the cell's left and y from its
// top. The corners are whole pixels and every edge runs at 45 degrees, so that GDI, which draws
// polygons in integer coordinates, draws the outline as it stands, and a toolkit that smooths
// its edges draws the same shape with the same pixels at its core.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "forms/info_layout.h"

namespace pavik {

struct GlyphPoint {
  int x, y;
};

struct GlyphColour {
  std::uint8_t red, green, blue;
};

// One coat of the outline: shifted by offset, filled with fill, and a line of one pixel along
// the outline in edge. Layers are painted in their order, each over the ones before it.
struct GlyphLayer {
  GlyphPoint offset;
  GlyphColour fill;
  GlyphColour edge;
};

inline constexpr int kOkGlyphSize =
    kInfoControls[static_cast<int>(InfoControl::BitBtn1)].picture_size;

// Clockwise from the left end: the short stroke down to the foot, the long one up to the top
// right corner and back down its outer side; each stroke is 3 pixels across, diagonally.
inline constexpr GlyphPoint kOkMarkOutline[] = {{1, 9}, {4, 6}, {7, 9}, {13, 3}, {16, 6}, {7, 15}};

inline constexpr GlyphLayer kOkGlyphEnabled[] = {
    {{0, 0}, {0, 160, 0}, {0, 96, 0}},
};
inline constexpr GlyphLayer kOkGlyphDisabled[] = {
    {{1, 1}, {255, 255, 255}, {255, 255, 255}},  // the highlight
    {{0, 0}, {128, 128, 128}, {128, 128, 128}},  // the mark
};

// The layers of the button's state.
constexpr std::span<const GlyphLayer> OkGlyphLayers(bool enabled) {
  if (enabled) return kOkGlyphEnabled;
  return kOkGlyphDisabled;
}

// The glyph of the state as an SVG picture of the cell's size.
std::string OkGlyphSvg(bool enabled);

}  // namespace pavik
