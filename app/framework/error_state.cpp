// The error state and the texts of each kind of failure.
#include "app/framework/error_state.h"

#include <cwchar>

#ifndef TESSAROCK_SUPPORT_LINE
// A build may define this line itself; otherwise this text applies. ReportKitError gives it as the
// advice for codes it has no case for.
#define TESSAROCK_SUPPORT_LINE L"Please report it to the Tessarock team"
#endif

namespace {

ErrorState g_error;

constexpr const wchar_t* kReinstall = L"Please reinstall the software";
constexpr const wchar_t* kFreeMemory = L"Please free more memory on your PocketPC";
constexpr const wchar_t* kRestart = L"Please restart the game";
constexpr int kLineLength = 40;

// Cuts length to kErrorTextLength - 1 so that the terminator fits. The source need not end at
// length, which lets ShowErrorScreen pass slices of a longer message.
void CopyPart(wchar_t (&to)[kErrorTextLength], const wchar_t* from, size_t length) {
  const size_t n = length < static_cast<size_t>(kErrorTextLength - 1) ? length : kErrorTextLength - 1;
  std::wmemcpy(to, from, n);
  to[n] = L'\0';
}

}  // namespace

ErrorState& TheErrorState() { return g_error; }

void ResetErrorStateForTests() { g_error = ErrorState{}; }

void ShowErrorScreen(const wchar_t* message, const wchar_t* advice) {
  // The first error stays: while one is active, later calls change nothing, so a follow-on failure
  // does not replace the text of the one before it.
  if (g_error.errorActive) {
    return;
  }
  const wchar_t* text = message != nullptr ? message : L"";
  const size_t length = std::wcslen(text);
  CopyPart(g_error.errorAdvice, advice != nullptr ? advice : L"", std::wcslen(advice != nullptr ? advice : L""));
  CopyPart(g_error.errorLine1, text, length < kLineLength ? length : kLineLength);
  if (length > kLineLength) {
    const size_t rest = length - kLineLength;
    CopyPart(g_error.errorLine2, text + kLineLength, rest < kLineLength ? rest : kLineLength);
  } else {
    g_error.errorLine2[0] = L'\0';
  }
  g_error.errorActive = true;
}

// The format must be a wide one that takes at most one wide string (%ls); a null argument prints
// as empty text.
void ReportFileError(const wchar_t* format, const wchar_t* argument) {
  wchar_t message[512];
  if (std::swprintf(message, sizeof message / sizeof message[0], format, argument != nullptr ? argument : L"") < 0) {
    message[sizeof message / sizeof message[0] - 1] = L'\0';
  }
  ShowErrorScreen(message, kReinstall);
}

void ReportKitError(HRESULT code, const wchar_t* name) {
  if (g_error.errorActive || code == 0) {
    return;
  }
  const wchar_t* what = name != nullptr ? name : L"";
  wchar_t message[512];
  const wchar_t* advice = kReinstall;
  int n = 0;
  const size_t size = sizeof message / sizeof message[0];
  // Failure codes are negative as HRESULT; the cast lets them match the unsigned labels.
  switch (static_cast<uint32_t>(code)) {
    case 0x8007000Eu:
      n = std::swprintf(message, size, L"out of menory with %ls", what);
      advice = kFreeMemory;
      break;
    case 0x80070057u:
      n = std::swprintf(message, size, L"%ls has invalid parameters", what);
      break;
    case 0xC8660060u:
      n = std::swprintf(message, size, L"Bitmap %ls not found", what);
      break;
    case 0xC8660070u:
      n = std::swprintf(message, size, L"%ls is an invalid bitmap", what);
      advice = kFreeMemory;
      break;
    case 0xC8660090u:
      n = std::swprintf(message, size, L"%ls has an invalid surface type", what);
      break;
    case 0xC86600A0u:
      n = std::swprintf(message, size, L"%ls has an incompatible primary", what);
      break;
    case 0xC86600C0u:
      n = std::swprintf(message, size, L"%ls has locked surfaces", what);
      advice = kRestart;
      break;
    default:
      // Shown as signed decimal: 0x80004005 reads <-2147467259>.
      n = std::swprintf(message, size, L"unknown error <%d> with %ls", static_cast<int>(code), what);
      advice = TESSAROCK_SUPPORT_LINE;
      break;
  }
  if (n < 0) {
    message[size - 1] = L'\0';
  }
  ShowErrorScreen(message, advice);
}
