// Screen elements: the base walks, gating by the active and input flags, and the stylus answer.
#include "ui/screen_element.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/kit/gapi_lib.h"
#include "platform/kit/gapi_surface.h"

namespace {

// Logs every call that reaches it, then keeps the base behaviour; answers the stylus as told.
struct Probe : ScreenElement {
  Probe(std::vector<std::string>* logIn, std::string nameIn) : log(logIn), name(std::move(nameIn)) {}

  HRESULT OnFrame(CGapiSurface* target, uint32_t flags) override {
    // Logged before the base call, so a parent's entry comes before those of its children; the
    // expected orders below rely on this.
    log->push_back(name + " frame");
    return ScreenElement::OnFrame(target, flags);
  }
  HRESULT OnKeyDown(uint32_t key, const KeyList& keys) override {
    log->push_back(name + " keydown");
    return ScreenElement::OnKeyDown(key, keys);
  }
  HRESULT OnKeyUp(uint32_t key, const KeyList& keys) override {
    log->push_back(name + " keyup");
    return ScreenElement::OnKeyUp(key, keys);
  }
  // The base walk runs whatever answer holds, so children still hear the event and only the
  // returned value changes. With answer 7 the result is 7 even if the walk gives 0; with answer 0
  // a child's answer passes up unchanged.
  int32_t OnStylusDown(int32_t x, int32_t y) override {
    log->push_back(name + " down");
    const int32_t walked = ScreenElement::OnStylusDown(x, y);
    return answer != 0 ? answer : walked;
  }
  int32_t OnStylusUp(int32_t x, int32_t y) override {
    log->push_back(name + " up");
    const int32_t walked = ScreenElement::OnStylusUp(x, y);
    return answer != 0 ? answer : walked;
  }
  void OnEnter() override {
    log->push_back(name + " enter");
    ScreenElement::OnEnter();
  }
  void OnLeave() override {
    log->push_back(name + " leave");
    ScreenElement::OnLeave();
  }
  void LoadResources() override {
    log->push_back(name + " load");
    ScreenElement::LoadResources();
  }
  void OnNotify() override {
    log->push_back(name + " notify");
    ScreenElement::OnNotify();
  }

  std::vector<std::string>* log;
  std::string name;
  int32_t answer = 0;
};

// The root is a plain ScreenElement and logs nothing, so the log holds only what reached the
// probes. Each test builds its own tree with AddChild.
class ElementTree : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test draws to a surface that was
  // not created.
  void SetUp() override { ASSERT_EQ(target.CreateSurface(kCreateClearToBlack, 8, 8), result::kOk); }

  // Every event kind once, through the root.
  void SendEverything() {
    root.OnFrame(&target, 0);
    root.OnKeyDown(1, keys);
    root.OnKeyUp(1, keys);
    root.OnStylusDown(0, 0);
    root.OnStylusUp(0, 0);
  }

  // Declared before the probes, which keep its address, so it is built before them and destroyed
  // after them. The same holds for library and target.
  std::vector<std::string> log;
  ScreenElement root;
  Probe a{&log, "a"};
  Probe b{&log, "b"};
  KeyList keys;
  CGapiLib library;
  CGapiSurface target{&library};
};

TEST_F(ElementTree, AnElementWithoutChildrenDoesNothing) {
  ScreenElement lone;
  EXPECT_EQ(lone.OnFrame(&target, 0), result::kOk);
  EXPECT_EQ(lone.OnKeyDown(1, keys), result::kOk);
  EXPECT_EQ(lone.OnStylusDown(3, 4), 0);
  EXPECT_EQ(lone.OnStylusUp(3, 4), 0);
  EXPECT_TRUE(lone.IsEnterDone());
  EXPECT_TRUE(lone.IsLeaveDone());
  lone.OnEnter();
  lone.OnLeave();
  lone.LoadResources();
  EXPECT_FALSE(lone.active);
  EXPECT_FALSE(lone.inputEnabled);
}

// The flags are crossed so that mixing them up would change the log: a may only hear input, b may
// only draw. Root's own flags stay at their default of false and its children still hear events,
// so a flag gates the step from parent to child, not the element's own handler.
TEST_F(ElementTree, DrawingFollowsActiveAndInputFollowsInputEnabled) {
  root.AddChild(&a);
  root.AddChild(&b);
  a.active = false;
  a.inputEnabled = true;
  b.active = true;
  b.inputEnabled = false;
  SendEverything();
  EXPECT_EQ(log, (std::vector<std::string>{"b frame", "a keydown", "a keyup", "a down", "a up"}));
}

TEST_F(ElementTree, FlagsReachTheWholeSubtree) {
  Probe grandchild(&log, "g");
  a.AddChild(&grandchild);
  root.AddChild(&a);
  // The grandchild is switched on first, so the false seen later must have come down from root
  // through a.
  grandchild.SetActive(true);
  grandchild.SetInputEnabled(true);
  root.SetActive(false);
  root.SetInputEnabled(false);
  EXPECT_FALSE(grandchild.active);
  EXPECT_FALSE(grandchild.inputEnabled);
  root.SetActive(true);
  root.SetInputEnabled(true);
  EXPECT_TRUE(grandchild.active && a.active && root.active);
  EXPECT_TRUE(grandchild.inputEnabled && a.inputEnabled && root.inputEnabled);
  SendEverything();
  EXPECT_EQ(log, (std::vector<std::string>{"a frame", "g frame", "a keydown", "g keydown", "a keyup", "g keyup",
                                           "a down", "g down", "a up", "g up"}));
}

TEST_F(ElementTree, TheFirstAnsweringChildEndsTheStylusWalk) {
  root.AddChild(&a);
  root.AddChild(&b);
  root.SetInputEnabled(true);
  a.answer = 7;
  // b would answer 1 if asked; a result of 7 and a log without b show that the walk stopped at a
  // and passed its value on unchanged.
  b.answer = 1;
  EXPECT_EQ(root.OnStylusUp(5, 5), 7);
  EXPECT_EQ(root.OnStylusDown(5, 5), 7);
  EXPECT_EQ(log, (std::vector<std::string>{"a up", "a down"}));
  // Keys are not answered: every enabled child hears them.
  log.clear();
  root.OnKeyDown(2, keys);
  EXPECT_EQ(log, (std::vector<std::string>{"a keydown", "b keydown"}));
}

// The child list keeps duplicates, so each walk visits a twice. The stylus walk does so too
// because a answers 0 and lets it go on.
TEST_F(ElementTree, AChildAddedTwiceHearsEverythingTwice) {
  root.AddChild(&a);
  root.AddChild(&a);
  root.SetActive(true);
  root.SetInputEnabled(true);
  root.OnFrame(&target, 0);
  root.OnEnter();
  root.OnLeave();
  root.LoadResources();
  root.OnNotify();
  root.OnStylusUp(0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"a frame", "a frame", "a enter", "a enter", "a leave", "a leave", "a load",
                                           "a load", "a notify", "a notify", "a up", "a up"}));
}

}  // namespace
