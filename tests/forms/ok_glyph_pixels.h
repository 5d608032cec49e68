// What the OK glyph's description (forms/ok_glyph.h) says of each pixel of a drawing of it, for
// the tests that look at a toolkit's drawing: a pixel well inside the topmost layer that covers
// it has that layer's fill; a pixel that no layer comes near shows the ground; near an outline,
// where smoothing, the edge line and whole-pixel polygons differ, a colour may only appear where
// its layer reaches.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "forms/ok_glyph.h"

namespace pavik::test {

// How far from the outline a pixel's centre must lie to be sure of its colour: the edge line's
// half pixel, a smoothed pixel's half diagonal, and a little more.
inline constexpr double kGlyphEdgeBand = 1.25;

// The distance of the point from the mark's outline: positive inside it, negative outside.
inline double OutlineDepth(double x, double y) {
  constexpr std::size_t n = std::size(kOkMarkOutline);
  bool inside = false;
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < n; ++i) {
    const double ax = kOkMarkOutline[i].x, ay = kOkMarkOutline[i].y;
    const double bx = kOkMarkOutline[(i + 1) % n].x, by = kOkMarkOutline[(i + 1) % n].y;
    if ((ay > y) != (by > y) && x < ax + (y - ay) * (bx - ax) / (by - ay)) inside = !inside;
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    nearest = std::min(nearest, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
  }
  return inside ? nearest : -nearest;
}

inline double LayerDepth(const GlyphLayer& layer, int x, int y) {
  return OutlineDepth(x - layer.offset.x, y - layer.offset.y);
}

// The colour that the pixel (x, y) of the cell must have, where the description decides it.
inline std::optional<GlyphColour> SolidColour(std::span<const GlyphLayer> layers, int x, int y) {
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    const double depth = LayerDepth(*layer, x, y);
    if (depth >= kGlyphEdgeBand) return layer->fill;
    if (depth > -kGlyphEdgeBand) return std::nullopt;
  }
  return std::nullopt;
}

// Whether no layer comes near the pixel, which then shows the ground.
inline bool Clear(std::span<const GlyphLayer> layers, int x, int y) {
  return std::all_of(layers.begin(), layers.end(), [&](const GlyphLayer& layer) {
    return LayerDepth(layer, x, y) <= -kGlyphEdgeBand;
  });
}

// Whether the pixel may show the colours of layer `index`: the layer reaches it, and no layer
// painted over it covers it whole.
inline bool MayShow(std::span<const GlyphLayer> layers, std::size_t index, int x, int y) {
  if (LayerDepth(layers[index], x, y) <= -kGlyphEdgeBand) return false;
  for (std::size_t above = index + 1; above < layers.size(); ++above) {
    if (LayerDepth(layers[above], x, y) >= kGlyphEdgeBand) return false;
  }
  return true;
}

inline bool Near(GlyphColour a, GlyphColour b, int tolerance) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

// The faults of a drawing of the glyph in the state of `layers`, as lines of text (none: the
// empty text). pixel(x, y) gives the colour of the cell's pixel, or no colour where it shows
// the ground.
template <class PixelAt>
std::string GlyphFaults(std::span<const GlyphLayer> layers, PixelAt pixel) {
  constexpr int kTolerance = 2;  // the rounding of a toolkit's colour arithmetic
  std::string faults;
  const auto fault = [&](int x, int y, const char* what) {
    faults += "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + what + "\n";
  };
  std::size_t seen = 0;  // a bit for each layer whose fill shows somewhere
  for (int y = 0; y < kOkGlyphSize; ++y) {
    for (int x = 0; x < kOkGlyphSize; ++x) {
      const std::optional<GlyphColour> drawn = pixel(x, y);
      if (const std::optional<GlyphColour> solid = SolidColour(layers, x, y)) {
        if (!drawn || !Near(*drawn, *solid, kTolerance)) fault(x, y, "not the fill of its layer");
      } else if (Clear(layers, x, y) && drawn) {
        fault(x, y, "drawn where no layer reaches");
      }
      if (!drawn) continue;
      for (std::size_t i = 0; i < layers.size(); ++i) {
        const bool fill = Near(*drawn, layers[i].fill, kTolerance);
        if (fill) seen |= std::size_t{1} << i;
        if ((fill || Near(*drawn, layers[i].edge, kTolerance)) && !MayShow(layers, i, x, y)) {
          fault(x, y, "a layer's colour where that layer does not show");
        }
      }
    }
  }
  if (seen != (std::size_t{1} << layers.size()) - 1) faults += "a layer's fill shows nowhere\n";
  return faults;
}

}  // namespace pavik::test
