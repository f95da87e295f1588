// QEX_ConfigFile: parsing, lookups and the crash-safe save.
#include "persist/config_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/host/host.h"
#include "platform/unique_fd.h"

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

void CopyCut(char* field, size_t size, std::string_view text) {
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

std::unique_ptr<ConfigEntry> MakeEntry(std::string_view key, std::string_view value) {
  auto entry = std::make_unique<ConfigEntry>();
  CopyCut(entry->key, sizeof entry->key, key);
  CopyCut(entry->value, sizeof entry->value, value);
  return entry;
}

// One piece of a line: a comment from the first "#", then key and value around the first "=".
std::unique_ptr<ConfigEntry> ParseLine(char* line) {
  if (char* const hash = std::strchr(line, '#'); hash != nullptr) {
    *hash = '\0';
  }
  const char* const equals = std::strchr(line, '=');
  if (equals == nullptr) {
    return nullptr;
  }
  const std::string_view key =
      TrimAndCut(std::string_view(line, static_cast<size_t>(equals - line)), ConfigEntry::kKeySize);
  const std::string_view value = TrimAndCut(std::string_view(equals + 1), ConfigEntry::kValueSize);
  return MakeEntry(key, value);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) {
    return false;
  }
  const bool synced = ::fsync(dir.get()) == 0;
  return dir.Close() && synced;
}

// Everything that can fail before the rename happens on the new file alone, so a failure (or the
// process dying at any moment) leaves the old file as it was.
bool WriteNewFile(const std::string& temp, const std::string& content) {
  UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) {
    return false;
  }
  const bool written = WriteAll(fd.get(), content) && ::fsync(fd.get()) == 0;
  return fd.Close() && written;
}

}  // namespace

QEX_ConfigFile::~QEX_ConfigFile() { Clear(); }

bool QEX_ConfigFile::Load(const wchar_t* fileName) {
  const std::string native = host::CurrentHost().NativePath(fileName);
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(native.c_str(), "r"));
  if (!file) {
    return false;
  }
  // Collected apart and joined at the end, so a read error leaves the table as it was.
  std::unique_ptr<ConfigEntry> loaded;
  ConfigEntry* loadedTail = nullptr;
  const auto line = std::make_unique<char[]>(kLineBufferSize);
  while (std::fgets(line.get(), kLineBufferSize, file.get()) != nullptr) {
    std::unique_ptr<ConfigEntry> entry = ParseLine(line.get());
    if (!entry) {
      continue;
    }
    ConfigEntry* const added = entry.get();
    if (loadedTail == nullptr) {
      loaded = std::move(entry);
    } else {
      loadedTail->next = std::move(entry);
    }
    loadedTail = added;
  }
  if (std::ferror(file.get()) != 0) {
    return false;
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

bool QEX_ConfigFile::Save(const wchar_t* fileName) const {
  std::string content;
  for (const ConfigEntry* e = head_.get(); e != nullptr; e = e->next.get()) {
    content += e->key;
    content += " = ";
    content += e->value;
    content += '\n';
  }
  const std::string native = host::CurrentHost().NativePath(fileName);
  const std::string temp = native + ".tmp";
  if (!WriteNewFile(temp, content) || std::rename(temp.c_str(), native.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // The new content is in place; without this the rename itself could be lost to a power cut.
  SyncFolderOf(native);
  return true;
}

ConfigEntry* QEX_ConfigFile::FindEntry(const char* key) const {
  // Compared as stored, so a key too long for its field still finds the entry it made.
  char stored[ConfigEntry::kKeySize];
  CopyCut(stored, sizeof stored, key);
  for (ConfigEntry* e = head_.get(); e != nullptr; e = e->next.get()) {
    if (std::strcmp(e->key, stored) == 0) {
      return e;
    }
  }
  return nullptr;
}

const char* QEX_ConfigFile::Find(const char* key) const {
  const ConfigEntry* const entry = FindEntry(key);
  return entry == nullptr ? nullptr : entry->value;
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
  CopyCut(entry->value, sizeof entry->value, value);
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
