// The game folder being written: files by their in-game names, the total size, and the pictures
// kept for the contact sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artwork/image.h"

struct SheetEntry {
  std::string name;
  Image picture;
  int group = 0;  // pictures of one group share a row of the contact sheet
};

class OutputFolder {
 public:
  explicit OutputFolder(std::string root) : root_(std::move(root)) {}

  // `name` is the game's own form, "menu\font.png"; false with a message when it cannot be written.
  bool Write(const std::string& name, const std::vector<uint8_t>& bytes);
  // Writes the picture and keeps a copy for the contact sheet.
  bool WritePicture(const std::string& name, const std::vector<uint8_t>& bytes, const Image& picture, int group);

  uint64_t totalBytes() const { return totalBytes_; }
  int fileCount() const { return fileCount_; }
  const std::vector<SheetEntry>& pictures() const { return pictures_; }
  const std::string& error() const { return error_; }

  // Writes bytes to a plain path (outside the game folder).
  static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

 private:
  std::string root_;
  uint64_t totalBytes_ = 0;
  int fileCount_ = 0;
  std::vector<SheetEntry> pictures_;
  std::string error_;
};
