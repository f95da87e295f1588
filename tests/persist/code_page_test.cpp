// The ANSI code page: Windows-1252 both ways.
#include "persist/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePageTest, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
  }
  const std::wstring wide = codepage::AnsiToWide(all);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(codepage::WideToAnsi(wide), all);
}

TEST(CodePageTest, KnownCharacters) {
  EXPECT_EQ(codepage::AnsiToWide("A\x80\x9F\xE9\xFF"), L"A\u20ac\u0178\u00e9\u00ff");
  EXPECT_EQ(codepage::WideToAnsi(L"\u2122\u0153\u00c4"), "\x99\x9C\xC4");
  // Characters outside the code page become question marks, one each.
  EXPECT_EQ(codepage::WideToAnsi(L"a\u6f22\u0100\U0001F600b"), "a???b");
  EXPECT_EQ(codepage::WideToAnsi(L""), "");
}

}  // namespace
