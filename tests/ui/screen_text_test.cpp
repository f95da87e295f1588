// The text element: scrolling limits, reloading, and lines centred on the display's middle column.
#include "ui/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/gapi_colour.h"
#include "platform/kit/gapi_surface.h"
#include "tests/ui/picture_folder.h"

namespace {

constexpr uint16_t kInk = 0xF800;
constexpr int32_t kGlyphRows = 7;

class TextTest : public PictureFolder {
 protected:
  // "menu\font_test.png" in the font image convention: the 95 printable characters, each a cell of
  // three marked and inked columns with one empty column after it, so every glyph is 3 wide.
  void SetUp() override {
    const int32_t w = 95 * 4;
    const int32_t h = 1 + kGlyphRows;
    std::vector<uint16_t> pixels(static_cast<size_t>(w * h), kMagenta565);
    for (int32_t i = 0; i < 95; ++i) {
      for (int32_t x = i * 4; x < i * 4 + 3; ++x) {
        pixels[static_cast<size_t>(x)] = 0xFFFF;
        for (int32_t y = 1; y < h && i > 0; ++y) {
          pixels[static_cast<size_t>(y * w + x)] = kInk;
        }
      }
    }
    Write565("font_test.png", w, h, pixels);
    ASSERT_EQ(display.CreateSurface(kCreateClearToBlack, 240, 320), result::kOk);
  }

  // Columns of the display row that hold ink, as [first, last]; {-1, -1} when none.
  std::pair<int32_t, int32_t> InkOnRow(int32_t y) const {
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t x = 0; x < display.Width(); ++x) {
      if (display.Pixels()[y * display.Pitch() + x] == kInk) {
        first = first < 0 ? x : first;
        last = x;
      }
    }
    return {first, last};
  }

  CGapiSurface display{library()};
};

TEST_F(TextTest, ScrollingStopsOnceTheLastLineIsInView) {
  struct Case {
    int32_t height;
    int32_t lastFirstLine;
  };
  for (const Case& c : {Case{160, 8}, Case{130, 10}, Case{400, 0}}) {
    SCOPED_TRACE(c.height);
    ScreenText text(10, 20, 200, c.height, 16);
    for (int i = 0; i < 18; ++i) {
      text.AddLine(i % 3 == 0 ? L"" : L"line");
    }
    for (int i = 0; i < 30; ++i) {
      text.ScrollDown();
    }
    EXPECT_EQ(text.firstLine, c.lastFirstLine);
    for (int i = 0; i < 30; ++i) {
      text.ScrollUp();
    }
    EXPECT_EQ(text.firstLine, 0);
  }
}

TEST_F(TextTest, LoadEmptiesTheText) {
  ScreenText text(0, 0, 240, 64, 16);
  text.AddLine(L"A");
  text.AddLine(L"B");
  text.ScrollDown();
  text.Load(L"menu\\font_test.png");
  EXPECT_FALSE(TheErrorState().errorActive);
  EXPECT_TRUE(text.lines.empty());
  EXPECT_EQ(text.firstLine, 0);
  EXPECT_EQ(text.surface.Width(), 240);
  EXPECT_EQ(text.surface.Height(), 64);
  EXPECT_EQ(text.font.TextWidth(L"AB"), 6);
}

TEST_F(TextTest, LinesAreCentredOnTheDisplayAndCutAtTheRectangle) {
  // Off-centre on purpose: the element's own middle is x 80, the display's is 120.
  ScreenText text(0, 100, 160, 40, 10);
  text.Load(L"menu\\font_test.png");
  for (const wchar_t* line : {L"AB", L"", L"A", L"BAB", L"A"}) {
    text.AddLine(line);
  }
  EXPECT_EQ(text.OnFrame(&display, 0), result::kOk);
  // "AB" is 6 wide, so it starts at 120 - 3.
  EXPECT_EQ(InkOnRow(100), std::make_pair(117, 122));
  EXPECT_EQ(InkOnRow(100 + kGlyphRows - 1), std::make_pair(117, 122));
  EXPECT_EQ(InkOnRow(100 + kGlyphRows), std::make_pair(-1, -1));
  EXPECT_EQ(InkOnRow(110), std::make_pair(-1, -1));  // the empty line keeps its height
  EXPECT_EQ(InkOnRow(120), std::make_pair(119, 121));
  EXPECT_EQ(InkOnRow(130), std::make_pair(116, 124));
  EXPECT_EQ(InkOnRow(140), std::make_pair(-1, -1));  // the fifth line is below the rectangle
  // The background between the glyphs is the screen's own.
  EXPECT_EQ(display.Pixels()[100 * display.Pitch() + 10], 0);

  text.ScrollDown();
  display.Fill(nullptr, 0);
  text.OnFrame(&display, 0);
  EXPECT_EQ(InkOnRow(100), std::make_pair(-1, -1));
  EXPECT_EQ(InkOnRow(110), std::make_pair(119, 121));
  EXPECT_EQ(InkOnRow(130), std::make_pair(119, 121));
}

TEST_F(TextTest, NoLinesShowNothing) {
  ScreenText text(0, 100, 240, 40, 10);
  text.Load(L"menu\\font_test.png");
  display.Fill(nullptr, 0x123456);
  const std::vector<uint16_t> before(display.Pixels(), display.Pixels() + 240 * 320);
  EXPECT_EQ(text.OnFrame(&display, 0), result::kOk);
  EXPECT_EQ(std::vector<uint16_t>(display.Pixels(), display.Pixels() + 240 * 320), before);
}

TEST_F(TextTest, AMissingFontIsReportedAndDrawsNothing) {
  ScreenText text(0, 100, 240, 40, 10);
  text.Load(L"menu\\no_font.png");
  EXPECT_TRUE(TheErrorState().errorActive);
  text.AddLine(L"AB");
  EXPECT_EQ(text.OnFrame(&display, 0), result::kOk);
  EXPECT_EQ(InkOnRow(100), std::make_pair(-1, -1));
}

}  // namespace
