// Base64 (the standard alphabet, padded), the form a replay travels in to the world table: the
// desktop's client and the tests write it, the server reads it.
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string EncodeBase64(std::string_view bytes);
// Strict: false on anything that is not whole, padded base64 of the standard alphabet.
bool DecodeBase64(std::string_view text, std::string& bytes);

}  // namespace host
