// The real executable on the desktop host (SDL's dummy drivers): ten copies started at once, round
// after round, leave exactly one running while the others find it and end with 0; copies that
// cannot find each other's socket still never share a data file; another user's squat on the /tmp
// place does not stop the game; the error screen ends the run in failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/desktop/single_instance.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Rounds in the suite; TESSAROCK_RACE_ROUNDS asks for more (the note's figure is 50).
int Rounds() {
  const char* asked = std::getenv("TESSAROCK_RACE_ROUNDS");
  return asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : 5;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A throw-away folder; the game's folder is copied into it, so the copies a test starts keep their
// data file and its lock to themselves, whatever other tests run at the same time.
class Scratch {
 public:
  explicit Scratch(const std::string& kind) {
    std::string pattern = (fs::temp_directory_path() / ("tessarock-" + kind + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    }
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& Path() const { return path_; }
  // The game's folder as it was built, without the data a run left in it; its executable path.
  std::string GameCopy() const {
    const fs::path game = path_ / "game";
    fs::copy(fs::path(TESSAROCK_EXECUTABLE).parent_path(), game, fs::copy_options::recursive);
    for (const char* left : {"Tessarock.dat", "Tessarock.lock"}) {
      fs::remove(game / left);
    }
    return (game / "tessarock").string();
  }
  // A private folder: a runtime folder, or one like /tmp (sticky, everyone's) for $TMPDIR.
  std::string Folder(const std::string& name, fs::perms mode) const {
    const fs::path folder = path_ / name;
    fs::create_directories(folder);
    fs::permissions(folder, mode);
    return folder.string();
  }

 private:
  fs::path path_;
};

constexpr fs::perms kLikeTmp = fs::perms::all | fs::perms::sticky_bit;

// Copies of the game, each ended and reaped when the test is done with it.
class Copies {
 public:
  ~Copies() {
    for (const pid_t pid : running_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  // `environment`: NAME=value to set, or NAME alone to unset; what the copy says on standard error
  // goes to the file, if one is given.
  pid_t Start(const std::string& program, const std::vector<std::string>& environment,
              const std::string& errorFile = "/dev/null") {
    std::vector<std::string> settings = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    std::vector<std::string> names = {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER"};
    for (const std::string& entry : environment) {
      names.push_back(entry.substr(0, entry.find('=')));
      if (entry.find('=') != std::string::npos) {
        settings.push_back(entry);
      }
    }
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry(*e);
      if (std::find(names.begin(), names.end(), entry.substr(0, entry.find('='))) == names.end()) {
        settings.push_back(entry);
      }
    }
    std::vector<char*> pointers;
    for (std::string& entry : settings) {
      pointers.push_back(entry.data());
    }
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), &quiet, nullptr, argv, pointers.data()) == 0) {
      running_.push_back(pid);
    } else {
      pid = 0;
    }
    posix_spawn_file_actions_destroy(&quiet);
    return pid;
  }
  // Waits until only `left` copies run (or the time is up, looking at least once); the exit
  // statuses of those that ended, by process.
  std::map<pid_t, int> WaitUntilRunning(size_t left, std::chrono::seconds most) {
    std::map<pid_t, int> statuses;
    const auto deadline = std::chrono::steady_clock::now() + most;
    do {
      for (auto it = running_.begin(); it != running_.end();) {
        int status = 0;
        if (waitpid(*it, &status, WNOHANG) == *it) {
          statuses[*it] = status;
          it = running_.erase(it);
        } else {
          ++it;
        }
      }
      if (running_.size() > left) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    } while (running_.size() > left && std::chrono::steady_clock::now() < deadline);
    return statuses;
  }
  // Asks the one left to close, as the desktop asks: its exit status, or -1 when it did not end.
  int Close(pid_t pid) {
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        running_.erase(std::find(running_.begin(), running_.end(), pid));
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  const std::vector<pid_t>& Running() const { return running_; }

 private:
  std::vector<pid_t> running_;
};

// Until the copy on that socket answers as the running game (or the time is up).
bool AnswersSoon(const std::string& socket) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!host::SingleInstance::AskRunning(socket, L"Tessarock")) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

TEST(SingleCopyTest, TenCopiesStartedAtOnceLeaveExactlyOneRunning) {
  const Scratch scratch("race");
  const std::string program = scratch.GameCopy();
  for (int round = 0; round < Rounds(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string runtime = scratch.Folder("runtime" + std::to_string(round), fs::perms::owner_all);
    Copies copies;
    for (int i = 0; i < 10; ++i) {
      copies.Start(program, {"XDG_RUNTIME_DIR=" + runtime});
    }
    ASSERT_EQ(copies.Running().size(), 10u);
    const std::map<pid_t, int> ended = copies.WaitUntilRunning(1, std::chrono::seconds(60));
    ASSERT_EQ(ended.size(), 9u) << "copies still running: " << copies.Running().size();
    for (const auto& [pid, status] : ended) {
      EXPECT_TRUE(ExitedWith(status, 0)) << "status " << status;
    }
    // The one left is the running copy, and stays so.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(copies.WaitUntilRunning(0, std::chrono::seconds(0)).empty());
    ASSERT_EQ(copies.Running().size(), 1u);
    const std::string socket = runtime + "/tessarock-Tessarock_WndCls.sock";
    EXPECT_TRUE(host::SingleInstance::AskRunning(socket, L"Tessarock"));

    // Asked to close (as the desktop asks), it ends cleanly and gives the place up.
    EXPECT_TRUE(ExitedWith(copies.Close(copies.Running()[0]), 0));
    EXPECT_FALSE(fs::exists(socket));
  }
}

// Two copies on one game folder, one with a runtime folder and one without (a terminal over ssh or
// su has none), cannot find each other's socket: the lock beside the data file still lets exactly
// one run, and the other says why and ends in failure, whichever starts first or both at once.
TEST(SingleCopyTest, CopiesWithAndWithoutARuntimeFolderNeverBothRunOnOneDataFile) {
  const Scratch scratch("two-places");
  const std::string program = scratch.GameCopy();
  const std::string runtime = scratch.Folder("runtime", fs::perms::owner_all);
  const std::string tmp = scratch.Folder("tmp", kLikeTmp);
  struct Place {
    std::vector<std::string> environment;
    std::string socket;
  };
  const Place withRuntime{{"XDG_RUNTIME_DIR=" + runtime, "TMPDIR=" + tmp},
                          runtime + "/tessarock-Tessarock_WndCls.sock"};
  const Place without{{"XDG_RUNTIME_DIR", "TMPDIR=" + tmp},
                      tmp + "/tessarock-" + std::to_string(getuid()) + "/tessarock-Tessarock_WndCls.sock"};
  struct Case {
    const char* what;
    const Place* first;
    const Place* second;
    bool together;
  };
  const Case cases[] = {
      {"with a runtime folder first", &withRuntime, &without, false},
      {"without one first", &without, &withRuntime, false},
      {"both at once", &withRuntime, &without, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Copies copies;
    const fs::path firstSaid = scratch.Path() / "first.txt";
    const fs::path secondSaid = scratch.Path() / "second.txt";
    const pid_t first = copies.Start(program, c.first->environment, firstSaid.string());
    if (!c.together) {
      ASSERT_TRUE(AnswersSoon(c.first->socket));
    }
    const pid_t second = copies.Start(program, c.second->environment, secondSaid.string());
    const std::map<pid_t, int> ended = copies.WaitUntilRunning(1, std::chrono::seconds(60));
    ASSERT_EQ(ended.size(), 1u) << "both still running";
    const pid_t gaveWay = ended.begin()->first;
    if (!c.together) {
      EXPECT_EQ(gaveWay, second) << "the running copy stays";
    }
    EXPECT_FALSE(ExitedWith(ended.begin()->second, 0)) << "a copy that cannot run ends in failure";
    const std::string said = ReadAll(gaveWay == first ? firstSaid : secondSaid);
    EXPECT_NE(said.find("not starting: another copy of the game is using the files in"), std::string::npos) << said;
    EXPECT_NE(said.find("Tessarock.lock"), std::string::npos) << said;
    // The one that runs stays, answers on its own socket, and ends well when asked to close.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(copies.Running().size(), 1u);
    const Place* running = copies.Running()[0] == first ? c.first : c.second;
    EXPECT_TRUE(host::SingleInstance::AskRunning(running->socket, L"Tessarock"));
    EXPECT_TRUE(ExitedWith(copies.Close(copies.Running()[0]), 0));
  }
}

// Another local user who makes the /tmp place of this user's socket first (a folder, a file, a link
// or a socket of theirs under its name) cannot keep the game from starting: it runs without that
// socket, says so, and still lets no second copy run on its files.
TEST(SingleCopyTest, AnotherUsersSquatOnTheTmpPlaceDoesNotStopTheGame) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "files of another user can only be made as root (setpriv to nobody)";
  }
  const Scratch scratch("squat");
  const std::string program = scratch.GameCopy();
  const std::string tmp = scratch.Folder("tmp", kLikeTmp);
  fs::permissions(scratch.Path(), fs::perms::others_exec, fs::perm_options::add);  // nobody reaches tmp
  const std::string place = tmp + "/tessarock-" + std::to_string(getuid());
  const std::string asNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups -- ";
  const std::pair<const char*, std::string> squats[] = {
      {"a folder", asNobody + "mkdir -m 0777 " + place},
      {"a file", asNobody + "touch " + place},
      {"a link", asNobody + "ln -s " + scratch.Path().string() + " " + place},
      {"a socket",
       asNobody + "/usr/bin/python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' " + place},
  };
  for (const auto& [what, command] : squats) {
    SCOPED_TRACE(what);
    std::error_code ignored;
    fs::remove_all(place, ignored);
    // The names of the old flat place too.
    for (const char* old : {"-Tessarock_WndCls.sock", "-Tessarock_WndCls.sock.lock"}) {
      fs::remove(place + old, ignored);
      ASSERT_EQ(std::system((asNobody + "touch " + place + old).c_str()), 0);
    }
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    struct stat squatted;
    ASSERT_EQ(lstat(place.c_str(), &squatted), 0);
    ASSERT_EQ(squatted.st_uid, 65534u);

    Copies copies;
    const fs::path firstSaid = scratch.Path() / "first.txt";
    const fs::path secondSaid = scratch.Path() / "second.txt";
    const std::vector<std::string> environment = {"XDG_RUNTIME_DIR", "TMPDIR=" + tmp};
    const pid_t first = copies.Start(program, environment, firstSaid.string());
    // The second comes once the first is through its claim; it cannot reach the first, and gives way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadAll(firstSaid).find("cannot bring this one to the front") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(ReadAll(firstSaid).find(place), std::string::npos) << ReadAll(firstSaid);
    const pid_t second = copies.Start(program, environment, secondSaid.string());
    const std::map<pid_t, int> ended = copies.WaitUntilRunning(1, std::chrono::seconds(60));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended.begin()->first, second);
    EXPECT_NE(ReadAll(secondSaid).find("another copy of the game is using the files"), std::string::npos)
        << ReadAll(secondSaid);
    EXPECT_EQ(ReadAll(firstSaid).find("not starting"), std::string::npos) << ReadAll(firstSaid);
    EXPECT_TRUE(ExitedWith(copies.Close(first), 0));
    // What the other user made is still theirs and as it was.
    ASSERT_EQ(lstat(place.c_str(), &squatted), 0);
    EXPECT_EQ(squatted.st_uid, 65534u);
  }
}

// A run that ends on the error screen ends in failure, so a launcher or a script can tell.
TEST(SingleCopyTest, TheGameEndsInFailureAfterItsErrorScreen) {
  const Scratch scratch("error");
  const std::string program = scratch.GameCopy();
  fs::remove(fs::path(program).parent_path() / "menu" / "font.png");
  const std::string runtime = scratch.Folder("runtime", fs::perms::owner_all);
  Copies copies;
  const pid_t copy = copies.Start(program, {"XDG_RUNTIME_DIR=" + runtime});
  ASSERT_TRUE(AnswersSoon(runtime + "/tessarock-Tessarock_WndCls.sock"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const int status = copies.Close(copy);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "status " << status;
}

}  // namespace
