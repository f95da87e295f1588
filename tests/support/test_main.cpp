// The main() of every test executable: a default headless device is installed before any test
// runs, so code that asks the host for the screen or the clock always finds one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/headless_host.h"

int main(int argc, char** argv) {
  // Tests that open the desktop host must never reach a real screen or sound card; CTest cannot
  // hand more than one variable to discovered tests, so they are set here.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleTest(&argc, argv);
  host::HeadlessHost device;
  host::InstallHost(&device);
  const int rc = RUN_ALL_TESTS();
  host::InstallHost(nullptr);
  return rc;
}
