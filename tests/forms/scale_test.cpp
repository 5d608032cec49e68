// The text-height scale of the layouts, as every front end applies it: to nearest, halves away
// from zero, each of place and size by itself; no scaling where the heights agree.
#include <gtest/gtest.h>

#include "forms/scale.h"

namespace pavik {
namespace {

TEST(TextHeightScaleTest, RoundsToNearest) {
  struct Row {
    TextHeightScale scale;
    int pixels;
    int scaled;
  };
  const Row rows[] = {
      {{16, 13}, 13, 16}, {{16, 13}, 21, 26},  // 25.85
      {{16, 13}, 25, 31},                      // 30.77
      {{16, 13}, 67, 82},                      // 82.46
      {{13, 12}, 6, 7},                        // 6.5: away from zero
      {{13, 12}, -6, -7}, {{12, 13}, 13, 12}, {{26, 13}, 177, 354},
      {{12, 12}, 67, 67}, {{20, 0}, 67, 67},  // no design height: left as designed
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.scale.Apply(row.pixels), row.scaled)
        << row.pixels << " at " << row.scale.actual << "/" << row.scale.design;
  }
}

TEST(TextHeightScaleTest, ScalesPlaceAndSizeEachByItself) {
  const LayoutRect scaled = TextHeightScale{16, 13}.Apply(LayoutRect{32, 40, 143, 21});
  EXPECT_EQ(scaled.left, 39);    // 39.38
  EXPECT_EQ(scaled.top, 49);     // 49.23
  EXPECT_EQ(scaled.width, 176);  // 176.0
  EXPECT_EQ(scaled.height, 26);  // 25.85
}

}  // namespace
}  // namespace pavik
