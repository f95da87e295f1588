// Reward packs: registration, the description file and stage video names.
#include "persist/reward_pack.h"

#include <cstring>
#include <vector>

#include "persist/code_page.h"
#include "platform/host/debug_trace.h"
#include "platform/host/host.h"

namespace {

constexpr size_t kHeaderBytes = 8;
constexpr size_t kReadBytes = 4096;

// Letter case folded for every capital of the code page: ASCII, the Latin-1 letters, and the
// four the code page keeps among 0x80 to 0x9F.
wchar_t LowerCase(wchar_t c) {
  if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
    return static_cast<wchar_t>(c + 0x20);
  }
  switch (c) {
    case 0x0160:  // S with caron
    case 0x0152:  // OE
    case 0x017D:  // Z with caron
      return static_cast<wchar_t>(c + 1);
    case 0x0178:  // Y with diaeresis
      return 0x00FF;
    default:
      return c;
  }
}

int32_t LittleEndian32(const uint8_t* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

}  // namespace

void RewardPack::ReadPackDescription() {
  stageCount = 0;
  name.clear();
  // Only the header and the longest name are ever looked at; the bytes after them are ignored.
  std::vector<uint8_t> bytes;
  const host::FileRead read =
      host::CurrentHost().ReadFile(registeredPath.empty() ? path : registeredPath, kReadBytes, bytes);
  if (!read.Usable() || bytes.size() < kHeaderBytes) {
    return;
  }
  const int32_t stages = LittleEndian32(bytes.data());
  const int32_t nameBytes = LittleEndian32(bytes.data() + 4);
  if (nameBytes < 0 || nameBytes > kMaxNameBytes || bytes.size() < kHeaderBytes + static_cast<size_t>(nameBytes)) {
    return;
  }
  const char* const text = reinterpret_cast<const char*>(bytes.data() + kHeaderBytes);
  // The name is text up to its first zero byte, as it always was once in a wide buffer.
  const size_t length = strnlen(text, static_cast<size_t>(nameBytes));
  name = codepage::AnsiToWide(std::string_view(text, length));
  stageCount = stages > kMaxStageCount ? kMaxStageCount : stages;
}

std::wstring RewardPack::StageVideoPath(int32_t stage) const {
  // Stages past 9 run on into ':' and beyond, as the character arithmetic gives.
  const auto digit = static_cast<wchar_t>(static_cast<uint32_t>(L'0') + static_cast<uint32_t>(stage));
  return folder + L"\\" + name + L"_stage" + digit + L".m1v";
}

void RegisterPack(std::vector<std::unique_ptr<RewardPack>>& packs, const wchar_t* path) {
  DebugTrace(L"Found girlpack : '%ls'\n", path);
  std::wstring lower(path);
  for (wchar_t& c : lower) {
    c = LowerCase(c);
  }
  for (const std::unique_ptr<RewardPack>& pack : packs) {
    if (pack->path == lower) {
      DebugTrace(L"Duplicate girlpack : '%ls' !\n", lower.c_str());
      return;
    }
  }
  auto pack = std::make_unique<RewardPack>();
  pack->path = lower;
  const size_t slash = lower.rfind(L'\\');
  pack->folder = slash == std::wstring::npos ? lower : lower.substr(0, slash);
  pack->registeredPath = path;
  pack->ReadPackDescription();
  packs.push_back(std::move(pack));
}
