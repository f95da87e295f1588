// ReplayStore: entries of a kind byte and a 32-bit length, so that a reader skips what it cannot use and keeps the
// rest.
#include "persist/replay_store.h"

#include <cstring>

#include "persist/save_location.h"
#include "persist/settings_file.h"
#include "platform/host/file_read.h"
#include "platform/host/host.h"
#include "platform/host/utf8.h"

namespace {

// Packs the kept replays into one byte string, unpacks them, and moves that string to and from
// disk. Four mark bytes and a format byte come first, then the entries, with numbers stored lowest
// byte first; EncodeReplay and DecodeReplay handle the replays inside. Load fills the record
// through the decoder, and Save encodes the whole record again. Load has to come before Save:
// otherwise Save replaces the file with whatever the record holds, and does not know of a file to
// leave alone.
constexpr char kMark[4] = {'T', 'S', 'R', 'S'};
constexpr uint8_t kFormat = 1;
constexpr size_t kNameBytes = 64;  // a name's UTF-8 bytes, at most
// A row's name as the table keeps it: the replay is found again by it.
constexpr size_t kNameCharacters = SettingsRecord::kNameLength - 1;

enum EntryKind : uint8_t { kBest = 1, kToday = 2, kSuspended = 3 };

void Put32(std::string& out, uint32_t value) {
  for (int byte = 0; byte < 4; ++byte) {
    out.push_back(static_cast<char>((value >> (8 * byte)) & 0xFFu));
  }
}

void Put64(std::string& out, uint64_t value) {
  Put32(out, static_cast<uint32_t>(value));
  Put32(out, static_cast<uint32_t>(value >> 32));
}

// Joins count bytes, lowest first: 2C 01 00 00 gives 0x12C, which is 300. The caller makes sure
// they lie inside bytes. The cast to uint8_t keeps a byte of 0x80 or more from spreading its sign
// over the higher bits.
uint64_t Get(std::string_view bytes, size_t at, int count) {
  uint64_t value = 0;
  for (int byte = 0; byte < count; ++byte) {
    value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at + static_cast<size_t>(byte)])) << (8 * byte);
  }
  return value;
}

bool AddEntry(std::string& out, EntryKind kind, const std::string& payload) {
  // Five is the kind byte and the four length bytes. An empty payload is a replay EncodeReplay
  // refused. A refused entry leaves out untouched, so a later, smaller one may still fit.
  if (payload.empty() || out.size() + 5 + payload.size() > kMaxReplayStoreBytes) {
    return false;
  }
  out.push_back(static_cast<char>(kind));
  Put32(out, static_cast<uint32_t>(payload.size()));
  out += payload;
  return true;
}

std::string Replay(const ReplayRecord& replay) { return EncodeReplay(replay); }

}  // namespace

std::string EncodeReplayStore(const ReplayStoreRecord& store) {
  std::string out(kMark, sizeof kMark);
  out.push_back(static_cast<char>(kFormat));
  for (size_t i = 0; i < store.best.size() && i < ReplayStoreRecord::kBestGames; ++i) {
    const BestGameReplay& b = store.best[i];
    const std::string name = host::WideToUtf8(b.name.substr(0, kNameCharacters));
    const std::string replay = Replay(b.replay);
    // Tested before the name and score go in front: with them the payload is not empty, and
    // AddEntry would take it.
    if (replay.empty()) {
      continue;
    }
    std::string payload(1, static_cast<char>(name.size()));
    payload += name;
    Put32(payload, static_cast<uint32_t>(b.score));
    // Entries take up room in the order they are added. A replay may need up to 8,388,704 bytes,
    // so two of that size already pass the cap of 16,777,216.
    AddEntry(out, kBest, payload + replay);
  }
  if (store.todayBest) {
    AddEntry(out, kToday, Replay(*store.todayBest));
  }
  if (store.suspended) {
    const std::string replay = Replay(store.suspended->replay);
    if (!replay.empty()) {
      std::string payload;
      Put64(payload, store.suspended->randomState);
      Put64(payload, store.suspended->courseHash);
      Put64(payload, store.suspended->fieldCheck);
      AddEntry(out, kSuspended, payload + replay);
    }
  }
  return out;
}

bool DecodeReplayStore(std::string_view bytes, ReplayStoreRecord& store) {
  // Emptied first, so a refused file leaves no earlier entries in store.
  store = ReplayStoreRecord{};
  if (bytes.size() < 5 || bytes.substr(0, sizeof kMark) != std::string_view(kMark, sizeof kMark) ||
      static_cast<uint8_t>(bytes[4]) != kFormat) {
    return false;
  }
  bool whole = true;
  size_t at = 5;
  while (at < bytes.size()) {
    if (bytes.size() - at < 5) {
      return false;
    }
    const uint8_t kind = static_cast<uint8_t>(bytes[at]);
    const uint64_t length = Get(bytes, at + 1, 4);
    at += 5;
    // Here at is not past the end, so the subtraction cannot wrap, and a huge length is refused
    // before substr.
    if (length > bytes.size() - at) {
      return false;  // cut short: what came before is kept
    }
    const std::string_view payload = bytes.substr(at, static_cast<size_t>(length));
    at += static_cast<size_t>(length);
    ReplayRecord replay;
    if (kind == kBest && store.best.size() < ReplayStoreRecord::kBestGames && !payload.empty()) {
      // A best game is a length byte, the name, four score bytes and the replay: for VELTA the
      // score starts at 1 + 5 = 6 and the replay at 10.
      const size_t nameLength = static_cast<uint8_t>(payload[0]);
      const std::string name = payload.size() >= 1 + nameLength ? std::string(payload.substr(1, nameLength)) : "";
      const std::wstring wide = host::Utf8ToWide(name);
      // A name no table row could have (too long, or not UTF-8) belongs to no row.
      if (nameLength <= kNameBytes && payload.size() >= 1 + nameLength + 4 && wide.size() <= kNameCharacters &&
          host::WideToUtf8(wide) == name &&
          DecodeReplay(payload.substr(1 + nameLength + 4), replay) == ReplayDecodeResult::Ok) {
        BestGameReplay b;
        b.name = wide;
        b.score = static_cast<int32_t>(static_cast<uint32_t>(Get(payload, 1 + nameLength, 4)));
        b.replay = std::move(replay);
        store.best.push_back(std::move(b));
        continue;
      }
    } else if (kind == kToday && !store.todayBest) {
      if (DecodeReplay(payload, replay) == ReplayDecodeResult::Ok) {
        store.todayBest = std::move(replay);
        continue;
      }
    } else if (kind == kSuspended && !store.suspended && payload.size() >= 24) {
      // The three 64-bit numbers fill the first 24 bytes. On a shorter payload substr would throw,
      // hence the size test in the branch.
      if (DecodeReplay(payload.substr(24), replay) == ReplayDecodeResult::Ok) {
        store.suspended =
            SuspendedReplay{std::move(replay), Get(payload, 0, 8), Get(payload, 8, 8), Get(payload, 16, 8)};
        continue;
      }
    }
    // Reached by an unknown kind, a second today's or suspended game, an eleventh best game, or a
    // payload that failed its checks; reading goes on.
    whole = false;
  }
  return whole;
}

void ReplayStore::Load() {
  if (loaded_) {
    return;
  }
  // Set before the read, so a failed read is not repeated and a second call cannot wipe changes
  // made to the record.
  loaded_ = true;
  host::Host& device = host::CurrentHost();
  std::vector<uint8_t> bytes;
  const host::FileRead read =
      device.ReadFile(SaveFileToRead(kFileName), kMaxReplayStoreBytes + 1, bytes, host::FileOwner::kPlayer);
  const std::string path = device.NativePath(SaveFileToRead(kFileName));
  if (read.ExistsUnread()) {
    leftAlone_ = true;
    device.Notice(host::Utf8ToWide(path + " cannot be read (" + read.Reason() +
                                   "): the replays of the best games are not kept this time, and the file is left "
                                   "as it is"));
    return;
  }
  if (!read.Usable()) {
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!DecodeReplayStore(text, record_)) {
    device.Notice(host::Utf8ToWide(path + " is damaged: the replays that could be read are kept, the rest is "
                                          "dropped at the next save"));
  }
}

bool ReplayStore::Save() {
  if (leftAlone_ || ChosenSaveFolder() == SaveFolder::None) {
    return false;
  }
  host::Host& device = host::CurrentHost();
  const int error = device.SaveFile(SaveFileToWrite(kFileName), EncodeReplayStore(record_));
  if (error == 0) {
    // A success arms the notice again, so a failure after it is told anew.
    toldSaveFailed_ = false;
    return true;
  }
  if (!toldSaveFailed_) {
    toldSaveFailed_ = true;
    device.Notice(host::Utf8ToWide("could not save " + device.NativePath(SaveFileToWrite(kFileName)) + " (" +
                                   std::strerror(error) + "): the replays are kept only until the game ends"));
  }
  return false;
}
