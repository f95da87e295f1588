// Windows-1252 both ways.
#include "persist/code_page.h"

#include <array>
#include <cstdint>

namespace codepage {
namespace {

// Bytes 0x80 to 0x9F. The five bytes Windows-1252 leaves undefined keep the control character of
// the same number, as the system's own conversion does, so every byte survives a round trip.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ToAnsi(wchar_t wc) {
  const auto c = static_cast<uint32_t>(wc);
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    return static_cast<char>(static_cast<unsigned char>(c));
  }
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == c) {
      return static_cast<char>(static_cast<unsigned char>(0x80 + i));
    }
  }
  return '?';
}

}  // namespace

std::string WideToAnsi(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (const wchar_t wc : text) {
    out.push_back(ToAnsi(wc));
  }
  return out;
}

std::wstring AnsiToWide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b < 0xA0) {
      out.push_back(static_cast<wchar_t>(kHighControls[b - 0x80]));
    } else {
      out.push_back(static_cast<wchar_t>(b));
    }
  }
  return out;
}

}  // namespace codepage
