/*
 * Checks the clock text, the tables of neighbour steps and hero ids, and the delayed button
 * action. That action runs as a coroutine on a page, so it counts in game time and ends when the
 * page's object is deactivated. The tables are read without an App, while the delay needs one to
 * step its frames.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "hero/pages/Util.h"

namespace {

using namespace engine;
using Qz::Util;

TEST(HeroUtil, GenerateTimeStrPadsEachPartToTwoDigits) {
  // 3725 is 1 h, 2 min and 5 s. Hours past 99 take a third digit, and negative times read as zero.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "00:00:00"},     {5, "00:00:05"},       {599, "00:09:59"}, {3725, "01:02:05"},
      {36000, "10:00:00"}, {360000, "100:00:00"}, {-1, "00:00:00"},  {-3725, "00:00:00"},
  };
  for (auto [t, text] : cases) EXPECT_EQ(Util::GenerateTimeStr(t), text) << t;
}

TEST(HeroUtil, NeighbourWalksVisitEachCellOnceAndHeroIdsMapBothWays) {
  // A set drops repeats, so a size of 8 proves the steps distinct; (0, 0) would be the cell
  // itself.
  std::set<std::pair<int, int>> eight, four;
  for (size_t i = 0; i < 8; ++i) eight.insert({Util::dirEight1[i], Util::dirEight2[i]});
  for (size_t i = 0; i < 4; ++i) four.insert({Util::dirFour1[i], Util::dirFour2[i]});
  EXPECT_EQ(eight.size(), 8u);
  EXPECT_FALSE(eight.count({0, 0}));
  EXPECT_EQ(four, (std::set<std::pair<int, int>>{{-1, 0}, {0, -1}, {0, 1}, {1, 0}}));
  for (auto [id, index] : Util::heroIDtoIndex()) EXPECT_EQ(Util::heroIndextoID().at(index), id);
  EXPECT_EQ(Util::heroIDtoIndex().at(4001), 3);
}

struct Page : Behaviour {};

// Taps start delayed steps on the page: an action that leaves the page runs once for two quick taps
// (the second dies with the page), one that stays runs twice, and none runs at time scale 0.
TEST(HeroUtil, DelayedButtonsRunAfterTheDelayAndDieWithTheirPage) {
  struct Case {
    const char* what;
    float scale;
    bool leaves;
    int runs;
  };
  for (const Case c :
       {Case{"leaving", 2, true, 1}, Case{"toggle", 2, false, 2}, Case{"paused", 0, false, 0}}) {
    App app;
    Time::SetTimeScale(c.scale);
    auto* page = GameObject::Create("page")->AddComponent<Page>();
    int runs = 0;
    auto action = [&runs, page, leaves = c.leaves] {
      ++runs;
      if (leaves) page->gameObject()->SetActive(false);
    };
    page->StartCoroutine(Util::buttonDelay(action));
    app.Step(1.0 / 45);
    page->StartCoroutine(Util::buttonDelay(action));
    EXPECT_EQ(runs, 0) << c.what;
    app.Step(1.0 / 45);
    // With this frame the first tap has waited three frames, 0.133 s at scale 2, still short of
    // 0.2 s.
    app.Step(1.0 / 45);
    EXPECT_EQ(runs, 0) << c.what << ": not before 0.2 s of game time";
    // 60 more frames are 2.67 s at scale 2, well past both delays, and nothing at scale 0.
    for (int i = 0; i < 60; ++i) app.Step(1.0 / 45);
    EXPECT_EQ(runs, c.runs) << c.what;
  }
}

}  // namespace
