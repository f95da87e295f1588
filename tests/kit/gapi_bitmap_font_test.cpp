// Bitmap fonts: metrics from the marker row and glyph columns, text width, drawing and alignment.
#include "platform/kit/gapi_bitmap_font.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "platform/kit/gapi_colour.h"
#include "platform/kit/gapi_lib.h"
#include "platform/kit/gapi_surface.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kBlack = 0x0000;

struct Span {
  int32_t first;
  int32_t last;  // inclusive
};

// A font picture: marker runs on row 0, ink columns on every glyph row, magenta elsewhere.
void PaintFont(CGapiBitmapFont& font, int32_t w, int32_t h, const std::vector<Span>& markers,
               const std::vector<std::pair<Span, uint16_t>>& ink) {
  ASSERT_EQ(font.CreateSurface(0, w, h), result::kOk);
  uint16_t* p = font.Pixels();
  for (int32_t i = 0; i < w * h; ++i) {
    p[i] = kMagenta565;
  }
  for (const Span& m : markers) {
    for (int32_t x = m.first; x <= m.last; ++x) {
      p[x] = kWhite;
    }
  }
  for (const auto& [span, colour] : ink) {
    for (int32_t y = 1; y < h; ++y) {
      for (int32_t x = span.first; x <= span.last; ++x) {
        p[y * font.Pitch() + x] = colour;
      }
    }
  }
}

// A, B and space: A's cell 0-4 with ink 1-3, B's cell 6-10 with ink 7-9, the space's cell 12-15.
class ThreeCharacterFont : public ::testing::Test {
 protected:
  void SetUp() override {
    PaintFont(font, 17, 4, {{0, 4}, {6, 10}, {12, 15}}, {{{1, 3}, kRed}, {{7, 9}, kGreen}});
    ASSERT_EQ(font.BuildFont(L"AB ", kMagenta, 0), result::kOk);
    ASSERT_EQ(target.CreateSurface(kCreateClearToBlack, 120, 12), result::kOk);
  }

  // The first column of the target, from the left, that holds something other than black.
  int32_t FirstInkColumn(int32_t row) const {
    for (int32_t x = 0; x < target.Width(); ++x) {
      if (target.Pixels()[row * target.Pitch() + x] != kBlack) {
        return x;
      }
    }
    return -1;
  }

  uint16_t At(int32_t x, int32_t y) const { return target.Pixels()[y * target.Pitch() + x]; }

  bool TargetBlank() const {
    for (int32_t y = 0; y < target.Height(); ++y) {
      if (FirstInkColumn(y) != -1) {
        return false;
      }
    }
    return true;
  }

  CGapiLib library;
  CGapiBitmapFont font{&library};
  CGapiSurface target{&library};
};

TEST_F(ThreeCharacterFont, MetricsFollowTheMarkerCells) {
  struct Expected {
    wchar_t c;
    int32_t left, width, leftBearing, rightBearing;
  };
  for (const Expected& e : {Expected{L'A', 1, 4, 1, 0}, Expected{L'B', 7, 4, 1, 0}, Expected{L' ', 12, 4, 0, 0}}) {
    SCOPED_TRACE(static_cast<char>(e.c));
    const auto slot = static_cast<size_t>(e.c);
    EXPECT_EQ(font.glyphLeft[slot], e.left);
    EXPECT_EQ(font.glyphWidth[slot], e.width);
    EXPECT_EQ(font.leftBearing[slot], e.leftBearing);
    EXPECT_EQ(font.rightBearing[slot], e.rightBearing);
  }
  EXPECT_EQ(font.glyphWidth[static_cast<size_t>(L'C')], 0);
  EXPECT_EQ(font.GlyphHeight(), 3);
}

TEST_F(ThreeCharacterFont, DrawsGlyphColumnsAtTheirPenPositions) {
  EXPECT_EQ(font.TextWidth(L"AB"), 9);
  const int32_t x = 10;
  const int32_t y = 5;
  ASSERT_EQ(target.DrawText(x, y, L"AB", &font, kTextAlignLeft, 0, nullptr), result::kOk);
  // Image columns 1-4 land at x..x+3 and 7-10 at x+5..x+8; the cells' empty columns are keyed out.
  const std::vector<uint16_t> expected = {kRed, kRed, kRed, kBlack, kBlack, kGreen, kGreen, kGreen, kBlack};
  for (int32_t row = y; row < y + 3; ++row) {
    for (int32_t i = 0; i < 9; ++i) {
      EXPECT_EQ(At(x + i, row), expected[static_cast<size_t>(i)]) << "column " << i << " row " << row;
    }
    EXPECT_EQ(At(x - 1, row), kBlack);
  }
  // The marker row is never drawn, nor anything below the glyph rows.
  EXPECT_EQ(FirstInkColumn(y - 1), -1);
  EXPECT_EQ(FirstInkColumn(y + 3), -1);
}

TEST_F(ThreeCharacterFont, CharactersOutsideTheSetTakeNoRoom) {
  CGapiSurface plain(&library);
  ASSERT_EQ(plain.CreateSurface(kCreateClearToBlack, 120, 12), result::kOk);
  plain.DrawText(10, 2, L"AB", &font, kTextAlignLeft, 0, nullptr);
  // Also at the start, where A's left bearing must not be taken, and at the end.
  for (const wchar_t* text : {L"A\tB", L"\tAB", L"AB\t", L"\tA\t\tB\t"}) {
    SCOPED_TRACE(testing::Message() << "text of " << std::wcslen(text) << " characters");
    EXPECT_EQ(font.TextWidth(text), font.TextWidth(L"AB"));
    target.Fill(nullptr, 0);
    target.DrawText(10, 2, text, &font, kTextAlignLeft, 0, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(plain.Pixels(), plain.Pixels() + 120 * 12),
              std::vector<uint16_t>(target.Pixels(), target.Pixels() + 120 * 12));
  }
  EXPECT_EQ(font.TextWidth(L"\t"), 0);
}

TEST_F(ThreeCharacterFont, AlignmentPlacesTheFirstInk) {
  // "AB" is 9 wide: centring takes off 9 / 2 = 4.
  const std::pair<uint32_t, int32_t> cases[] = {{kTextAlignLeft, 100}, {kTextAlignCentre, 96}, {kTextAlignRight, 91}};
  for (const auto& [alignment, firstInk] : cases) {
    SCOPED_TRACE(alignment);
    target.Fill(nullptr, 0);
    ASSERT_EQ(target.DrawText(100, 0, L"AB", &font, alignment, 0, nullptr), result::kOk);
    EXPECT_EQ(FirstInkColumn(0 + 1), firstInk);
  }
}

TEST_F(ThreeCharacterFont, EmptyTextDrawsNothing) {
  EXPECT_EQ(target.DrawText(10, 0, L"", &font, kTextAlignCentre, 0, nullptr), result::kOk);
  EXPECT_EQ(target.DrawText(10, 0, nullptr, &font, kTextAlignLeft, 0, nullptr), result::kOk);
  EXPECT_EQ(font.TextWidth(L""), 0);
  EXPECT_TRUE(TargetBlank());
  EXPECT_TRUE(result::Failed(target.DrawText(10, 0, L"A", nullptr, kTextAlignLeft, 0, nullptr)));
}

TEST(BitmapFont, TouchingGlyphsGiveTheEmptyFont) {
  CGapiLib library;
  CGapiBitmapFont font(&library);
  // A's ink runs into the gap column, so A and B read as one glyph against three marker runs.
  PaintFont(font, 17, 4, {{0, 4}, {6, 10}, {12, 15}}, {{{1, 5}, kRed}, {{7, 9}, kGreen}});
  EXPECT_EQ(font.BuildFont(L"AB ", kMagenta, 0), result::kKitInvalidBitmap);
  for (const wchar_t c : {L'A', L'B', L' '}) {
    EXPECT_EQ(font.glyphWidth[static_cast<size_t>(c)], 0);
    EXPECT_EQ(font.glyphLeft[static_cast<size_t>(c)], 0);
  }
  EXPECT_EQ(font.TextWidth(L"AB"), 0);
  CGapiSurface target(&library);
  ASSERT_EQ(target.CreateSurface(kCreateClearToBlack, 40, 8), result::kOk);
  EXPECT_EQ(target.DrawText(0, 0, L"AB", &font, kTextAlignLeft, 0, nullptr), result::kOk);
  EXPECT_EQ(std::vector<uint16_t>(target.Pixels(), target.Pixels() + 40 * 8), std::vector<uint16_t>(40 * 8, kBlack));
}

// The default set: 95 printable characters, then a second underscore that, when drawn, replaces
// the first. Every cell is 3 columns with one column of ink, one gap column after it.
void PaintDefaultFont(CGapiBitmapFont& font, int32_t glyphs) {
  std::vector<Span> markers;
  std::vector<std::pair<Span, uint16_t>> ink;
  for (int32_t i = 0; i < glyphs; ++i) {
    const int32_t cell = i * 4;
    markers.push_back({cell, cell + 2});
    if (i == 0) {
      continue;  // the space has no ink
    }
    if (i == 95) {
      ink.push_back({{cell, cell + 2}, kGreen});  // the replacement underscore fills its cell
    } else {
      ink.push_back({{cell + 1, cell + 1}, kRed});
    }
  }
  PaintFont(font, glyphs * 4, 5, markers, ink);
}

TEST(BitmapFont, TheSecondUnderscoreReplacesTheFirstWhenDrawn) {
  CGapiLib library;
  const size_t underscore = static_cast<size_t>(L'_');
  {
    CGapiBitmapFont font(&library);
    PaintDefaultFont(font, 95);
    ASSERT_EQ(font.BuildFont(nullptr, kMagenta, 0), result::kOk);
    EXPECT_EQ(font.glyphLeft[underscore], (0x5F - 0x20) * 4 + 1);
    EXPECT_EQ(font.glyphWidth[underscore], 2);
    EXPECT_EQ(font.leftBearing[underscore], 1);
    EXPECT_EQ(font.glyphWidth[static_cast<size_t>(L'~')], 2);
  }
  {
    CGapiBitmapFont font(&library);
    PaintDefaultFont(font, 96);
    ASSERT_EQ(font.BuildFont(nullptr, kMagenta, 0), result::kOk);
    EXPECT_EQ(font.glyphLeft[underscore], 95 * 4);
    EXPECT_EQ(font.glyphWidth[underscore], 3);
    EXPECT_EQ(font.leftBearing[underscore], 0);
    EXPECT_EQ(font.rightBearing[underscore], 0);
  }
}

TEST(BitmapFont, LetterSpacingComesFromTheOptions) {
  CGapiLib library;
  CGapiBitmapFont font(&library);
  PaintFont(font, 17, 4, {{0, 4}, {6, 10}, {12, 15}}, {{{1, 3}, kRed}, {{7, 9}, kGreen}});
  ASSERT_EQ(font.BuildFont(L"AB ", kMagenta, 2), result::kOk);
  EXPECT_EQ(font.TextWidth(L"AB"), 11);
  EXPECT_EQ(font.TextWidth(L"ABA"), 11 + 2 + 1 + 4);
  // The spacing falls between glyphs only: a missing character at the end adds none.
  EXPECT_EQ(font.TextWidth(L"AB\t"), 11);
}

}  // namespace
