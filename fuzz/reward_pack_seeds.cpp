// Seed writer for fuzz_reward_pack: good description files and the refused shapes.
#include <cstdint>
#include <string>

#include "fuzz/persist_fuzz_folder.h"

namespace {

// Both numbers go out low byte first, so 99 becomes 63 00 00 00 in hex and -1 becomes four FF
// bytes. nameLength is not checked against name, which lets a seed claim a wrong length.
std::string Description(int32_t stages, int32_t nameLength, const std::string& name) {
  std::string bytes;
  for (const int32_t v : {stages, nameLength}) {
    for (int i = 0; i < 4; ++i) {
      bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    }
  }
  return bytes + name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    return 1;
  }
  WriteSeed(argv[1], "abc", Description(3, 3, "abc"));
  WriteSeed(argv[1], "seven", Description(7, 4, "Quiv"));
  WriteSeed(argv[1], "negative", Description(-1, 2, "Zo"));
  WriteSeed(argv[1], "long", Description(1, 99, std::string(99, 'n')));
  // Claims ten name bytes but holds three.
  WriteSeed(argv[1], "short", Description(1, 10, "abc"));
  return 0;
}
