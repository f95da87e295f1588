// A device whose executable lives in a fresh folder, so "Tessarock.dat" is the test's own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "persist/save_location.h"
#include "platform/host/headless/headless_host.h"
#include "platform/module_path.h"
#include "tests/persist/temp_folder.h"

class SettingsFixture : public ::testing::Test {
 protected:
  SettingsFixture() : device_(host::HeadlessConfig{.executableFolder = folder_.Path()}), scoped_(device_) {
    ResetSaveLocationForTests();
  }
  ~SettingsFixture() override { ResetSaveLocationForTests(); }

  void WriteDataFile(const std::string& text) const { folder_.Write("Tessarock.dat", text); }
  std::string DataFile() const { return folder_.Read("Tessarock.dat"); }

  TempFolder folder_;
  host::HeadlessHost device_;
  host::ScopedHost scoped_;
};
