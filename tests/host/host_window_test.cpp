// HostWindow, the window state and message queue both hosts keep: the quit message, the close command, messages posted
// before the window.
#include "platform/host/host_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/host/headless/headless_host.h"

namespace {

using host::HostWindow;
using host::Message;

// Messages reach these tests by two routes. Create and destroy go straight to the window
// procedure, Record, which appends them here, while posted messages wait in the queue until Take
// or PeekMessage fetches them. The list is global so that the free function Record can reach it,
// and it therefore has to be emptied before each test.
std::vector<Message> g_delivered;

intptr_t Record(host::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  g_delivered.push_back(Message{window, message, wParam, lParam});
  return 0;
}

class HostWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    g_delivered.clear();
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
    // registered class.
    ASSERT_TRUE(window.Register(L"Tessarock", Record));
  }
  HostWindow window;
};

TEST_F(HostWindowTest, AClassNeedsANameAndAProcedure) {
  HostWindow other;
  EXPECT_FALSE(other.Register(L"", Record));
  EXPECT_FALSE(other.Register(L"Tessarock", nullptr));
  EXPECT_FALSE(other.Registered(L"Tessarock"));
  EXPECT_TRUE(window.Registered(L"Tessarock"));
  EXPECT_FALSE(window.Registered(L"Other"));
}

TEST_F(HostWindowTest, QuitIsPostedOnceUntilTaken) {
  window.PostQuit(3);
  // The first quit is still waiting, so this one is dropped and exit code 3 survives. Once it has
  // been taken, a new quit is accepted again.
  window.PostQuit(4);
  Message m;
  ASSERT_TRUE(window.Take(m));
  EXPECT_EQ(m.message, host::kMsgQuit);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(window.Take(m));
  window.PostQuit(5);
  ASSERT_TRUE(window.Take(m));
  EXPECT_EQ(m.wParam, 5u);
}

TEST_F(HostWindowTest, MessagesPostedBeforeTheWindowAreAddressedToIt) {
  window.PostToWindow(host::kMsgKeyDown, 0x26, 1);
  window.PostQuit(0);
  window.Created(0x100, L"Tessarock", nullptr);
  // Created delivers the create message itself; the key posted earlier stays queued and is not
  // passed to Record.
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].message, host::kMsgCreate);
  Message key;
  ASSERT_TRUE(window.Take(key));
  EXPECT_EQ(key.window, 0x100u);
  EXPECT_TRUE(window.IsFor(key));
  Message quit;
  ASSERT_TRUE(window.Take(quit));
  EXPECT_EQ(quit.window, 0u);  // the quit message belongs to the thread, not the window
  EXPECT_FALSE(window.IsFor(quit));
}

TEST_F(HostWindowTest, TheCloseCommandIsReadWithoutItsLowBits) {
  window.Created(0x100, L"Tessarock", nullptr);
  EXPECT_TRUE(window.ClosesWindow(0x100, host::kMsgSysCommand, host::kSysCommandClose));
  // Setting 0x2 changes only bits that the comparison drops, while 0xF020 differs above them.
  EXPECT_TRUE(window.ClosesWindow(0x100, host::kMsgSysCommand, host::kSysCommandClose | 0x2));
  EXPECT_FALSE(window.ClosesWindow(0x100, host::kMsgSysCommand, 0xF020));
  EXPECT_FALSE(window.ClosesWindow(0x200, host::kMsgSysCommand, host::kSysCommandClose));
  window.Destroyed();
  EXPECT_EQ(g_delivered.back().message, host::kMsgDestroy);
  // The same call returned true before Destroyed, so the old handle no longer counts as the
  // window.
  EXPECT_FALSE(window.ClosesWindow(0x100, host::kMsgSysCommand, host::kSysCommandClose));
}

// The headless host keeps its window through the same class: a close posted before the window
// exists closes it once it does.
TEST(HeadlessHostWindow, ACloseBeforeTheWindowClosesItOnceItExists) {
  // This test does not use the fixture, so it clears the list itself; a destroy message left by an
  // earlier test could otherwise satisfy the last check.
  g_delivered.clear();
  host::HeadlessHost device(host::HeadlessConfig{});
  ASSERT_TRUE(device.RegisterWindowClass(L"Tessarock", Record, false));
  device.Close();
  const host::WindowHandle window = device.CreateMainWindow(L"Tessarock", L"Tessarock", nullptr);
  ASSERT_NE(window, 0u);
  Message m;
  ASSERT_TRUE(device.PeekMessage(m));
  EXPECT_EQ(m.window, window);
  // Fetching the message closes nothing. The default procedure acts on it, destroying the window
  // and sending the destroy message to Record.
  device.DefaultWindowProc(m.window, m.message, m.wParam, m.lParam);
  EXPECT_EQ(device.MainWindow(), 0u);
  EXPECT_EQ(g_delivered.back().message, host::kMsgDestroy);
}

}  // namespace
