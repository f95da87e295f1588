// The error state and the texts of each kind of failure.
#include "platform/error_state.h"

#include <cwchar>
#include <string>

#ifndef TESSAROCK_SUPPORT_LINE
#define TESSAROCK_SUPPORT_LINE L"Please report it to the Tessarock team"
#endif

namespace {

ErrorState g_error;

constexpr const wchar_t* kReinstall = L"Please reinstall the software";
constexpr const wchar_t* kFreeMemory = L"Please free more memory on your PocketPC";
constexpr const wchar_t* kRestart = L"Please restart the game";
constexpr int kLineLength = 40;

// The message and advice of each kit result the player can be told about; the name of what
// failed takes the place of "%ls".
struct KitErrorText {
  HRESULT code;
  const wchar_t* format;
  const wchar_t* advice;
};

constexpr KitErrorText kKitErrorTexts[] = {
    {result::kOutOfMemory, L"out of menory with %ls", kFreeMemory},
    {result::kInvalidArgument, L"%ls has invalid parameters", kReinstall},
    {result::kKitFileNotFound, L"Bitmap %ls not found", kReinstall},
    {result::kKitFileUnreadable, L"Bitmap %ls cannot be read", kReinstall},
    {result::kKitInvalidBitmap, L"%ls is an invalid bitmap", kFreeMemory},
    {result::kKitWrongSurfaceType, L"%ls has an invalid surface type", kReinstall},
    {result::kKitIncompatiblePrimary, L"%ls has an incompatible primary", kReinstall},
    {result::kKitSurfaceLocked, L"%ls has locked surfaces", kRestart},
};

void CopyPart(wchar_t (&to)[kErrorTextLength], const wchar_t* from, size_t length) {
  const size_t n = length < static_cast<size_t>(kErrorTextLength - 1) ? length : kErrorTextLength - 1;
  std::wmemcpy(to, from, n);
  to[n] = L'\0';
}

// Puts the argument in place of "%s" or "%ls" by hand rather than through swprintf: a "%s" written
// for the handheld would make the C library read the wide argument as a narrow string, and a long
// argument cannot overflow anything. "%%" is a percent sign; anything else is copied as it stands.
std::wstring Substitute(const wchar_t* format, const wchar_t* argument) {
  std::wstring text;
  const wchar_t* what = argument != nullptr ? argument : L"";
  for (const wchar_t* p = format != nullptr ? format : L""; *p != L'\0'; ++p) {
    if (p[0] == L'%' && p[1] == L'%') {
      text += L'%';
      ++p;
    } else if (p[0] == L'%' && p[1] == L's') {
      text += what;
      ++p;
    } else if (p[0] == L'%' && p[1] == L'l' && p[2] == L's') {
      text += what;
      p += 2;
    } else {
      text += *p;
    }
  }
  return text;
}

}  // namespace

ErrorState& TheErrorState() { return g_error; }

const wchar_t* SupportContactLine() { return TESSAROCK_SUPPORT_LINE; }

void ResetErrorStateForTests() { g_error = ErrorState{}; }

void ShowErrorScreen(const wchar_t* message, const wchar_t* advice) {
  if (g_error.errorActive) {
    return;
  }
  const wchar_t* text = message != nullptr ? message : L"";
  const size_t length = std::wcslen(text);
  const wchar_t* adviceText = advice != nullptr ? advice : L"";
  CopyPart(g_error.errorAdvice, adviceText, std::wcslen(adviceText));
  CopyPart(g_error.errorLine1, text, length < kLineLength ? length : kLineLength);
  if (length > kLineLength) {
    const size_t rest = length - kLineLength;
    CopyPart(g_error.errorLine2, text + kLineLength, rest < kLineLength ? rest : kLineLength);
  } else {
    g_error.errorLine2[0] = L'\0';
  }
  g_error.errorActive = true;
}

void ReportFileError(const wchar_t* format, const wchar_t* argument) {
  ShowErrorScreen(Substitute(format, argument).c_str(), kReinstall);
}

void ReportKitError(HRESULT code, const wchar_t* name) {
  if (g_error.errorActive || code == 0) {
    return;
  }
  for (const KitErrorText& entry : kKitErrorTexts) {
    if (entry.code == code) {
      ShowErrorScreen(Substitute(entry.format, name).c_str(), entry.advice);
      return;
    }
  }
  const std::wstring unknown = L"unknown error <" + std::to_wstring(code) + L"> with %ls";
  ShowErrorScreen(Substitute(unknown.c_str(), name).c_str(), TESSAROCK_SUPPORT_LINE);
}
