// Tests of the single-instance socket: finding the running copy, bringing it to the front, stale
// sockets, and where the socket lives; and of the data folder's lock.
#include "platform/host/desktop/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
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
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scoped_env.h"

namespace {

using Claimed = host::SingleInstance::Claimed;

using test_support::ScopedEnv;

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

TEST_F(SingleInstanceTest, TheSocketLivesInTheRuntimeFolderOrInAFolderOfTheUsersInTmp) {
  const ScopedEnv runtimeSetting("XDG_RUNTIME_DIR", folder_.c_str());
  const ScopedEnv tmpSetting("TMPDIR", folder_.c_str());
  EXPECT_EQ(host::SingleInstance::SocketPathFor(L"Tessarock WndCls"), folder_ + "/tessarock-Tessarock_WndCls.sock");
  // A class name cannot lead out of the folder.
  EXPECT_EQ(host::SingleInstance::SocketPathFor(L"../x/y"), folder_ + "/tessarock-.._x_y.sock");

  const std::string own = folder_ + "/tessarock-" + std::to_string(getuid());
  const std::string inTmp = own + "/tessarock-Tessarock_WndCls.sock";
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(host::SingleInstance::SocketPathFor(L"Tessarock WndCls"), inTmp);
  // Made for this user alone.
  struct stat info;
  ASSERT_EQ(lstat(own.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, getuid());
  setenv("XDG_RUNTIME_DIR", (folder_ + "/missing").c_str(), 1);
  EXPECT_EQ(host::SingleInstance::SocketPathFor(L"Tessarock WndCls"), inTmp);
  // Too long a name for a socket address is cut, never overrun, and stays in the folder.
  const std::string cut = host::SingleInstance::SocketPathFor(std::wstring(300, L'a'));
  EXPECT_LT(cut.size(), sizeof(sockaddr_un{}.sun_path));
  EXPECT_EQ(cut.rfind(own + "/tessarock-aaa", 0), 0u) << cut;
}

// What another user (or anyone) put under the /tmp folder's name first is never used: the place is
// refused with a reason, and the game runs without it (the data folder's lock guards the files).
TEST_F(SingleInstanceTest, AFallbackFolderThatIsNotTheUsersAloneIsRefused) {
  const ScopedEnv runtimeSetting("XDG_RUNTIME_DIR", nullptr);
  const ScopedEnv tmpSetting("TMPDIR", folder_.c_str());
  const std::string own = folder_ + "/tessarock-" + std::to_string(getuid());
  const std::string elsewhere = folder_ + "/elsewhere";
  std::filesystem::create_directory(elsewhere);
  std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_all);
  struct Squat {
    const char* what;
    std::function<void()> make;
  };
  const Squat squats[] = {
      {"a file", [&] { std::ofstream(own) << "taken"; }},
      {"a link to a folder of the user's", [&] { std::filesystem::create_directory_symlink(elsewhere, own); }},
      {"a folder others may enter",
       [&] {
         std::filesystem::create_directory(own);
         std::filesystem::permissions(own, std::filesystem::perms::all);
       }},
      {"a folder of another user's",
       [&] {
         std::filesystem::create_directory(own);
         std::filesystem::permissions(own, std::filesystem::perms::owner_all);
         if (getuid() == 0) {
           ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
         } else {
           std::filesystem::permissions(own, std::filesystem::perms::all);  // as near as a user can come
         }
       }},
  };
  for (const Squat& squat : squats) {
    SCOPED_TRACE(squat.what);
    std::filesystem::remove_all(own);
    squat.make();
    std::string reason;
    EXPECT_EQ(host::SingleInstance::SocketPathFor(L"Tessarock WndCls", &reason), "");
    EXPECT_NE(reason.find(own), std::string::npos) << reason;
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "nothing is made through the link";
  }
  std::filesystem::remove_all(own);
}

// The lock beside the data file: one holder at a time, whatever else the copies share, given up
// with the holder's end; what is planted under its name is refused at once, never waited on.
TEST_F(SingleInstanceTest, TheDataFolderLockHasOneHolderAndGoesWithItsEnd) {
  using Taken = host::DataFolderLock::Taken;
  const std::string lock = folder_ + "/Tessarock.lock";
  auto first = std::make_unique<host::DataFolderLock>();
  ASSERT_EQ(first->Take(lock), Taken::kHeld);
  EXPECT_TRUE(first->Held());
  host::DataFolderLock second;
  std::string reason;
  EXPECT_EQ(second.Take(lock, &reason), Taken::kBusy);
  EXPECT_NE(reason.find("another copy"), std::string::npos) << reason;
  EXPECT_FALSE(second.Held());
  EXPECT_FALSE(second.WaitHeld(std::chrono::milliseconds(50)));
  // A holder that ends lets a waiting copy in.
  std::thread ending([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    first.reset();
  });
  EXPECT_TRUE(second.WaitHeld(std::chrono::seconds(10)));
  ending.join();
  EXPECT_TRUE(second.Held());

  // A lock file left by a copy that died is simply taken again.
  host::DataFolderLock third;
  const std::string left = folder_ + "/left.lock";
  { std::ofstream(left) << ""; }
  EXPECT_EQ(third.Take(left), Taken::kHeld);

  const std::string planted = folder_ + "/planted.lock";
  const std::string target = folder_ + "/target";
  const std::function<void()> plants[] = {
      [&] { std::filesystem::create_symlink(target, planted); },
      [&] { std::filesystem::create_directory(planted); },
      [&] { ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0); },
  };
  for (const auto& plant : plants) {
    std::filesystem::remove_all(planted);
    plant();
    host::DataFolderLock copy;
    EXPECT_EQ(copy.Take(planted, &reason), Taken::kFailed);
    EXPECT_NE(reason.find(planted), std::string::npos) << reason;
    EXPECT_FALSE(std::filesystem::exists(target)) << "nothing is made where a link points";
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
  const std::string runtime = folder_ + "/runtime";
  std::filesystem::create_directory(runtime);
  // Not this user's to write in (as root, a folder of another user's).
  if (getuid() == 0) {
    ASSERT_EQ(chown(runtime.c_str(), 65534, 65534), 0);
  } else {
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  const ScopedEnv runtimeSetting("XDG_RUNTIME_DIR", runtime.c_str());
  const ScopedEnv tmpSetting("TMPDIR", folder_.c_str());
  const std::string path = host::SingleInstance::SocketPathFor(L"Tessarock probe WndCls");
  EXPECT_EQ(path, folder_ + "/tessarock-" + std::to_string(getuid()) + "/tessarock-Tessarock_probe_WndCls.sock");
  host::SingleInstance copy;
  EXPECT_EQ(copy.Claim(path, L"Tessarock probe", {}), Claimed::kTheOne);
  copy.Stop();
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
}

}  // namespace
