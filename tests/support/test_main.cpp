// The main() of every test executable: a default headless device is installed before any test
// runs, so code that asks the host for the screen or the clock always finds one.
#include <gtest/gtest.h>

#include "platform/host/headless_host.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  host::HeadlessHost device;
  host::InstallHost(&device);
  const int rc = RUN_ALL_TESTS();
  host::InstallHost(nullptr);
  return rc;
}
