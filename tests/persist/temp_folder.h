// A fresh folder under /tmp for one test, removed with everything in it afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Gives a test a uniquely named folder and plain byte access to the files in it, for as long as
// the object lives. The constructor makes the folder, the path helpers and file methods build on
// its path, and the destructor removes it with its contents.
class TempFolder {
 public:
  TempFolder() {
    // A writable array is needed because mkdtemp replaces the X characters in place.
    char name[] = "/tmp/tessarock-persist-XXXXXX";
    if (mkdtemp(name) != nullptr) {
      path_ = name;
    }
  }
  ~TempFolder() {
    if (!path_.empty()) {
      // The error_code overload reports a failed removal here instead of throwing out of the
      // destructor.
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  // A copy would remove the same folder a second time, while the other object might still be using
  // it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The design form of a file in the folder, as the game names files.
  std::wstring DesignPath(const std::string& name) const {
    // Each byte is widened by itself, which suits the plain ASCII path made above.
    std::wstring wide(path_.begin(), path_.end());
    for (wchar_t& c : wide) {
      if (c == L'/') {
        c = L'\\';
      }
    }
    return wide + L"\\" + std::wstring(name.begin(), name.end());
  }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

 private:
  std::string path_;
};
