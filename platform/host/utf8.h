// Wide text to and from UTF-8, the Linux system's own encoding of file names and terminal text.
#pragma once

#include <string>

namespace host {

std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

}  // namespace host
