// Test support: a throw-away program folder on a headless device, with pictures written into it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_state.h"
#include "platform/host/headless/headless_host.h"
#include "platform/kit/gapi_lib.h"
#include "platform/kit/image_encoder_png.h"
#include "platform/module_path.h"
#include "ui/screen_manager.h"

// The device, the kit library and a screen manager that publishes it, so that controls can be
// constructed; pictures go under folder() and are loaded by their relative design paths.
class PictureFolder : public ::testing::Test {
 protected:
  PictureFolder()
      : folder_(std::filesystem::temp_directory_path() /
                ("tessarock_ui_" + std::to_string(getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))),
        device_(Config(folder_)),
        scoped_(device_) {
    std::filesystem::create_directories(folder_ / "menu");
    ResetModulePathForTests();
    ResetErrorStateForTests();
    library_ = std::make_unique<CGapiLib>();
    manager_ = std::make_unique<ScreenManager>(nullptr, library_.get());
  }
  ~PictureFolder() override {
    manager_.reset();
    library_.reset();
    ResetModulePathForTests();
    ResetErrorStateForTests();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // An RGBA picture (0xAABBGGRR, row by row) as "menu\<name>".
  void WriteRgba(const std::string& name, int32_t w, int32_t h, const std::vector<uint32_t>& pixels) {
    ASSERT_EQ(kit::SavePngRgba((folder_ / "menu" / name).string(), pixels.data(), w, w, h), result::kOk);
  }
  void Write565(const std::string& name, int32_t w, int32_t h, const std::vector<uint16_t>& pixels) {
    ASSERT_EQ(kit::SavePng565((folder_ / "menu" / name).string(), pixels.data(), w, w, h), result::kOk);
  }

  host::HeadlessHost& device() { return device_; }
  CGapiLib* library() { return library_.get(); }

 private:
  static host::HeadlessConfig Config(const std::filesystem::path& folder) {
    host::HeadlessConfig config;
    config.executableFolder = folder.string();
    return config;
  }

  std::filesystem::path folder_;
  host::HeadlessHost device_;
  host::ScopedHost scoped_;
  std::unique_ptr<CGapiLib> library_;
  std::unique_ptr<ScreenManager> manager_;
};
