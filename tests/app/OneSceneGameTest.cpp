// The game as the binary builds it holds the hero mode in the same scene: the road runs once, the
// home opens only after the login and after the hero hub's own opening of it, so the hand-over's
// windows stand on top; a battle sends the home windows away and runs at its own frame rate.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/Options.h"
#include "app/SavePreset.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/render/Input.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIHarness.h"
#include "engine/ui/Window.h"
#include "engine/ui/WindowTypes.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/ui/PkgUIManager.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/PausePage.h"
#include "player/PlayerInfo.h"
#include "tests/TestPaths.h"
#include "tests/app/HeadlessGame.h"
#include "tests/framework/startup/UpdateServer.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

class OneSceneGame : public ::testing::Test, protected kvtest::UpdateServer {
 protected:
  OneSceneGame() {
    dir = fs::temp_directory_path() / ("kv-onescene-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    server.server().Post("/api/v2/user/login", [this](const httplib::Request&, httplib::Response& res) {
      if (holdLogin) {
        server.Hold();
        return;
      }
      res.set_content(R"({"errCode":5})", "application/json");
    });
  }
  ~OneSceneGame() override {
    server.Release();
    app.reset();
    fs::remove_all(dir);
  }

  void Start() {
    AppOptions options;
    options.headless = true;
    options.dataDir = dir.string();
    app = std::make_unique<App>(options);
    kelvarrow::BuildGame(*app);
  }
  // The saves of a player at level 20, past the lead-in, written by the game's own preset.
  bool WriteMidSaves() {
    return kvtest::WriteSavePreset(*app, kelvarrow::SavePreset::Mid, [this] { Frames(1); });
  }
  // Frames at the rate the game sets, as the binary steps them.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      net::WaitForHttpActivity(1);
      app->Step(1.0 / std::max(1, app->time().targetFrameRate));
    }
  }
  template <class Pred>
  bool FramesUntil(Pred pred, int limit = 2000) {
    for (int i = 0; i < limit && !pred(); ++i) Frames(1);
    return pred();
  }
  static BaseFramework::PkgUIManager* Windows() {
    return BaseFramework::AppFacade::Instance().GetPkgUIManager();
  }
  static bool Showing(const char* type) {
    auto* windows = Windows();
    ui::Window* w = windows ? windows->GetWnd(type) : nullptr;
    return w && w->isShowing();
  }
  static int StackIndex(const char* type) {
    ui::Window* w = Windows() ? Windows()->GetWnd(type) : nullptr;
    auto all = ui::GRoot::inst().Windows();  // bottom to top
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == w) return static_cast<int>(i);
    return -1;
  }
  static Qz::PageManager* Switcher() {
    GameObject* hero = GameObject::Find("HeroScene");
    Transform* t = hero ? hero->transform()->Find("PageManager") : nullptr;
    return t ? t->gameObject()->GetComponent<Qz::PageManager>() : nullptr;
  }
  static bool HubShown() {
    Qz::PageManager* pm = Switcher();
    return pm && pm->Page(Qz::PageType::SELLPAGE)->isShow;
  }
  int Lines(std::string_view text) const {
    int n = 0;
    for (const auto& e : log.Entries()) n += e.message.find(text) != std::string::npos;
    return n;
  }

  fs::path dir;
  std::unique_ptr<App> app;
  std::atomic<bool> holdLogin{false};
  LogCapture log;
  kvtest::ScopedEnv update{"KELVARROW_UPDATE_URL", ""};
};

TEST_F(OneSceneGame, TheHomeOpensAfterTheLoginAndTheHubWithTheHandOversWindowsOnTop) {
  kvtest::ScopedEnv web("KELVARROW_WEB_URL", server.Url("/"));
  holdLogin = true;
  Start();
  Frames(5 * 45);  // the hero logo ended long ago; the login still waits
  ASSERT_NE(Switcher(), nullptr);
  EXPECT_FALSE(HubShown()) << "the hero sequence began before the login";
  EXPECT_FALSE(Showing("HomeWindow")) << "the home opened before the login";
  holdLogin = false;
  server.Release();
  ASSERT_TRUE(FramesUntil([] { return Showing("HomeWindow"); }));
  EXPECT_TRUE(HubShown()) << "the hand-over's home came before the hub's";
  // A new player's lead-in, opened by the hand-over after the tree house, stays above it: the hub's
  // showing of the tree house came first.
  ASSERT_TRUE(Showing("LeadWindow"));
  EXPECT_GT(StackIndex("LeadWindow"), StackIndex("HomeWindow"));
  Frames(90);
  EXPECT_EQ(Lines("game init"), 1) << "the hero switcher's start ran the road again";
  EXPECT_EQ(Lines("Init CheckUpdate"), 1);
}

TEST_F(OneSceneGame, ABattleSendsTheHomeAwayAtItsRateAndALossBringsItBack) {
  kvtest::ScopedEnv web("KELVARROW_WEB_URL", "");
  Start();
  ASSERT_TRUE(FramesUntil([] { return Showing("HomeWindow") && HubShown(); }));
  Time::SetTargetFrameRate(60);  // as a match-3 level leaves it
  Qz::NoticeUI::Broadcast(Qz::NoticeID::CHANGEPAGE, {Qz::PageType::GAMEPAGE, 1001, 1});
  Frames(2);
  EXPECT_EQ(app->time().targetFrameRate, 45);
  EXPECT_FALSE(Showing("HomeWindow"));
  EXPECT_FALSE(Showing("LeadWindow"));
  EXPECT_TRUE(Switcher()->Page(Qz::PageType::GAMEPAGE)->isShow);
  // The way a lost run (and a quit) ends: the hub, whose init opens the home windows again.
  Qz::NoticeUI::Broadcast(Qz::NoticeID::CHANGEPAGE, {Qz::PageType::SELLPAGE});
  Qz::NoticeUI::Broadcast(Qz::NoticeID::INITSELLPAGE);
  Frames(2);
  EXPECT_TRUE(Showing("HomeWindow"));
  EXPECT_EQ(Lines("game init"), 1);
}

// A touch on the battle's stick area, the lower middle of the screen, as a finger's.
void TouchTheStick() {
  render::InputState::Get().PointerDown({360, 1150});
  render::InputState::Get().PointerUp({360, 1150});
}

TEST_F(OneSceneGame, TheBackKeyPausesARunningBattleResumesItAndLeavesANewPlayersLeadInOpen) {
  kvtest::ScopedEnv web("KELVARROW_WEB_URL", "");
  Start();
  ASSERT_TRUE(FramesUntil([] { return Showing("LeadWindow") && HubShown(); }));
  ui::GRoot::inst().DispatchKey("Escape");
  Frames(2);
  EXPECT_FALSE(app->QuitRequested()) << "the lead-in has no way out but its own";
  EXPECT_TRUE(Showing("LeadWindow"));

  Qz::NoticeUI::Broadcast(Qz::NoticeID::CHANGEPAGE, {Qz::PageType::GAMEPAGE, 1001, 1});
  Frames(4 * 45);
  ui::GRoot::inst().DispatchKey("Escape");
  Frames(2);
  EXPECT_EQ(Switcher()->lastPageType, static_cast<int>(Qz::PageType::GAMEPAGE)) << "no run to pause yet";
  TouchTheStick();
  Frames(45);
  ui::GRoot::inst().DispatchKey("Escape");
  Frames(2);
  EXPECT_EQ(Switcher()->lastPageType, static_cast<int>(Qz::PageType::PAUSEPAGE));
  EXPECT_FALSE(app->QuitRequested());
  ui::GRoot::inst().DispatchKey("Escape");  // the pause menu's own back: the battle goes on
  Frames(45);
  EXPECT_EQ(Switcher()->lastPageType, static_cast<int>(Qz::PageType::GAMEPAGE));
  EXPECT_FALSE(app->QuitRequested());
}

// One seed a case, so that the eight runs share the machine's cores.
class IdleFirstBattle : public OneSceneGame, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(IdleFirstBattle, ReachesTheContinuePageWithinTenMinutesOfPlay) {
  kvtest::ScopedEnv web("KELVARROW_WEB_URL", "");
  AppOptions options;
  options.headless = true;
  options.dataDir = dir.string();
  options.seed = GetParam();
  app = std::make_unique<App>(options);
  kelvarrow::BuildGame(*app);
  ASSERT_TRUE(FramesUntil([] { return HubShown(); }));
  ASSERT_TRUE(Qz::PlayerInfo::GetFirstGamePlay());
  Qz::NoticeUI::Broadcast(Qz::NoticeID::CHANGEPAGE, {Qz::PageType::GAMEPAGE, 1001, 1});
  Frames(4 * 45);
  TouchTheStick();  // the run starts; then nothing more
  Qz::PausePage* pause =
      Switcher()->Page(Qz::PageType::PAUSEPAGE)->gameObject()->GetComponent<Qz::PausePage>();
  ASSERT_NE(pause, nullptr);
  const bool offered = FramesUntil(
      [&] {
        return Switcher()->lastPageType == static_cast<int>(Qz::PageType::PAUSEPAGE) && pause->diePending;
      },
      10 * 60 * 45);
  EXPECT_TRUE(offered) << "the idle hero never lost its life";
}

INSTANTIATE_TEST_SUITE_P(Seeds, IdleFirstBattle, ::testing::Range<uint64_t>(1, 9));

// Every window the code opens by its type name, as the source spells it.
std::set<std::string> WindowNamesOpenedInCode() {
  const fs::path repo = fs::path(KV_RESOURCES_DIR).parent_path();
  const std::regex call(R"re((ShowWnd|ShowPopUp)\(\s*"([A-Za-z]+)")re");
  std::set<std::string> names;
  for (const char* layer : {"framework", "config", "player", "home", "match3", "hero", "app"})
    for (const auto& entry : fs::recursive_directory_iterator(repo / layer)) {
      if (entry.path().extension() != ".cpp") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string code = text.str();
      for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it)
        names.insert((*it)[2]);
    }
  return names;
}

TEST_F(OneSceneGame, EveryWindowTheCodeOpensByNameIsRegisteredAndOpens) {
  kvtest::ScopedEnv web("KELVARROW_WEB_URL", "");
  const std::set<std::string> names = WindowNamesOpenedInCode();
  ASSERT_GT(names.size(), 10u);
  Start();
  ASSERT_TRUE(FramesUntil([] { return Showing("HomeWindow"); }));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ui::WindowTypes::Has(name));
    EXPECT_NE(Windows()->ShowWnd(name, "", {}, "", ""), nullptr);
    Frames(2);
    Windows()->DisShowWnd(name);
  }
}

// The rating prompt of level 9: the tree house's first showing opens the window, once; the next start
// does not.
TEST_F(OneSceneGame, LevelNinesRatingWindowOpensOnceAcrossStarts) {
  kvtest::ScopedEnv web("KELVARROW_WEB_URL", "");
  Start();
  ASSERT_TRUE(FramesUntil([] { return Showing("HomeWindow"); }));
  EXPECT_FALSE(Showing("RateWindow"));
  Qz::PlayerInfo::SetGameLv(1001, 9);
  for (bool opens : {true, false}) {
    SCOPED_TRACE(opens ? "the first start at level 9" : "the next start");
    app.reset();
    Start();
    ASSERT_TRUE(FramesUntil([] { return Showing("HomeWindow"); }));
    Frames(10);
    EXPECT_EQ(Showing("RateWindow"), opens);
    EXPECT_EQ(io::Prefs::Current().GetInt("Rate", 0), 1);
  }
}

// A returning player's tree house opens the pre-level dialog by itself, and an unreadable saved count
// its notice: both stay above the tree house when the hand-over comes after the hub's opening of it.
TEST_F(OneSceneGame, TheDialogsTheTreeHouseOpensAtAStartStayAboveIt) {
  kvtest::ScopedEnv web("KELVARROW_WEB_URL", "");
  Start();
  ASSERT_TRUE(WriteMidSaves());
  io::Prefs::Current().SetString("FragmentNum", "%%% not a saved value");
  app.reset();
  Start();
  ASSERT_TRUE(FramesUntil([] { return Showing("HomeWindow"); }));
  Frames(10);
  for (const char* dialog : {"StartGameWindow", "TipWindow"}) {
    SCOPED_TRACE(dialog);
    EXPECT_TRUE(Showing(dialog));
    EXPECT_GT(StackIndex(dialog), StackIndex("HomeWindow"));
  }
}

// The lottery over the tree house as a player spins it, with the pretend video of each setting: a paid
// video pays the prize once and the counters show it; a video closed early pays nothing and the window
// goes; with no video to offer there is no Get and the prize popup stays.
struct LotteryCase {
  const char* name;
  const char* outcome;  // adOutcome
  const char* fill;     // adFill
  bool offered, pays;
};

class Lottery : public OneSceneGame, public ::testing::WithParamInterface<LotteryCase> {
 protected:
  static ui::GObject* Find(const char* type, const std::string& path) {
    ui::Window* w = Windows() ? Windows()->GetWnd(type) : nullptr;
    return w && w->contentPane() ? w->contentPane()->GetChildByPath(path) : nullptr;
  }
  // What the player owns that a prize adds to.
  static int64_t Wealth() {
    int64_t n = int64_t{Qz::PlayerInfo::GetFragmentNum()} + Qz::PlayerInfo::GetDiamondNum();
    for (const auto& [slot, ids] : Qz::PlayerInfo::GetBuyedDecoraItem())
      n += static_cast<int64_t>(ids.size());
    return n;
  }
};

TEST_P(Lottery, SpinThenGetPaysOnceWhatTheVideoEarns) {
  kvtest::ScopedEnv web("KELVARROW_WEB_URL", "");
  kvtest::ScopedEnv outcome("KELVARROW_AD_OUTCOME", GetParam().outcome);
  kvtest::ScopedEnv fill("KELVARROW_AD_FILL", GetParam().fill);
  // A player past the lead-in, written by the game's own saves; the next start plays from them.
  Start();
  ASSERT_TRUE(WriteMidSaves());
  app.reset();
  Start();
  ASSERT_TRUE(FramesUntil([] { return Showing("HomeWindow"); }));
  Frames(240);  // the video loads meanwhile
  ASSERT_FALSE(Showing("GuideView"));
  // A returning player's start opens the pre-level dialog over the tree house: "Later" closes it.
  ASSERT_TRUE(Showing("StartGameWindow"));
  ASSERT_TRUE(ui::UIHarness::TapOn(Find("StartGameWindow", "n11")));
  ASSERT_TRUE(FramesUntil([] { return !Showing("StartGameWindow"); }, 120));
  Frames(30);  // the mask gone with it
  ASSERT_TRUE(ui::UIHarness::TapOn(Find("HomeWindow", "Btn_Lottery")));
  ASSERT_TRUE(FramesUntil([] { return Showing("LotteryView"); }, 120));
  Frames(60);  // popped in
  ASSERT_TRUE(ui::UIHarness::TapOn(Find("LotteryView", "Btn_Start")));
  ui::GObject* popup = Find("LotteryView", "reward");
  ASSERT_TRUE(FramesUntil([&] { return popup->visible && popup->internalVisible(); }, 400));
  ui::GObject* get = Find("LotteryView", "reward.Btn_Get");
  ASSERT_NE(get, nullptr);
  EXPECT_EQ(ui::GRoot::inst().IsClickable(get), GetParam().offered);
  const int64_t before = Wealth();
  if (GetParam().offered) {
    ASSERT_TRUE(ui::UIHarness::TapOn(get));
  }
  Frames(600);  // past the video and its close
  EXPECT_EQ(Wealth() > before, GetParam().pays);
  if (GetParam().pays) {
    EXPECT_TRUE(Showing("AlertView")) << "the prize is told";
    EXPECT_EQ(Find("HomeWindow", "JuicyComp")->text(), std::to_string(Qz::PlayerInfo::GetFragmentNum()));
    EXPECT_EQ(Find("HomeWindow", "DiaComp")->text(), std::to_string(Qz::PlayerInfo::GetDiamondNum()));
    const int64_t paid = Wealth();
    Qz::NoticeUI::Broadcast(Qz::NoticeID::GETADREWARD);  // a second reward for the same spin
    Frames(2);
    EXPECT_EQ(Wealth(), paid);
  }
  if (!GetParam().offered) {
    EXPECT_TRUE(Showing("LotteryView") && popup->internalVisible()) << "the prize stays offered";
  } else if (!GetParam().pays) {
    EXPECT_FALSE(Showing("LotteryView")) << "a video closed early takes the window away";
  }
}

INSTANTIATE_TEST_SUITE_P(Videos, Lottery,
                         ::testing::Values(LotteryCase{"Paid", "reward-close", "1", true, true},
                                           LotteryCase{"ClosedEarly", "close", "1", true, false},
                                           LotteryCase{"NoFill", "reward-close", "0", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
