/*
 * Checks at compile time that the check mark's outline has only 45-degree edges and that every
 * layer fits the cell, and writes a button state's glyph as SVG text: one polygon per layer, in
 * painting order, with fill and edge in hex.
 */
#include "forms/ok_glyph.h"

#include <cstddef>
#include <iterator>

namespace pavik {
namespace {

constexpr int Magnitude(int value) { return value < 0 ? -value : value; }

constexpr bool EdgesAtFortyFiveDegrees() {
  constexpr std::size_t n = std::size(kOkMarkOutline);
  for (std::size_t i = 0; i < n; ++i) {
    const GlyphPoint a = kOkMarkOutline[i];
    const GlyphPoint b = kOkMarkOutline[(i + 1) % n];
    // The wrap to the first point closes the outline ({7, 15} back to {1, 9}: 6 across, 6 up);
    // equal x rejects a vertical edge or a repeated point, unequal magnitudes any other slant.
    if (a.x == b.x || Magnitude(b.x - a.x) != Magnitude(b.y - a.y)) return false;
  }
  return true;
}

// Every layer's pixels inside the cell.
constexpr bool InsideTheCell(std::span<const GlyphLayer> layers) {
  for (const GlyphLayer& layer : layers) {
    for (const GlyphPoint point : kOkMarkOutline) {
      const int x = point.x + layer.offset.x;
      const int y = point.y + layer.offset.y;
      // A layer's offset counts, so the highlight's (1, 1) moves {16, 6} to {17, 7}, which needs a
      // cell of at least 18.
      if (x < 0 || y < 0 || x >= kOkGlyphSize || y >= kOkGlyphSize) return false;
    }
  }
  return true;
}

static_assert(EdgesAtFortyFiveDegrees(), "GDI draws the outline as it stands");
static_assert(InsideTheCell(kOkGlyphEnabled) && InsideTheCell(kOkGlyphDisabled),
              "the glyph fits its cell");

std::string HexColour(GlyphColour colour) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const int part : {colour.red, colour.green, colour.blue}) {
    // A part is 0 to 255, so each digit indexes 0 to 15: 160 gives "a0".
    text += kDigits[part / 16];
    text += kDigits[part % 16];
  }
  return text;
}

}  // namespace

std::string OkGlyphSvg(bool enabled) {
  const std::string size = std::to_string(kOkGlyphSize);
  // The view box is shifted by half a pixel, so that a point of the outline is the centre of
  // its pixel, as it is in the other toolkits' drawings.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" height=\"" +
                    size + "\" viewBox=\"-0.5 -0.5 " + size + " " + size + "\">";
  for (const GlyphLayer& layer : OkGlyphLayers(enabled)) {
    svg += "<polygon points=\"";
    bool first = true;
    for (const GlyphPoint point : kOkMarkOutline) {
      // Points are separated by one blank, as in "1,9 4,6".
      if (!first) svg += ' ';
      first = false;
      svg +=
          std::to_string(point.x + layer.offset.x) + "," + std::to_string(point.y + layer.offset.y);
    }
    svg += "\" fill=\"" + HexColour(layer.fill) + "\" stroke=\"" + HexColour(layer.edge) +
           "\" stroke-width=\"1\" stroke-linejoin=\"miter\"/>";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace pavik
