/*
 * Hashes bytes with one SHA-256 helper and spells the 32-byte digest as 64 lowercase hex digits or
 * 44 characters of padded Base64.
 */
#include "server/digest.h"

#include <openssl/evp.h>

#include <array>

namespace {
std::array<unsigned char, 32> Sha256(std::string_view bytes) {
  std::array<unsigned char, 32> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return digest;
}
}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : Sha256(bytes)) {
    // High half first: 0x3F gives "3", then "f".
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

std::string Sha256Base64(std::string_view bytes) {
  const auto digest = Sha256(bytes);
  // EVP_EncodeBlock writes 44 characters and a terminating zero, so 45 bytes are used.
  unsigned char text[48] = {};
  const int length = EVP_EncodeBlock(text, digest.data(), static_cast<int>(digest.size()));
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}
