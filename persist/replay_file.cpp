// The replay's binary form: a mark and a format number, the game's version and parameters, where the game ended, then
// the actions as frame gaps. Numbers are little-endian; counts and gaps are base-128 varints.
#include "persist/replay_file.h"

#include <utility>

namespace {

// Four bytes with no terminator, so the code takes the length from sizeof. DecodeReplay compares
// them before anything else, and only bytes that begin with them can give a result other than
// NotAReplay.
constexpr char kMark[4] = {'T', 'S', 'R', 'P'};
constexpr uint8_t kFormat = 1;
constexpr uint8_t kFieldSide = 15;
constexpr uint8_t kLargestCellSize = 64;

// Seven bits a byte, lowest first, with the top bit set on each byte but the last: 300 becomes
// 0xAC 0x02. Zero still takes one byte.
void PutVarint(std::string& out, uint32_t value) {
  while (value >= 0x80u) {
    out.push_back(static_cast<char>((value & 0x7Fu) | 0x80u));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

void PutByte(std::string& out, uint8_t value) { out.push_back(static_cast<char>(value)); }

// Shifts pick the bytes, lowest first, so the result doesn't depend on the byte order of the
// machine.
void Put64(std::string& out, uint64_t value) {
  for (int byte = 0; byte < 8; ++byte) {
    out.push_back(static_cast<char>((value >> (8 * byte)) & 0xFFu));
  }
}

// Scores are never negative in play, but the form keeps any 32-bit value whole.
uint32_t ZigZag(int32_t value) { return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31); }
// The sign sits in the lowest bit, which keeps small negative numbers short as varints: 0, -1, 1
// are stored as 0, 1, 2. Here 1 gives 0 ^ 0xFFFFFFFF, which is -1.
int32_t UnZigZag(uint32_t value) { return static_cast<int32_t>((value >> 1) ^ (0u - (value & 1u))); }

// An empty version passes. Bytes from 0x80 up fail whether char is signed (below 0x20) or unsigned
// (above 0x7E).
bool PrintableVersion(std::string_view version) {
  if (version.size() > ReplayRecord::kVersionLength) {
    return false;
  }
  for (const char c : version) {
    if (c < 0x20 || c > 0x7E) {
      return false;
    }
  }
  return true;
}

bool CellSizeFits(uint32_t size) { return size >= 1 && size <= kLargestCellSize; }

// A cursor over the bytes. Each read returns false when too few are left, and at_ never passes the
// end, so the subtractions in Text and Left cannot wrap.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool Byte(uint8_t& value) {
    if (at_ >= bytes_.size()) {
      return false;
    }
    value = static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  // At most five bytes. The fifth has room for four bits only, so a value above 0x0F there, which
  // includes a set continuation bit, is refused; FF FF FF FF 0F is the largest number.
  bool Varint(uint32_t& value) {
    value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      uint8_t byte = 0;
      if (!Byte(byte)) {
        return false;
      }
      if (shift == 28 && byte > 0x0F) {
        return false;  // past 32 bits
      }
      value |= static_cast<uint32_t>(byte & 0x7Fu) << shift;
      if ((byte & 0x80u) == 0) {
        return true;
      }
    }
    return false;
  }
  bool Word64(uint64_t& value) {
    value = 0;
    for (int byte = 0; byte < 8; ++byte) {
      uint8_t b = 0;
      if (!Byte(b)) {
        return false;
      }
      value |= static_cast<uint64_t>(b) << (8 * byte);
    }
    return true;
  }
  bool Text(size_t length, std::string& text) {
    if (bytes_.size() - at_ < length) {
      return false;
    }
    text.assign(bytes_.substr(at_, length));
    at_ += length;
    return true;
  }
  size_t Left() const { return bytes_.size() - at_; }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

}  // namespace

const char* ReplayDecodeMessage(ReplayDecodeResult result) {
  switch (result) {
    case ReplayDecodeResult::Ok:
      return "a Tessarock replay";
    case ReplayDecodeResult::NotAReplay:
      return "not a Tessarock replay";
    case ReplayDecodeResult::NewerFormat:
      return "a replay of a newer Tessarock";
    case ReplayDecodeResult::Corrupt:
      return "a damaged replay";
    case ReplayDecodeResult::TooLong:
      return "a replay longer than any game";
  }
  return "not a Tessarock replay";
}

// Gives an empty string when a value breaks a limit, the same limits DecodeReplay checks. A real
// result is never empty, since it starts with the mark.
std::string EncodeReplay(const ReplayRecord& r) {
  if (r.frames > kMaxReplayFrames || r.actions.size() > kMaxReplayActions || !PrintableVersion(r.gameVersion) ||
      !CellSizeFits(r.cellSize)) {
    return {};
  }
  std::string out(kMark, sizeof kMark);
  PutByte(out, kFormat);
  PutByte(out, static_cast<uint8_t>(r.gameVersion.size()));
  out += r.gameVersion;
  PutByte(out, r.layout);
  PutByte(out, r.levelTable);
  PutByte(out, r.variant);
  Put64(out, r.seed);
  PutVarint(out, r.day);
  PutByte(out, r.cellSize);
  PutVarint(out, r.frames);
  PutByte(out, r.finished ? 1 : 0);
  PutVarint(out, ZigZag(r.finalScore));
  Put64(out, r.fieldHash);
  PutVarint(out, static_cast<uint32_t>(r.actions.size()));
  uint32_t frame = 0;
  for (const ReplayAction& a : r.actions) {
    // Frames may repeat but not go back, or the unsigned gap below would wrap. Actions at frames
    // 5, 5 and 9 are written as gaps 5, 0 and 4.
    if (a.frame < frame || a.frame > r.frames || a.kind >= ReplayAction::kKindCount) {
      return {};
    }
    PutVarint(out, a.frame - frame);
    frame = a.frame;
    PutByte(out, a.kind);
    if (a.kind == ReplayAction::Hit) {
      if (a.a >= kFieldSide || a.b >= kFieldSide) {
        return {};
      }
      // Both coordinates are below 15, so the cell is at most 224 and fits one byte: a = 3, b = 2
      // gives 33, and decoding takes 33 % 15 and 33 / 15.
      PutByte(out, static_cast<uint8_t>(a.b * kFieldSide + a.a));
    } else if (a.kind == ReplayAction::CellSize || a.kind == ReplayAction::Continue) {
      if (!CellSizeFits(a.a)) {
        return {};
      }
      PutByte(out, a.a);
    }
  }
  return out;
}

// Fills a local record and moves it out only at the end, so the caller's replay is untouched
// unless the result is Ok.
ReplayDecodeResult DecodeReplay(std::string_view bytes, ReplayRecord& replay) {
  if (bytes.size() < sizeof kMark || bytes.substr(0, sizeof kMark) != std::string_view(kMark, sizeof kMark)) {
    return ReplayDecodeResult::NotAReplay;
  }
  Reader in(bytes.substr(sizeof kMark));
  uint8_t format = 0;
  if (!in.Byte(format) || format == 0) {
    return ReplayDecodeResult::Corrupt;
  }
  // Tested before any other field is read, because a later format may arrange them differently.
  if (format > kFormat) {
    return ReplayDecodeResult::NewerFormat;
  }
  ReplayRecord r;
  uint8_t versionLength = 0;
  uint8_t finished = 0;
  uint32_t score = 0;
  uint32_t count = 0;
  // The reads must keep the order in which EncodeReplay writes. Each || stops at the first
  // failure, so the version length is checked before Text uses it.
  if (!in.Byte(versionLength) || versionLength > ReplayRecord::kVersionLength ||
      !in.Text(versionLength, r.gameVersion) || !PrintableVersion(r.gameVersion) || !in.Byte(r.layout) ||
      !in.Byte(r.levelTable) || !in.Byte(r.variant) || !in.Word64(r.seed) || !in.Varint(r.day) ||
      !in.Byte(r.cellSize) || !CellSizeFits(r.cellSize) || !in.Varint(r.frames) || !in.Byte(finished) || finished > 1 ||
      !in.Varint(score) || !in.Word64(r.fieldHash) || !in.Varint(count)) {
    return ReplayDecodeResult::Corrupt;
  }
  if (r.frames > kMaxReplayFrames || count > kMaxReplayActions) {
    return ReplayDecodeResult::TooLong;
  }
  // Every action takes two bytes at least: a count that the rest cannot hold takes no memory.
  if (count > in.Left() / 2) {
    return ReplayDecodeResult::Corrupt;
  }
  r.finished = finished == 1;
  r.finalScore = UnZigZag(score);
  r.actions.reserve(count);
  uint32_t frame = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t gap = 0;
    uint8_t kind = 0;
    // Comparing with the frames left avoids the overflow that frame + gap could have; frame never
    // exceeds r.frames, so the subtraction holds. The kind is checked before it is cast to the
    // enum.
    if (!in.Varint(gap) || gap > r.frames - frame || !in.Byte(kind) || kind >= ReplayAction::kKindCount) {
      return ReplayDecodeResult::Corrupt;
    }
    frame += gap;
    ReplayAction a;
    a.frame = frame;
    a.kind = static_cast<ReplayAction::Kind>(kind);
    if (a.kind == ReplayAction::Hit) {
      uint8_t cell = 0;
      if (!in.Byte(cell) || cell >= kFieldSide * kFieldSide) {
        return ReplayDecodeResult::Corrupt;
      }
      a.a = cell % kFieldSide;
      a.b = cell / kFieldSide;
    } else if (a.kind == ReplayAction::CellSize || a.kind == ReplayAction::Continue) {
      if (!in.Byte(a.a) || !CellSizeFits(a.a)) {
        return ReplayDecodeResult::Corrupt;
      }
    }
    r.actions.push_back(a);
  }
  // Bytes after the last action make the replay corrupt.
  if (in.Left() != 0) {
    return ReplayDecodeResult::Corrupt;
  }
  replay = std::move(r);
  return ReplayDecodeResult::Ok;
}
