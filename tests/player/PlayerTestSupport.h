// A fresh game for each player-state test: its own data folder, a fake clock, an empty store.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"

namespace kvtest {

// Gives each test a clean start by wiping its folder and the stored preferences before the test
// body runs. The folder name joins process id and test name, so two processes running the same
// test don't share one.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kv-player-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    engine::AppOptions options;
    options.dataDir = dir_.string();
    app_ = std::make_unique<engine::App>(options);
    // kNow counts seconds; the factor 1000 hands the clock milliseconds, 1769860800000.
    auto clock = std::make_unique<engine::FakeClock>(kNow * 1000);
    // Taken before the move, which leaves the unique_ptr empty.
    clock_ = clock.get();
    app_->SetClock(std::move(clock));
    engine::io::Prefs::Current().DeleteAll();
  }
  void TearDown() override {
    app_.reset();
    std::filesystem::remove_all(dir_);
  }

  // 2026-01-31 12:00:00 UTC.
  static constexpr int64_t kNow = 1769860800;

  std::filesystem::path dir_;
  std::unique_ptr<engine::App> app_;
  engine::FakeClock* clock_ = nullptr;
  engine::LogCapture log_;
};

}  // namespace kvtest
