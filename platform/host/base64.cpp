/*
 * Carries bytes through text and back in groups: three bytes form one 24-bit number, which is four
 * 6-bit digits. EncodeBase64 fills up a short last group with '=', and DecodeBase64 accepts '='
 * there alone. Neither keeps state between calls.
 */
#include "platform/host/base64.h"

#include <cstdint>

namespace host {

std::string EncodeBase64(std::string_view bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t triple = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) {
      triple |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    }
    if (i + 2 < bytes.size()) {
      triple |= static_cast<unsigned char>(bytes[i + 2]);
    }
    // A lone byte 0x41 gives the triple 0x410000, whose digits 16 and 16 are "QQ"; the two missing
    // bytes make it "QQ==".
    text += kDigits[(triple >> 18) & 63];
    text += kDigits[(triple >> 12) & 63];
    text += i + 1 < bytes.size() ? kDigits[(triple >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kDigits[triple & 63] : '=';
  }
  return text;
}

bool DecodeBase64(std::string_view text, std::string& bytes) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  // A bad length leaves bytes untouched; a failure further on leaves the groups decoded before it.
  if (text.size() % 4 != 0) {
    return false;
  }
  bytes.clear();
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // In an earlier group pad stays 0, so a '=' there reaches value() and is refused.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    // Refuses "QQ=Q", where the third character is padding and the fourth is not.
    if (pad == 1 && text[i + 2] == '=') {
      return false;
    }
    int digits[4];
    for (int k = 0; k < 4 - pad; ++k) {
      digits[k] = value(text[i + static_cast<std::size_t>(k)]);
      if (digits[k] < 0) {
        return false;
      }
    }
    for (int k = 4 - pad; k < 4; ++k) {
      digits[k] = 0;
    }
    const uint32_t triple = (static_cast<uint32_t>(digits[0]) << 18) | (static_cast<uint32_t>(digits[1]) << 12) |
                            (static_cast<uint32_t>(digits[2]) << 6) | static_cast<uint32_t>(digits[3]);
    bytes += static_cast<char>(triple >> 16);
    if (pad < 2) bytes += static_cast<char>((triple >> 8) & 0xFF);
    if (pad < 1) bytes += static_cast<char>(triple & 0xFF);
  }
  return true;
}

}  // namespace host
