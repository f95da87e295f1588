// GameFolder: a private executable folder for a test, holding links to every generated data file.
//
// The game writes "Tessarock.dat" beside its executable, so each test gets a folder of its own
// and the build's game folder is never written. Each data file is linked on its own, so a test can
// take one away to see how the game reports a missing file.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

namespace test_support {

class GameFolder {
 public:
  GameFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessarock_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a folder for the test";
      return;
    }
    root_ = pattern;
    const std::filesystem::path data = DataFolder();
    for (const char* folder : {"game", "menu", "audio", "video"}) {
      std::filesystem::create_directory(root_ / folder);
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(data / folder, error)) {
        std::filesystem::create_symlink(entry.path(), root_ / folder / entry.path().filename());
      }
      if (error) {
        ADD_FAILURE() << "no generated data in " << (data / folder) << ": build tessarock_data first";
      }
    }
  }
  ~GameFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  // The generated data of the build: the environment's TESSAROCK_GAME_DIR wins over the build's.
  static std::filesystem::path DataFolder() {
    const char* fromEnvironment = std::getenv("TESSAROCK_GAME_DIR");
    return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : TESSAROCK_GAME_DIR;
  }

  std::string Path() const { return root_.string(); }
  std::filesystem::path DataFile() const { return root_ / "Tessarock.dat"; }
  bool HasDataFile() const { return std::filesystem::exists(DataFile()); }

  // Takes one data file away, such as "menu/button_help.png".
  void Remove(const std::string& relative) const { std::filesystem::remove(root_ / relative); }

  std::string ReadDataFile() const {
    std::ifstream in(DataFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The file's "key = value" lines as a table (the first of a duplicated key wins).
  std::map<std::string, std::string> ReadDataKeys() const {
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadDataFile());
    std::string line;
    while (std::getline(lines, line)) {
      const size_t equals = line.find(" = ");
      if (equals != std::string::npos) {
        keys.emplace(line.substr(0, equals), line.substr(equals + 3));
      }
    }
    return keys;
  }
  void WriteDataFile(const std::string& text) const {
    std::ofstream out(DataFile(), std::ios::trunc);
    out << text;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace test_support
