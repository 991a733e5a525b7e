// A fresh App stepped at a fixed 1/60 s, with the journal the probes write to.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "tests/engine/core/Probe.h"

namespace coretest {

class AppFixture : public ::testing::Test {
 protected:
  Journal j;  // outlives the App, whose shutdown writes to it
  engine::App app;

  void Frame() { app.Step(1.0 / 60); }
  // Frames (1-based, 1/60 each) on which the journal gained `mark`, over n frames.
  std::vector<int> FramesWith(const std::string& mark, int n) {
    std::vector<int> out;
    for (int f = 1; f <= n; ++f) {
      Frame();
      for (auto& line : Take(j))
        if (line == mark) out.push_back(f);
    }
    return out;
  }
};

}  // namespace coretest
