// The system's ANSI code page, Windows-1252: the one conversion between wide text and the narrow text of files.
#pragma once

#include <string>
#include <string_view>

namespace codepage {

// Wide text to the code page; a character the code page cannot hold becomes '?'.
std::string WideToAnsi(std::wstring_view text);

// Code-page text to wide text. Every byte has a character, so nothing is lost either way.
std::wstring AnsiToWide(std::string_view text);

}  // namespace codepage
