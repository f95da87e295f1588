// Tests of the single-instance socket: finding the running copy, bringing it to the front, stale
// sockets, and where the socket lives.
#include "platform/host/desktop/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Claimed = host::SingleInstance::Claimed;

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
  ASSERT_EQ(first.Claim(path_, L"Tessarock",
                        [&] {
                          const std::lock_guard<std::mutex> lock(mutex);
                          ++toFront;
                          changed.notify_all();
                        }),
            Claimed::kTheOne);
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
  EXPECT_EQ(second.Claim(path_, L"Tessarock", {}), Claimed::kAnother);
  EXPECT_FALSE(second.Listening());
  // Another program on the same socket is neither the running copy nor a reason to run unguarded.
  std::string reason;
  EXPECT_EQ(second.Claim(path_, L"Another game", {}, &reason), Claimed::kRefused);
  EXPECT_NE(reason.find("another program"), std::string::npos) << reason;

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
  EXPECT_EQ(copy.Claim(path_, L"Tessarock", {}), Claimed::kTheOne);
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

TEST_F(SingleInstanceTest, OfTenCopiesClaimingAtOnceExactlyOneBecomesTheRunningCopy) {
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<host::SingleInstance>> copies;
    for (int i = 0; i < 10; ++i) {
      copies.push_back(std::make_unique<host::SingleInstance>());
    }
    std::vector<Claimed> claimed(copies.size(), Claimed::kRefused);
    std::atomic<bool> go{false};
    std::vector<std::thread> starts;
    for (size_t i = 0; i < copies.size(); ++i) {
      starts.emplace_back([&, i] {
        while (!go) {
          std::this_thread::yield();
        }
        claimed[i] = copies[i]->Claim(path_, L"Tessarock", {});
      });
    }
    go = true;
    for (std::thread& t : starts) {
      t.join();
    }
    EXPECT_EQ(std::count(claimed.begin(), claimed.end(), Claimed::kTheOne), 1);
    EXPECT_EQ(std::count(claimed.begin(), claimed.end(), Claimed::kAnother), 9);
    // The running copy leaves: the next one to start takes its place.
    copies.clear();
    host::SingleInstance next;
    EXPECT_EQ(next.Claim(path_, L"Tessarock", {}), Claimed::kTheOne);
  }
}

TEST_F(SingleInstanceTest, WhatIsNotThisUsersSocketIsNeverTakenOverAndTheCopyDoesNotRun) {
  { std::ofstream(path_) << "a file of someone's"; }
  host::SingleInstance copy;
  std::string reason;
  EXPECT_EQ(copy.Claim(path_, L"Tessarock", {}, &reason), Claimed::kRefused);
  EXPECT_NE(reason.find("not this user's socket"), std::string::npos) << reason;
  EXPECT_FALSE(copy.Listening());
  EXPECT_TRUE(std::filesystem::is_regular_file(path_));

  // A lock file that is no regular file: refused too, never waited on.
  std::filesystem::remove(path_);
  std::filesystem::remove(path_ + ".lock");
  std::filesystem::create_directory(path_ + ".lock");
  EXPECT_EQ(copy.Claim(path_, L"Tessarock", {}, &reason), Claimed::kRefused);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(SingleInstanceTest, AnUnusableRuntimeFolderFallsBackToTmp) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string previous = saved != nullptr ? saved : "";
  const std::string runtime = folder_ + "/runtime";
  std::filesystem::create_directory(runtime);
  // Not this user's to write in (as root, a folder of another user's).
  if (getuid() == 0) {
    ASSERT_EQ(chown(runtime.c_str(), 65534, 65534), 0);
  } else {
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const std::string path = host::SingleInstance::SocketPathFor(L"Tessarock probe WndCls");
  EXPECT_EQ(path, "/tmp/tessarock-" + std::to_string(getuid()) + "-Tessarock_probe_WndCls.sock");
  host::SingleInstance copy;
  EXPECT_EQ(copy.Claim(path, L"Tessarock probe", {}), Claimed::kTheOne);
  copy.Stop();
  std::filesystem::remove(path + ".lock");
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);

  if (saved != nullptr) {
    setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
