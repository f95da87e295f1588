// SHA-256 of bytes (OpenSSL's libcrypto), in the two spellings the server needs.
#pragma once

#include <string>
#include <string_view>

std::string Sha256Hex(std::string_view bytes);
std::string Sha256Base64(std::string_view bytes);
