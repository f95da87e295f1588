// The real executable started ten times at once on the desktop host (SDL's dummy drivers), round
// after round: exactly one copy stays running, the others find it and end with 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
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

// Copies of the game, each ended and reaped when the test is done with it.
class Copies {
 public:
  ~Copies() {
    for (const pid_t pid : running_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  void Start(const std::string& runtimeFolder) {
    std::vector<std::string> settings = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                         "XDG_RUNTIME_DIR=" + runtimeFolder};
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry(*e);
      if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0 &&
          entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) {
        settings.push_back(entry);
      }
    }
    std::vector<char*> environment;
    for (std::string& s : settings) {
      environment.push_back(s.data());
    }
    environment.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    std::string program = TESSAROCK_EXECUTABLE;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, environment.data()) == 0) {
      running_.push_back(pid);
    }
    posix_spawn_file_actions_destroy(&quiet);
  }
  // Waits until only `left` copies run (or the time is up, looking at least once); the exit
  // statuses of those that ended.
  std::vector<int> WaitUntilRunning(size_t left, std::chrono::seconds most) {
    std::vector<int> statuses;
    const auto deadline = std::chrono::steady_clock::now() + most;
    do {
      for (auto it = running_.begin(); it != running_.end();) {
        int status = 0;
        if (waitpid(*it, &status, WNOHANG) == *it) {
          statuses.push_back(status);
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
  const std::vector<pid_t>& Running() const { return running_; }

 private:
  std::vector<pid_t> running_;
};

TEST(SingleCopyTest, TenCopiesStartedAtOnceLeaveExactlyOneRunning) {
  const fs::path base = fs::temp_directory_path() / ("tessarock-race-" + std::to_string(getpid()));
  for (int round = 0; round < Rounds(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path runtime = base / std::to_string(round);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    Copies copies;
    for (int i = 0; i < 10; ++i) {
      copies.Start(runtime.string());
    }
    ASSERT_EQ(copies.Running().size(), 10u);
    const std::vector<int> ended = copies.WaitUntilRunning(1, std::chrono::seconds(60));
    ASSERT_EQ(ended.size(), 9u) << "copies still running: " << copies.Running().size();
    for (const int status : ended) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // The one left is the running copy, and stays so.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(copies.WaitUntilRunning(0, std::chrono::seconds(0)).empty());
    ASSERT_EQ(copies.Running().size(), 1u);
    const std::string socket = runtime.string() + "/tessarock-Tessarock_WndCls.sock";
    EXPECT_TRUE(host::SingleInstance::AskRunning(socket, L"Tessarock"));

    // Asked to close (as the desktop asks), it ends cleanly and gives the place up.
    kill(copies.Running()[0], SIGTERM);
    const std::vector<int> last = copies.WaitUntilRunning(0, std::chrono::seconds(60));
    ASSERT_EQ(last.size(), 1u);
    EXPECT_TRUE(WIFEXITED(last[0]) && WEXITSTATUS(last[0]) == 0) << "status " << last[0];
    EXPECT_FALSE(fs::exists(socket));
  }
  std::error_code ignored;
  fs::remove_all(base, ignored);
}

}  // namespace
