// QEX_ConfigFile: a table of text keys and values read from and written to a file of "key = value" lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/file_read.h"

// One line of the file, in code-page text. Each field takes only the memory its text needs, up to
// the size of the field it had on the handheld (the terminator included); longer text is cut.
struct ConfigEntry {
  static constexpr size_t kKeySize = 64;
  static constexpr size_t kValueSize = 9000;

  ConfigEntry() = default;
  // Unlinks the entries after it one by one, so a list of any length is never destroyed by recursion.
  ~ConfigEntry();
  ConfigEntry(const ConfigEntry&) = delete;
  ConfigEntry& operator=(const ConfigEntry&) = delete;

  std::string key;
  std::string value;
  std::unique_ptr<ConfigEntry> next;
};

// The table keeps insertion order, which is the line order of the file. Duplicate keys may exist:
// the first one wins for lookups and for Set, and Save writes them all.
class QEX_ConfigFile {
 public:
  // A file line arrives in pieces of this many bytes at most (the terminator included); a longer
  // line becomes several lines.
  static constexpr int kLineBufferSize = 9100;
  // What Load reads of a file at most: the game writes well under 20 KB, and a longer file keeps
  // its first megabyte.
  static constexpr size_t kMaxFileBytes = size_t{1} << 20;
  // And the entries it keeps of one file at most, so even a megabyte of "x=1" lines costs little;
  // past them only the first entry of each key the caller names as its own is kept.
  static constexpr size_t kMaxEntries = 4096;

  QEX_ConfigFile() = default;
  virtual ~QEX_ConfigFile();
  QEX_ConfigFile(const QEX_ConfigFile&) = delete;
  QEX_ConfigFile& operator=(const QEX_ConfigFile&) = delete;

  // Appends every entry of the file to the table, up to kMaxEntries; the first entry of a key in
  // ownKeys is kept wherever it stands, so no number of other lines before it pushes it out. False,
  // with the table unchanged, when the file cannot be opened or read (a folder, pipe or device is
  // never opened for reading); the outcome, when asked for, tells a missing file from one that is
  // there but unreadable.
  bool Load(const wchar_t* fileName, host::FileRead* outcome = nullptr,
            const std::vector<std::string>* ownKeys = nullptr);
  // Writes one line per entry. The file is replaced whole or not at all: the lines go to a new
  // file beside it that is flushed to disk and then renamed over the old one. True when the new
  // content is in place; otherwise the errno of the step that failed goes to error when given.
  bool Save(const wchar_t* fileName, int* error = nullptr) const;

  // The value of the first entry with that key, or nullptr.
  const char* Find(const char* key) const;
  // The value read as strtol with base 0 does, within 32 bits; 0 when the key is absent.
  int32_t GetInt(const char* key) const;
  // True when the key is present and GetInt reads it as non-zero.
  bool GetBool(const char* key) const;

  // Overwrites the value of the first entry with the key, or appends a new entry.
  void Set(const char* key, const char* value);
  void SetWide(const char* key, const wchar_t* value);
  void SetInt(const char* key, int32_t value);
  void SetBool(const char* key, bool value);

  void Clear();
  // A new entry at the end, whether or not the key exists.
  void Append(const char* key, const char* value);

  // The first entry, to walk the table in file order.
  const ConfigEntry* First() const { return head_.get(); }

 private:
  ConfigEntry* FindEntry(const char* key) const;

  std::unique_ptr<ConfigEntry> head_;
};
