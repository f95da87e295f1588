// Tests of the single-instance socket: finding the running copy, bringing it to the front, stale
// sockets, and where the socket lives.
#include "platform/host/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

class SingleInstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tess-si-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    path_ = folder_ + "/copy.sock";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
  std::string path_;
};

TEST_F(SingleInstanceTest, ARunningCopyIsFoundByItsTitleAndBroughtToTheFront) {
  std::mutex mutex;
  std::condition_variable changed;
  int toFront = 0;
  host::SingleInstance first;
  ASSERT_TRUE(first.Listen(path_, L"Tessarock", [&] {
    const std::lock_guard<std::mutex> lock(mutex);
    ++toFront;
    changed.notify_all();
  }));
  EXPECT_TRUE(host::SingleInstance::AskRunning(path_, L"Tessarock"));
  EXPECT_FALSE(host::SingleInstance::AskRunning(path_, L"Another game"));
  EXPECT_TRUE(host::SingleInstance::AskToFront(path_));
  {
    std::unique_lock<std::mutex> lock(mutex);
    // The answer comes after the request was handled, so this only guards against a hang.
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return toFront > 0; });
    EXPECT_EQ(toFront, 1);
  }

  // While the first answers, nobody else becomes the running copy.
  host::SingleInstance second;
  EXPECT_FALSE(second.Listen(path_, L"Tessarock", {}));

  first.Stop();
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_FALSE(host::SingleInstance::AskRunning(path_, L"Tessarock"));
  EXPECT_FALSE(host::SingleInstance::AskToFront(path_));
}

TEST_F(SingleInstanceTest, TheSocketOfACopyThatDiedIsTakenOver) {
  // A bound socket whose owner is gone: connecting to it is refused.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(fd);
  ASSERT_TRUE(std::filesystem::exists(path_));

  EXPECT_FALSE(host::SingleInstance::AskRunning(path_, L"Tessarock"));
  host::SingleInstance copy;
  EXPECT_TRUE(copy.Listen(path_, L"Tessarock", {}));
  EXPECT_TRUE(host::SingleInstance::AskRunning(path_, L"Tessarock"));
}

TEST_F(SingleInstanceTest, TheSocketLivesInTheRuntimeFolderOrInTmpWithTheUserId) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string previous = saved != nullptr ? saved : "";

  setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  EXPECT_EQ(host::SingleInstance::SocketPathFor(L"Tessarock WndCls"), folder_ + "/tessarock-Tessarock_WndCls.sock");
  // A class name cannot lead out of the folder.
  EXPECT_EQ(host::SingleInstance::SocketPathFor(L"../x/y"), folder_ + "/tessarock-.._x_y.sock");

  const std::string inTmp = "/tmp/tessarock-" + std::to_string(getuid()) + "-Tessarock_WndCls.sock";
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(host::SingleInstance::SocketPathFor(L"Tessarock WndCls"), inTmp);
  setenv("XDG_RUNTIME_DIR", (folder_ + "/missing").c_str(), 1);
  EXPECT_EQ(host::SingleInstance::SocketPathFor(L"Tessarock WndCls"), inTmp);
  // Too long a name for a socket address is cut, never overrun.
  EXPECT_LT(host::SingleInstance::SocketPathFor(std::wstring(300, L'a')).size(), sizeof(sockaddr_un{}.sun_path));

  if (saved != nullptr) {
    setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
