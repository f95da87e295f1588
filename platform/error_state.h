// The error state: the first failure to load a resource, kept as two message lines and an advice
// line for the game's error screen.
#pragma once

#include "platform/host/result.h"

constexpr int kErrorTextLength = 100;

struct ErrorState {
  bool errorActive = false;  // once true it stays true for the rest of the run
  wchar_t errorLine1[kErrorTextLength] = {};
  wchar_t errorLine2[kErrorTextLength] = {};
  wchar_t errorAdvice[kErrorTextLength] = {};
};

// The process-wide error state.
ErrorState& TheErrorState();
void ResetErrorStateForTests();

// The first error wins: does nothing once an error is shown. The message is split into two
// lines of 40 characters; anything after the 80th is dropped.
void ShowErrorScreen(const wchar_t* message, const wchar_t* advice);
// Puts the argument in place of the format's "%ls" (or "%s") and shows it with the reinstall advice.
void ReportFileError(const wchar_t* format, const wchar_t* argument);
// The advice under an error the program has no name for: a setting of the build.
const wchar_t* SupportContactLine();
// Picks the message and advice for a kit result; a result of 0 reports nothing.
void ReportKitError(HRESULT code, const wchar_t* name);
