/*
 * Builds the top bar by hand, three counters with their texts and an animator on the juice
 * counter, and runs it once for each screen size. Init places the counters and writes the juice
 * count; Update then brings the juice counter into the common row and writes the three counts from
 * the player's store. Each case gets its own App and a cleared data folder, so no saved count
 * carries over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/canvas/Text.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "engine/ui/GRoot.h"
#include "hero/battle/TopNumsPage.h"
#include "player/PlayerInfo.h"

namespace {

using namespace engine;

// Init puts the juice counter at the screen's top edge less 100 (design units), Update back in the
// row at 560; a window of no size keeps the row.
TEST(TopBar, TheJuiceCounterFollowsTheScreenTopOnInitAndTheRowOnUpdate) {
  struct Case {
    float w, h;
    float initY;
  };
  auto dir = std::filesystem::temp_directory_path() / ("kv-topbar-" + std::to_string(::getpid()));
  // The screen is scaled to a design width of 720 and its top edge is half the scaled height: 1080
  // by 1920 becomes 720 by 1280, so 640 - 100 = 540, and 720 by 1600 gives 800 - 100 = 700. With a
  // zero width or height the counter falls back to 560.
  for (const Case c : {Case{720, 1280, 540}, Case{1080, 1920, 540}, Case{720, 1600, 700}, Case{0, 0, 560},
                       Case{720, 0, 560}}) {
    std::filesystem::remove_all(dir);
    AppOptions options;
    options.dataDir = dir.string();
    App app(options);
    io::Prefs::Current().DeleteAll();
    ui::GRoot::inst().SetScreenSize(c.w, c.h);
    auto* bar = GameObject::Create("TopNums")->AddComponent<Qz::TopNumsPage>();
    bar->fragment = GameObject::Create("fragment");
    bar->diamond = GameObject::Create("diamond");
    bar->coin = GameObject::Create("coin");
    auto* anim = bar->fragment->AddComponent<anim::Animator>();
    bar->JuiceNum = bar->fragment->AddComponent<canvas::Text>("?");
    bar->DiamondNum = bar->diamond->AddComponent<canvas::Text>("?");
    bar->CoinNum = bar->coin->AddComponent<canvas::Text>("?");

    Qz::PlayerInfo::SetFragmentNum(0);
    bar->Init(static_cast<int>(2));
    EXPECT_EQ(bar->fragment->transform()->localPosition(), Vector3(-250, c.initY, 0)) << c.w << "x" << c.h;
    EXPECT_EQ(bar->diamond->transform()->localPosition(), Vector3(-100, 560, 0));
    EXPECT_EQ(bar->coin->transform()->localPosition(), Vector3(50, 560, 0));
    EXPECT_EQ(bar->JuiceNum->text(), "0");
    EXPECT_EQ(anim->speed, 2.0f);
    EXPECT_EQ(bar->animFragment.get(), anim);

    // Changed after Init, so the texts checked below can come from Update alone.
    Qz::PlayerInfo::SetFragmentNum(315);
    Qz::PlayerInfo::SetDiamondNum(7);
    Qz::PlayerInfo::SetCoinNum(150);
    bar->Update(5);
    EXPECT_EQ(bar->fragment->transform()->localPosition(), Vector3(-250, 560, 0));
    EXPECT_EQ(bar->JuiceNum->text(), "315");
    // All three counts are written: a player with 150 coins reads 150, not the scene's "0".
    EXPECT_EQ(bar->DiamondNum->text(), "7");
    EXPECT_EQ(bar->CoinNum->text(), "150");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
