// The persistence fuzz targets' scratch folder and the headless device whose executable lives there.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "persist/save_location.h"
#include "platform/host/headless/headless_host.h"
#include "platform/module_path.h"

class PersistFuzzFolder {
 public:
  PersistFuzzFolder() {
    // Memory-backed when the system has it: every input is written to a file and read back.
    const char* const base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/tessarock-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    }
    device_ = std::make_unique<host::HeadlessHost>(host::HeadlessConfig{.executableFolder = path_});
    host::InstallHost(device_.get());
    ResetSaveLocationForTests();
  }
  ~PersistFuzzFolder() {
    host::InstallHost(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PersistFuzzFolder(const PersistFuzzFolder&) = delete;
  PersistFuzzFolder& operator=(const PersistFuzzFolder&) = delete;

  // The design form of a file in the folder.
  std::wstring DesignPath(const std::string& name) const {
    std::wstring wide(path_.begin(), path_.end());
    return wide + L"\\" + std::wstring(name.begin(), name.end());
  }
  void Write(const std::string& name, const uint8_t* data, size_t size) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

 private:
  std::string path_;
  std::unique_ptr<host::HeadlessHost> device_;
};

// Writes one seed file into the corpus folder named on the command line.
inline void WriteSeed(const char* folder, const std::string& name, const std::string& bytes) {
  std::ofstream out(std::string(folder) + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
