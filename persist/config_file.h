// QEX_ConfigFile: a table of text keys and values read from and written to a file of "key = value" lines.
#pragma once

#include <cstdint>
#include <memory>

// One line of the file. Both fields are zero-terminated code-page text; longer text is cut to fit.
struct ConfigEntry {
  static constexpr int kKeySize = 64;
  static constexpr int kValueSize = 9000;

  char key[kKeySize] = {};
  char value[kValueSize] = {};
  std::unique_ptr<ConfigEntry> next;
};

// The table keeps insertion order, which is the line order of the file. Duplicate keys may exist:
// the first one wins for lookups and for Set, and Save writes them all.
class QEX_ConfigFile {
 public:
  // A file line arrives in pieces of this many bytes at most (the terminator included); a longer
  // line becomes several lines.
  static constexpr int kLineBufferSize = 9100;

  QEX_ConfigFile() = default;
  virtual ~QEX_ConfigFile();
  QEX_ConfigFile(const QEX_ConfigFile&) = delete;
  QEX_ConfigFile& operator=(const QEX_ConfigFile&) = delete;

  // Appends every entry of the file to the table. False, with the table unchanged, when the file
  // cannot be opened or read to its end.
  bool Load(const wchar_t* fileName);
  // Writes one line per entry. The file is replaced whole or not at all: the lines go to a new
  // file beside it that is flushed to disk and then renamed over the old one. True when the new
  // content is in place.
  bool Save(const wchar_t* fileName) const;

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
