// The main() of every test executable: a default headless device is installed before any test
// runs, so code that asks the host for the screen or the clock always finds one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/host/device_system.h"
#include "platform/host/headless_host.h"

int main(int argc, char** argv) {
  // Tests that open the desktop host must never reach a real screen or sound card; CTest cannot
  // hand more than one variable to discovered tests, so they are set here.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Each test process its own runtime folder: the single-instance socket of a desktop host made in
  // one test never meets another test's (or another checkout's) running at the same time.
  std::string runtime = (std::filesystem::temp_directory_path() / "tessarock-test-run-XXXXXX").string();
  const bool ownRuntime = mkdtemp(runtime.data()) != nullptr;
  if (ownRuntime) {
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  // Likewise a configuration folder: the player's remembered window choices are never read or written.
  std::string config = (std::filesystem::temp_directory_path() / "tessarock_config_XXXXXX").string();
  const bool haveConfig = mkdtemp(config.data()) != nullptr;
  if (haveConfig) {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  testing::InitGoogleTest(&argc, argv);
  host::device_system::Prepare();  // as the entry point does (in a browser: a UTF-8 locale)
  host::HeadlessHost device;
  host::InstallHost(&device);
  const int rc = RUN_ALL_TESTS();
  host::InstallHost(nullptr);
  if (ownRuntime) {
    std::error_code ignored;
    std::filesystem::remove_all(runtime, ignored);
  }
  if (haveConfig) {
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
  }
  return rc;
}
