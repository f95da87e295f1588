// PlayFolder: a private copy of the generated game folder that one headless run may write into.
#pragma once

#include <filesystem>
#include <string>

namespace screens {

// The game writes "Tessarock.dat" beside its executable, so every run plays from its own copy and
// the build's game folder is never written. Removed when the object goes.
class PlayFolder {
 public:
  // Copies the four data folders of the game folder; Ready() is false when that failed.
  explicit PlayFolder(const std::filesystem::path& gameFolder);
  ~PlayFolder();
  PlayFolder(const PlayFolder&) = delete;
  PlayFolder& operator=(const PlayFolder&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Problem() const { return problem_; }
  std::string Path() const { return root_.string(); }

  // Writes "Tessarock.dat" with this text.
  bool WriteDataFile(const std::string& text) const { return WriteFile("Tessarock.dat", text); }
  // Writes a file of that name in the folder with these bytes.
  bool WriteFile(const std::string& name, const std::string& bytes) const;
  // Takes one data file away, such as "menu/button_help.png".
  bool Remove(const std::string& relative) const;

 private:
  std::filesystem::path root_;
  bool ready_ = false;
  std::string problem_;
};

}  // namespace screens
