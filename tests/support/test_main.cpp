// The main() of every test executable: a default headless device is installed before any test
// runs, so code that asks the host for the screen or the clock always finds one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/host/desktop/device_system.h"
#include "platform/host/headless/headless_host.h"

namespace {

// A fresh temporary folder named by an environment variable for the life of the test process,
// then taken away with whatever the tests left in it.
class PrivateFolder {
 public:
  PrivateFolder(const char* variable, const char* pattern)
      : path_((std::filesystem::temp_directory_path() / pattern).string()) {
    made_ = mkdtemp(path_.data()) != nullptr;
    if (made_) {
      setenv(variable, path_.c_str(), 1);
    }
  }
  ~PrivateFolder() {
    if (made_) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

 private:
  std::string path_;
  bool made_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // Tests that open the desktop host must never reach a real screen or sound card; CTest cannot
  // hand more than one variable to discovered tests, so they are set here.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Each test process its own runtime folder: the single-instance socket of a desktop host made in
  // one test never meets another test's (or another checkout's) running at the same time.
  const PrivateFolder runtime("XDG_RUNTIME_DIR", "tessarock-test-run-XXXXXX");
  // Likewise a configuration folder: the player's remembered window choices are never read or written.
  const PrivateFolder config("XDG_CONFIG_HOME", "tessarock_config_XXXXXX");
  testing::InitGoogleTest(&argc, argv);
  host::device_system::Prepare();  // as the entry point does (in a browser: a UTF-8 locale)
  host::HeadlessHost device;
  host::InstallHost(&device);
  const int rc = RUN_ALL_TESTS();
  host::InstallHost(nullptr);
  return rc;
}
