// AppRunner: the whole game, CVaskApp on a headless device, played by a script for a test.
//
// The script driver is the screenshot tool's (tools/screens/app_script.h); a test adds only its
// own folder, a longer frame limit and the run's faults reported to GoogleTest. A test ends the
// program itself (a Close() step, Exit, a key on the error screen), and looks at the error screen
// itself where it expects one.
#pragma once

#include <gtest/gtest.h>

#include "platform/error_state.h"
#include "platform/input_state.h"
#include "platform/kit/gapi_timer.h"
#include "sound/mikmod_player.h"
#include "tests/support/game_folder.h"
#include "tools/screens/app_script.h"

namespace test_support {

using Device = screens::DeviceShape;

class AppRunner : public screens::AppScript {
 public:
  static constexpr uint64_t kDefaultFrameLimit = 20000;

  explicit AppRunner(const GameFolder& folder, screens::DeviceShape device = {}) : AppScript(folder.Path(), device) {
    RunOnWhenThrough();
    ExpectErrorScreen();
  }

  // Runs the program to its end; every step must have been reached.
  HRESULT Execute(uint64_t frameLimit = kDefaultFrameLimit) {
    SetFrameLimit(frameLimit);
    EXPECT_TRUE(Run()) << Problem();
    return ExitCode();
  }
};

}  // namespace test_support
