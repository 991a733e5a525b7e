// A fresh App whose persistent data and application data (resources/) are temporary folders.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/App.h"

namespace kvtest {

class DataFolderTest : public ::testing::Test {
 protected:
  DataFolderTest() {
    root = std::filesystem::temp_directory_path() /
           ("kv_fw_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data" / "kelvarrow");
    std::filesystem::create_directories(root / "res");
    // The build settings the framework reads (AES key and IVs) come from the repository's file.
    std::filesystem::copy_file(std::string(KV_RESOURCES_DIR) + "/settings.json",
                               root / "res" / "settings.json");
    engine::AppOptions options;
    options.dataDir = (root / "data").string();
    options.resourcesDir = (root / "res").string();
    app = std::make_unique<engine::App>(options);
  }
  ~DataFolderTest() override {
    app.reset();
    std::filesystem::remove_all(root);
  }
  // The data folder, with its trailing "/".
  std::string Data() const { return (root / "data" / "kelvarrow").string() + "/"; }
  void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  void WriteData(const std::string& rel, const std::string& bytes) { Write(Data() + rel, bytes); }
  void WriteResource(const std::string& rel, const std::string& bytes) { Write(root / "res" / rel, bytes); }

  std::filesystem::path root;
  std::unique_ptr<engine::App> app;
};

}  // namespace kvtest
