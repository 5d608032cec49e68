// The OK button's check mark as GDI draws it, in a memory bitmap: each state's picture is the
// description's, pixel by pixel (tests/forms/ok_glyph_pixels.h), wherever the cell is placed.
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include "app/win32/forms/ok_glyph.h"
#include "forms/ok_glyph.h"
#include "tests/forms/ok_glyph_pixels.h"

namespace {

constexpr int kSide = 32;
constexpr COLORREF kGround = RGB(212, 208, 200);

// A bitmap of kSide x kSide pixels on the ground colour, with the glyph drawn at (left, top).
class GlyphBitmap {
 public:
  GlyphBitmap(int left, int top, bool enabled) : left_(left), top_(top) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = -kSide;  // top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<const std::uint32_t*>(bits);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, kSide, kSide};
    HBRUSH ground = CreateSolidBrush(kGround);
    FillRect(dc_, &all, ground);
    DeleteObject(ground);
    pavik::win32::DrawOkGlyph(dc_, left, top, enabled);
    GdiFlush();
  }
  ~GlyphBitmap() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  GlyphBitmap(const GlyphBitmap&) = delete;
  GlyphBitmap& operator=(const GlyphBitmap&) = delete;

  bool Valid() const { return bits_ != nullptr; }

  // The pixel of the bitmap at (x, y), no colour where it is the ground.
  std::optional<pavik::GlyphColour> Pixel(int x, int y) const {
    const std::uint32_t pixel = bits_[y * kSide + x];  // 0x00RRGGBB
    const pavik::GlyphColour colour{static_cast<std::uint8_t>(pixel >> 16),
                                    static_cast<std::uint8_t>(pixel >> 8),
                                    static_cast<std::uint8_t>(pixel)};
    if (RGB(colour.red, colour.green, colour.blue) == kGround) return std::nullopt;
    return colour;
  }
  std::optional<pavik::GlyphColour> CellPixel(int x, int y) const {
    return Pixel(left_ + x, top_ + y);
  }

  // Whether anything was drawn outside the cell.
  bool DrawnOutsideTheCell() const {
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const bool in_cell = x >= left_ && x < left_ + pavik::kOkGlyphSize && y >= top_ &&
                             y < top_ + pavik::kOkGlyphSize;
        if (!in_cell && Pixel(x, y)) return true;
      }
    }
    return false;
  }

 private:
  int left_, top_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  const std::uint32_t* bits_ = nullptr;
};

TEST(DrawOkGlyph, DrawsEachStateAsDescribedInsideItsCell) {
  for (const bool enabled : {true, false}) {
    for (const POINT place : {POINT{0, 0}, POINT{7, 5}}) {
      SCOPED_TRACE(std::string(enabled ? "enabled" : "disabled") + " at " +
                   std::to_string(place.x) + ", " + std::to_string(place.y));
      const GlyphBitmap bitmap(place.x, place.y, enabled);
      ASSERT_TRUE(bitmap.Valid());
      EXPECT_EQ(pavik::test::GlyphFaults(pavik::OkGlyphLayers(enabled),
                                         [&](int x, int y) { return bitmap.CellPixel(x, y); }),
                "");
      EXPECT_FALSE(bitmap.DrawnOutsideTheCell());
    }
  }
}

}  // namespace
