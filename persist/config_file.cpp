// QEX_ConfigFile: the bounded load and its parsing, lookups and the crash-safe save.
#include "persist/config_file.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "persist/code_page.h"
#include "platform/host/host.h"

namespace {

constexpr const char* kWhitespace = " \t\r\n\v\f";

bool IsWhitespace(char c) { return c != '\0' && std::strchr(kWhitespace, c) != nullptr; }

std::string_view TrimTrailing(std::string_view text) {
  while (!text.empty() && IsWhitespace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// Trimmed, then cut to what a field of `size` bytes holds. The cut is trimmed again, so what a
// field holds always reads back the same after a save.
std::string_view TrimAndCut(std::string_view text, size_t size) {
  while (!text.empty() && IsWhitespace(text.front())) {
    text.remove_prefix(1);
  }
  text = TrimTrailing(text);
  if (text.size() > size - 1) {
    text = TrimTrailing(text.substr(0, size - 1));
  }
  return text;
}

std::string_view Cut(std::string_view text, size_t size) { return text.substr(0, size - 1); }

std::unique_ptr<ConfigEntry> MakeEntry(std::string_view key, std::string_view value) {
  auto entry = std::make_unique<ConfigEntry>();
  entry->key = Cut(key, ConfigEntry::kKeySize);
  entry->value = Cut(value, ConfigEntry::kValueSize);
  return entry;
}

// One piece of a line, read as the C text it was on the handheld (up to a zero byte): a comment
// from the first "#", then key and value around the first "=". False for a piece without one.
bool ParseLine(std::string_view line, std::string_view& key, std::string_view& value) {
  line = line.substr(0, line.find('\0'));
  line = line.substr(0, line.find('#'));
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    return false;
  }
  key = TrimAndCut(line.substr(0, equals), ConfigEntry::kKeySize);
  value = TrimAndCut(line.substr(equals + 1), ConfigEntry::kValueSize);
  return true;
}

// The next piece as the handheld's line reader gave it: through the line end, or the buffer's
// worth of bytes when the line is longer. A line ends with LF, CRLF or a lone CR (as an old Mac
// editor writes it), so a file saved by any editor keeps its lines.
std::string_view NextPiece(std::string_view& rest) {
  const size_t most = std::min<size_t>(rest.size(), QEX_ConfigFile::kLineBufferSize - 1);
  const size_t end = rest.substr(0, most).find_first_of("\r\n");
  size_t length = end == std::string_view::npos ? most : end + 1;
  if (end != std::string_view::npos && rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') {
    ++length;
  }
  const std::string_view piece = rest.substr(0, length);
  rest.remove_prefix(length);
  return piece;
}

}  // namespace

ConfigEntry::~ConfigEntry() {
  std::unique_ptr<ConfigEntry> rest = std::move(next);
  while (rest) {
    rest = std::move(rest->next);
  }
}

QEX_ConfigFile::~QEX_ConfigFile() { Clear(); }

bool QEX_ConfigFile::Load(const wchar_t* fileName, host::FileRead* outcome, const std::vector<std::string>* ownKeys) {
  std::vector<uint8_t> bytes;
  const host::FileRead read = host::CurrentHost().ReadFile(fileName, kMaxFileBytes, bytes, host::FileOwner::kPlayer);
  if (outcome != nullptr) {
    *outcome = read;
  }
  if (!read.Usable()) {
    return false;
  }
  // Collected apart and joined at the end, so the table only ever grows by a whole file.
  std::unique_ptr<ConfigEntry> loaded;
  ConfigEntry* loadedTail = nullptr;
  size_t count = 0;
  // Which of the caller's keys have an entry already: past the cap, only the first of each is kept.
  std::vector<bool> ownSeen(ownKeys == nullptr ? 0 : ownKeys->size(), false);
  const auto ownIndex = [ownKeys](std::string_view key) -> size_t {
    for (size_t i = 0; ownKeys != nullptr && i < ownKeys->size(); ++i) {
      if ((*ownKeys)[i] == key) {
        return i;
      }
    }
    return SIZE_MAX;
  };
  std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  while (!rest.empty() && (count < kMaxEntries || ownKeys != nullptr)) {
    std::string_view key;
    std::string_view value;
    if (!ParseLine(NextPiece(rest), key, value)) {
      continue;
    }
    // Past the cap a line costs no memory unless it is kept.
    const size_t own = ownIndex(key);
    if (count >= kMaxEntries && (own == SIZE_MAX || ownSeen[own])) {
      continue;
    }
    if (own != SIZE_MAX) {
      ownSeen[own] = true;
    }
    std::unique_ptr<ConfigEntry> entry = MakeEntry(key, value);
    ConfigEntry* const added = entry.get();
    if (loadedTail == nullptr) {
      loaded = std::move(entry);
    } else {
      loadedTail->next = std::move(entry);
    }
    loadedTail = added;
    ++count;
  }
  if (!loaded) {
    return true;
  }
  std::unique_ptr<ConfigEntry>* end = &head_;
  while (*end) {
    end = &(*end)->next;
  }
  *end = std::move(loaded);
  return true;
}

bool QEX_ConfigFile::Save(const wchar_t* fileName, int* error) const {
  std::string content;
  for (const ConfigEntry* e = head_.get(); e != nullptr; e = e->next.get()) {
    content += e->key;
    content += " = ";
    content += e->value;
    content += '\n';
  }
  const int failure = host::CurrentHost().SaveFile(fileName, content);
  if (failure != 0 && error != nullptr) {
    *error = failure;
  }
  return failure == 0;
}

ConfigEntry* QEX_ConfigFile::FindEntry(const char* key) const {
  // Compared as stored, so a key too long for its field still finds the entry it made.
  const std::string_view stored = Cut(key, ConfigEntry::kKeySize);
  for (ConfigEntry* e = head_.get(); e != nullptr; e = e->next.get()) {
    if (e->key == stored) {
      return e;
    }
  }
  return nullptr;
}

const char* QEX_ConfigFile::Find(const char* key) const {
  const ConfigEntry* const entry = FindEntry(key);
  return entry == nullptr ? nullptr : entry->value.c_str();
}

int32_t QEX_ConfigFile::GetInt(const char* key) const {
  const char* const value = Find(key);
  if (value == nullptr) {
    return 0;
  }
  // The handheld's long was 32 bits wide: out-of-range text reads as the nearest end.
  const long n = std::strtol(value, nullptr, 0);
  if (n > INT32_MAX) {
    return INT32_MAX;
  }
  if (n < INT32_MIN) {
    return INT32_MIN;
  }
  return static_cast<int32_t>(n);
}

bool QEX_ConfigFile::GetBool(const char* key) const { return Find(key) != nullptr && GetInt(key) != 0; }

void QEX_ConfigFile::Set(const char* key, const char* value) {
  ConfigEntry* const entry = FindEntry(key);
  if (entry == nullptr) {
    Append(key, value);
    return;
  }
  entry->value = Cut(value, ConfigEntry::kValueSize);
}

void QEX_ConfigFile::SetWide(const char* key, const wchar_t* value) {
  std::string narrow = codepage::WideToAnsi(value);
  if (narrow.size() > kLineBufferSize - 1) {
    narrow.resize(kLineBufferSize - 1);
  }
  Set(key, narrow.c_str());
}

void QEX_ConfigFile::SetInt(const char* key, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  Set(key, text);
}

void QEX_ConfigFile::SetBool(const char* key, bool value) { SetInt(key, value ? 1 : 0); }

void QEX_ConfigFile::Clear() {
  // One entry at a time, so a long list is never destroyed by recursion.
  while (head_) {
    head_ = std::move(head_->next);
  }
}

void QEX_ConfigFile::Append(const char* key, const char* value) {
  std::unique_ptr<ConfigEntry>* end = &head_;
  while (*end) {
    end = &(*end)->next;
  }
  *end = MakeEntry(key, value);
}
