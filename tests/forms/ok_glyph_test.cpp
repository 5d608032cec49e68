// The OK glyph's description as the page gets it (the SVG), and the pixel rules by which the
// toolkits' tests judge their drawings of it.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/ok_glyph.h"
#include "tests/forms/ok_glyph_pixels.h"

namespace pavik {
namespace {

// The value of an attribute of the element's text, "?" where it has none.
std::string Attribute(const std::string& element, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t start = element.find(key);
  if (start == std::string::npos) return "?";
  const std::size_t from = start + key.size();
  return element.substr(from, element.find('"', from) - from);
}

// The texts of the elements with the tag, in their order.
std::vector<std::string> Elements(const std::string& svg, const std::string& tag) {
  std::vector<std::string> elements;
  for (std::size_t at = svg.find("<" + tag + " "); at != std::string::npos;
       at = svg.find("<" + tag + " ", at + 1)) {
    elements.push_back(svg.substr(at, svg.find('>', at) + 1 - at));
  }
  return elements;
}

std::string Hex(GlyphColour colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

TEST(OkGlyphSvg, DrawsEachLayerOfTheStateInOrderInACellOfTheGlyphsSize) {
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    const std::string svg = OkGlyphSvg(enabled);
    const std::string size = std::to_string(kOkGlyphSize);
    ASSERT_EQ(Elements(svg, "svg").size(), 1U);
    const std::string picture = Elements(svg, "svg").front();
    EXPECT_EQ(Attribute(picture, "width"), size);
    EXPECT_EQ(Attribute(picture, "height"), size);
    // Shifted by half a pixel: a point of the outline is the centre of its pixel.
    EXPECT_EQ(Attribute(picture, "viewBox"), "-0.5 -0.5 " + size + " " + size);

    const std::vector<std::string> polygons = Elements(svg, "polygon");
    const std::span<const GlyphLayer> layers = OkGlyphLayers(enabled);
    ASSERT_EQ(polygons.size(), layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
      std::istringstream points(Attribute(polygons[i], "points"));
      std::vector<GlyphPoint> read;
      int x = 0, y = 0;
      char comma = 0;
      while (points >> x >> comma >> y)
        read.push_back({x - layers[i].offset.x, y - layers[i].offset.y});
      ASSERT_EQ(read.size(), std::size(kOkMarkOutline));
      for (std::size_t p = 0; p < read.size(); ++p) {
        EXPECT_EQ(read[p].x, kOkMarkOutline[p].x) << "point " << p;
        EXPECT_EQ(read[p].y, kOkMarkOutline[p].y) << "point " << p;
      }
      EXPECT_EQ(Attribute(polygons[i], "fill"), Hex(layers[i].fill));
      EXPECT_EQ(Attribute(polygons[i], "stroke"), Hex(layers[i].edge));
      EXPECT_EQ(Attribute(polygons[i], "stroke-width"), "1");
    }
  }
}

// A drawing as the description wants it, and drawings with one fault each.
struct Drawing {
  const char* what;
  bool enabled;
  int shift;         // of the whole picture, to the right
  int lower_offset;  // the lower layers' offset, as a multiple of the described one
  bool faulty;
};

std::optional<GlyphColour> Draw(const Drawing& drawing, int x, int y) {
  const std::span<const GlyphLayer> layers = OkGlyphLayers(drawing.enabled);
  for (std::size_t i = layers.size(); i-- > 0;) {
    const int times = i + 1 == layers.size() ? 1 : drawing.lower_offset;
    const GlyphPoint offset{layers[i].offset.x * times, layers[i].offset.y * times};
    if (test::OutlineDepth(x - drawing.shift - offset.x, y - offset.y) > 0) return layers[i].fill;
  }
  return std::nullopt;
}

TEST(OkGlyphPixels, PassAFaithfulDrawingAndFaultAMovedOrIncompleteOne) {
  const Drawing drawings[] = {
      {"enabled, as described", true, 0, 1, false},
      {"disabled, as described", false, 0, 1, false},
      {"enabled, two pixels to the right", true, 2, 1, true},
      {"disabled, two pixels to the right", false, 2, 1, true},
      {"disabled, the highlight to the upper left", false, 0, -1, true},
      {"disabled, the highlight under the mark", false, 0, 0, true},
  };
  for (const Drawing& drawing : drawings) {
    const std::string faults = test::GlyphFaults(OkGlyphLayers(drawing.enabled),
                                                 [&](int x, int y) { return Draw(drawing, x, y); });
    EXPECT_EQ(!faults.empty(), drawing.faulty) << drawing.what << "\n" << faults;
  }
}

TEST(OkGlyphPixels, OutlineDepthIsPositiveInsideTheMarkAndNegativeOutside) {
  // The middle of the long stroke, between its inner edge x + y = 16 and its outer x + y = 22.
  EXPECT_NEAR(test::OutlineDepth(10.5, 8.5), 1.5 * std::sqrt(2.0), 1e-9);
  // The corners of the cell and the notch above the foot.
  EXPECT_LT(test::OutlineDepth(0, 0), 0);
  EXPECT_LT(test::OutlineDepth(17, 17), 0);
  EXPECT_LT(test::OutlineDepth(7, 7), 0);
  // On the outline.
  EXPECT_NEAR(test::OutlineDepth(kOkMarkOutline[3].x, kOkMarkOutline[3].y), 0, 1e-9);
}

}  // namespace
}  // namespace pavik
