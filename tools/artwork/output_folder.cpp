// Writing the generated files, with the game's backslash names mapped to folders.
#include "tools/artwork/output_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

// Puts byte buffers on disk below a root folder and keeps running totals. Write turns a game name
// into a path and passes it to the static WriteFile, which makes the folders and reports failure
// as a message; WritePicture goes through Write. The counters and the picture list change only
// after a successful write.
bool OutputFolder::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::error_code ec;
  const std::filesystem::path target(path);
  if (target.has_parent_path()) {
    std::filesystem::create_directories(target.parent_path(), ec);
  }
  // The picture encoders return no bytes on failure, so this stops before fopen would truncate an
  // existing file.
  if (bytes.empty()) {
    *error = "nothing to write for " + path;
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    *error = "cannot create " + path;
    return false;
  }
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Closing flushes buffered data, so a full disk may show only here; it runs even after a short
  // write.
  const bool closed = std::fclose(f) == 0;
  if (written != bytes.size() || !closed) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool OutputFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string relative = name;
  for (char& c : relative) {
    if (c == '\\') {
      c = '/';
    }
  }
  if (!WriteFile(root_ + "/" + relative, bytes, &error_)) {
    return false;
  }
  totalBytes_ += bytes.size();
  ++fileCount_;
  return true;
}

bool OutputFolder::WritePicture(const std::string& name, const std::vector<uint8_t>& bytes, const Image& picture,
                                int group) {
  if (!Write(name, bytes)) {
    return false;
  }
  pictures_.push_back(SheetEntry{name, picture, group});
  return true;
}
