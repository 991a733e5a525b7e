// The rules of a run of level 1001 begun by a touch, on an App of their own, with the sounds they ask for.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "hero/battle/BattleRandom.h"
#include "hero/battle/GamePage.h"

namespace battle_test {

class StartedRunFixture : public ::testing::Test {
 protected:
  engine::App app;
  Qz::BattleRandom rnd{&app.random()};
  Qz::GamePage page{rnd};
  std::vector<std::string> sounds;

  void SetUp() override {
    ASSERT_TRUE(page.InitGameHandler({1001}));
    page.StartByTouch();
    page.playAudio = [this](const char* s) { sounds.push_back(s); };
  }
  // A touch of an object that shows only its tag.
  static Qz::Touched Tagged(const char* tag) {
    Qz::Touched t;
    t.tag = tag;
    return t;
  }
};

}  // namespace battle_test
