// Tests of the error state: the first failure wins, the message is split into two lines, and each
// kit result has its message and advice.
#include "platform/error_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the process-wide error state through ShowErrorScreen, ReportFileError and ReportKitError,
// then reads back the lines and advice the player would see. The state keeps its first failure
// until it is reset, so the fixture resets it around each test, and a test that needs several
// separate failures resets it between them. Texts are compared exactly, so a change of wording
// must be made here too.
class ErrorStateTest : public testing::Test {
 protected:
  void SetUp() override { ResetErrorStateForTests(); }
  void TearDown() override { ResetErrorStateForTests(); }
  // Bound once, before SetUp runs, so the tests rely on a reset changing this same object in
  // place.
  const ErrorState& state = TheErrorState();
};

TEST_F(ErrorStateTest, TheFirstFailureWins) {
  ShowErrorScreen(L"first", L"first advice");
  ShowErrorScreen(L"second", L"second advice");
  // The other two ways of reporting must respect the first failure as well, not just a second
  // ShowErrorScreen.
  ReportFileError(L"Can't open %ls", L"x");
  ReportKitError(result::kKitFileNotFound, L"y");
  EXPECT_TRUE(state.errorActive);
  EXPECT_STREQ(state.errorLine1, L"first");
  EXPECT_STREQ(state.errorAdvice, L"first advice");
}

TEST_F(ErrorStateTest, TheMessageIsSplitIntoTwoLinesOfFortyCharacters) {
  struct Case {
    size_t length;
    size_t line1;
    size_t line2;
  };
  const Case cases[] = {{0, 0, 0}, {39, 39, 0}, {40, 40, 0}, {41, 40, 1}, {80, 40, 40}, {100, 40, 40}, {500, 40, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ResetErrorStateForTests();
    std::wstring message;
    for (size_t i = 0; i < c.length; ++i) {
      message += static_cast<wchar_t>(L'A' + i % 26);
    }
    ShowErrorScreen(message.c_str(), L"advice");
    EXPECT_EQ(std::wstring(state.errorLine1), message.substr(0, c.line1));
    EXPECT_EQ(std::wstring(state.errorLine2), message.substr(c.line1, c.line2));
  }
}

TEST_F(ErrorStateTest, AFileErrorPutsTheNameInPlaceOfEitherStringFormat) {
  // In a standard wide printf %s takes a narrow string; here it must take the wide name just as
  // %ls does.
  ReportFileError(L"Can't open %s", L"\\game\\music.xm");
  EXPECT_STREQ(state.errorLine1, L"Can't open \\game\\music.xm");
  EXPECT_STREQ(state.errorAdvice, L"Please reinstall the software");
  ResetErrorStateForTests();
  ReportFileError(L"100%% of %ls", L"it");
  EXPECT_STREQ(state.errorLine1, L"100% of it");
}

TEST_F(ErrorStateTest, EachKitResultHasItsMessageAndAdvice) {
  struct Case {
    HRESULT code;
    const wchar_t* line1;
    const wchar_t* advice;
  };
  // The last row has no message of its own, so its code is shown as a signed decimal: 0x80004005
  // prints as -2147467259.
  const Case cases[] = {
      {result::kOutOfMemory, L"out of menory with a.png", L"Please free more memory on your PocketPC"},
      {result::kInvalidArgument, L"a.png has invalid parameters", L"Please reinstall the software"},
      {result::kKitFileNotFound, L"Bitmap a.png not found", L"Please reinstall the software"},
      {result::kKitFileUnreadable, L"Bitmap a.png cannot be read", L"Please reinstall the software"},
      {result::kKitInvalidBitmap, L"a.png is an invalid bitmap", L"Please free more memory on your PocketPC"},
      {result::kKitWrongSurfaceType, L"a.png has an invalid surface type", L"Please reinstall the software"},
      {result::kKitIncompatiblePrimary, L"a.png has an incompatible primary", L"Please reinstall the software"},
      {result::kKitSurfaceLocked, L"a.png has locked surfaces", L"Please restart the game"},
      {result::kFail, L"unknown error <-2147467259> with a.png", SupportContactLine()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ResetErrorStateForTests();
    ReportKitError(c.code, L"a.png");
    EXPECT_STREQ(state.errorLine1, c.line1);
    EXPECT_STREQ(state.errorAdvice, c.advice);
  }
}

TEST_F(ErrorStateTest, AKitResultOfZeroReportsNothing) {
  // Zero must not use up the place of the first failure, or the missing bitmap reported next would
  // not be shown.
  ReportKitError(0, L"a.png");
  EXPECT_FALSE(state.errorActive);
  ReportKitError(result::kKitFileNotFound, L"b.png");
  EXPECT_STREQ(state.errorLine1, L"Bitmap b.png not found");
}

}  // namespace
