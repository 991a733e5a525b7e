// The hero scene as the binary builds it: at the logo's end a player whose record is still pending
// gets the tutorial's first step over the hub's game button; that button, with the record made first
// or not, takes the index to 8, and step 8 lights the stage page's play button that the player then
// sees. Then the whole game as the binary runs it, and the binary itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/HeroScene.h"
#include "app/Options.h"
#include "engine/canvas/Canvas.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/render/CanvasDraw.h"
#include "engine/render/DrawList.h"
#include "engine/render/Input.h"
#include "engine/render/Renderer.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/kernel/RootModule.h"
#include "framework/storage/StorageModule.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/GamePageScene.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/AllHeroPage.h"
#include "hero/pages/HideButton.h"
#include "hero/pages/SellPage.h"
#include "hero/pages/StagePage.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"
#include "tests/app/RunProgram.h"
#include "tests/framework/startup/UpdateServer.h"
#include "tests/hero/HeroSceneFixture.h"

namespace {

using namespace engine;
using namespace Qz;

class HeroTutorialApp : public ::testing::Test {
 protected:
  void Start(bool recordMade) {
    dir = std::filesystem::temp_directory_path() /
          ("kv-herotutorialapp-" + std::to_string(::getpid()) + (recordMade ? "-made" : "-pending"));
    std::filesystem::remove_all(dir);
    AppOptions options;
    options.dataDir = dir.string();
    app = std::make_unique<App>(options);
    io::Prefs::Current().DeleteAll();
    if (recordMade) PlayerInfo::InitNewPlayer();
    pm = kelvarrow::BuildHeroScene();
    ASSERT_NE(pm, nullptr);
    GameObject* scene = pm->transform()->root()->gameObject();
    scene->SetActive(true);
    mask = scene->transform()->Find("Canvas/HideButton")->gameObject()->GetComponent<HideButton>();
    hub = Of<SellPage>(PageType::SELLPAGE);
    stage = Of<StagePage>(PageType::STAGEPAGE);
    roster = Of<AllHeroPage>(PageType::ALLHEROPAGE);
    ASSERT_TRUE(mask && hub && stage && roster);
    Frames(180);  // the logo's 0.5 s, the sequence's 2 s, then the hole's easing
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  template <class T>
  T* Of(PageType type) {
    return pm->Page(type)->gameObject()->GetComponent<T>();
  }
  void Frames(int n) { app->StepFrames(n, 1.0 / 45); }
  // A tap where the button is drawn, then the press's 0.2 s delay and a step's two short waits.
  void Tap(GameObject* button) {
    ASSERT_NE(button, nullptr);
    hero_test::HeroSceneFixture::Tap(hero_test::HeroSceneFixture::DrawnCentre(button));
    Frames(15);
  }
  bool Lifted(GameObject* b) { return b->transform()->parent() == mask->gameObject()->transform(); }
  static int32_t SavedIndex() { return StorageModule::LoadStructDef<int32_t>(StorageKey::InstructIndex, -1); }

  std::filesystem::path dir;
  std::unique_ptr<App> app;
  PageManager* pm = nullptr;
  HideButton* mask = nullptr;
  SellPage* hub = nullptr;
  StagePage* stage = nullptr;
  AllHeroPage* roster = nullptr;
};

TEST_F(HeroTutorialApp, APendingRecordGetsStepZeroAndTheGameButtonTakesEitherPlayerToStepEight) {
  for (bool recordMade : {false, true}) {
    SCOPED_TRACE(recordMade ? "record made" : "record pending");
    Start(recordMade);
    GameObject* game = hub->gameButton.get();
    GameObject* cover = mask->gameObject();
    if (!recordMade) {
      // Hand and cover over the first instruct button, lifted where it was; the hole eases onto it.
      EXPECT_TRUE(cover->activeSelf());
      EXPECT_TRUE(Lifted(game));
      EXPECT_EQ(mask->handButton->transform()->parent(), game->transform());
      EXPECT_TRUE(mask->handButton->activeSelf());
      const auto size = game->GetComponent<canvas::RectTransform>()->sizeDelta;
      EXPECT_FLOAT_EQ(mask->offsetX, size.x / 2);
      EXPECT_FLOAT_EQ(mask->offsetY, size.y / 2);
      EXPECT_NEAR(mask->currentX, size.x / 2, 2);
      EXPECT_NEAR(mask->currentY, size.y / 2, 2);
      EXPECT_FALSE(hub->heroButton->activeSelf());  // the other targets are off while it shows
      EXPECT_EQ(SavedIndex(), 1);
      Tap(hub->shopButton.get());  // outside the hole: swallowed
      EXPECT_NE(pm->Page(PageType::SHOPPAGE)->transform()->localPosition(), Vector3(0, 0, 0));
      EXPECT_TRUE(Lifted(game));
    } else {
      EXPECT_FALSE(cover->activeSelf());
      EXPECT_FALSE(Lifted(game));
    }
    int32_t atStageInit = -1;
    auto listener = NoticeCall::Of(this, 1, [&](NoticeID, const NoticeArgs&) {
      atStageInit = RootModule::Instance()->GetModule<InstructModule>()->instructIndex;
    });
    NoticeUI::RegisterNotice(NoticeID::INITSTAGEPAGE, listener);
    Tap(game);
    NoticeUI::UnRegisterNotice(NoticeID::INITSTAGEPAGE, listener);
    EXPECT_EQ(atStageInit, 8);  // set as the stage page opens
    EXPECT_FALSE(Lifted(game));
    // Step 8 lights a button of the page now showing: the stage page's play button, not the roster's.
    EXPECT_TRUE(Lifted(stage->playButton.get()));
    EXPECT_FALSE(Lifted(roster->battleButton.get()));
    EXPECT_EQ(roster->battleButton->transform()->parent(), roster->transform());
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_EQ(SavedIndex(), 9);
    TearDown();
  }
}

// The game as the binary builds and runs it: the start-up road (offline) makes the player record before
// the hero scene's logo ends, so the hub shows no step; its game button then lights step 8, the hand
// and the cover over the stage page's play button. The binary, given the same tap as a script, shows
// the same step and saves the index past it.
class HeroTutorialGame : public ::testing::Test {
 protected:
  HeroTutorialGame() {
    dir = std::filesystem::temp_directory_path() / ("kv-herotutorialgame-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
  }
  ~HeroTutorialGame() override {
    game.reset();
    std::filesystem::remove_all(dir);
  }
  static int32_t SavedIndex() { return StorageModule::LoadStructDef<int32_t>(StorageKey::InstructIndex, -1); }
  // The binary with these arguments, its output in `output`; the exit code.
  int RunBinary(std::vector<std::string> args) {
    args.insert(args.begin(), KV_BINARY);
    return kvtest::RunProgram(std::move(args), &output, (dir / "binary.log").string());
  }
  // The game as the binary runs `--page <page>` on a fresh data folder `folder`, stepped until the
  // battle page shows; its battle, or none.
  GamePageScene* OpenBattle(const std::string& folder, const std::string& page) {
    game.reset();
    std::filesystem::remove_all(dir);
    AppOptions options;
    options.headless = true;
    options.dataDir = (dir / folder).string();
    game = std::make_unique<App>(options);
    kelvarrow::HeroPageOption option;
    std::string error;
    if (!kelvarrow::ParseHeroPage(page, option, error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    kelvarrow::BuildGame(*game);
    kelvarrow::OpenHeroPage(*game, option);
    const auto shown = [] {
      GamePageScene* battle = kelvarrow::GameBattleScene();
      return battle && battle->gameObject()->activeInHierarchy() ? battle : nullptr;
    };
    for (int i = 0; i < 45 * 5 && !shown(); ++i) game->Step(1.0 / 45);
    return shown();
  }
  // The tutorial's cover of the game's hero scene.
  static HideButton* Mask() {
    GameObject* scene = GameObject::Find("HeroScene");
    Transform* t = scene ? scene->transform()->Find("Canvas/HideButton") : nullptr;
    return t ? t->gameObject()->GetComponent<HideButton>() : nullptr;
  }

  std::filesystem::path dir;
  std::string output;
  std::unique_ptr<App> game;  // the game of a battle test
  // No servers: the road runs offline.
  kvtest::ScopedEnv web{"KELVARROW_WEB_URL", ""};
  kvtest::ScopedEnv update{"KELVARROW_UPDATE_URL", ""};
};

TEST_F(HeroTutorialGame, TheHubsGameButtonShowsStepEightsHandAndCoverInTheGameAndInTheBinary) {
  constexpr int kFrames = 400;
  ui::Vec2 tap{};
  double tapAt = 0;
  {
    AppOptions appOptions;
    appOptions.headless = true;
    appOptions.dataDir = (dir / "game").string();
    App app(appOptions);
    kelvarrow::Options options;
    options.headless = true;
    options.frames = kFrames;
    std::string error;
    ASSERT_TRUE(kelvarrow::ParseHeroPage("SELLPAGE", options.heroPage, error)) << error;
    kelvarrow::BuildGame(app);
    kelvarrow::OpenHeroPage(app, options.heroPage);
    ASSERT_EQ(kelvarrow::RunGame(app, options), 0);

    GameObject* scene = GameObject::Find("HeroScene");
    ASSERT_NE(scene, nullptr);
    auto* pm = scene->transform()->Find("PageManager")->gameObject()->GetComponent<PageManager>();
    auto* mask = scene->transform()->Find("Canvas/HideButton")->gameObject()->GetComponent<HideButton>();
    ASSERT_TRUE(pm && mask);
    auto* hub = pm->Page(PageType::SELLPAGE)->gameObject()->GetComponent<SellPage>();
    auto* stage = pm->Page(PageType::STAGEPAGE)->gameObject()->GetComponent<StagePage>();
    ASSERT_TRUE(hub && stage);
    EXPECT_EQ(pm->Page(PageType::SELLPAGE)->transform()->localPosition(), Vector3(0, 0, 0));  // the hub shows
    EXPECT_FALSE(mask->gameObject()->activeSelf());  // the record came first: no step at the logo's end
    ASSERT_LE(SavedIndex(), 7);

    render::DrawList list;
    render::Renderer::Get().Build(list);
    const auto* image = hub->gameButton->GetComponent<canvas::Image>();
    auto drawn = std::find_if(list.commands.begin(), list.commands.end(),
                              [&](const auto& c) { return image && c.owner == image; });
    ASSERT_NE(drawn, list.commands.end());
    const ui::Rect b = drawn->Bounds();
    tap = {b.x + b.width / 2, b.y + b.height / 2};
    tapAt = Time::unscaledTime();
    render::InputState::Get().PointerDown(tap);
    render::InputState::Get().PointerUp(tap);
    app.StepFrames(30, 1.0 / 60);  // the press's 0.2 s delay and the step's two short waits

    GameObject* play = stage->playButton.get();
    EXPECT_EQ(pm->Page(PageType::STAGEPAGE)->transform()->localPosition(), Vector3(0, 0, 0));
    EXPECT_TRUE(mask->gameObject()->activeSelf());
    EXPECT_EQ(play->transform()->parent(), mask->gameObject()->transform());
    EXPECT_EQ(mask->handButton->transform()->parent(), play->transform());
    EXPECT_TRUE(mask->handButton->activeSelf());
    EXPECT_EQ(SavedIndex(), 9);
  }

  // The binary on a fresh folder of its own, the same tap at the same time.
  const std::string script = (dir / "tap.json").string();
  std::ofstream(script) << "[{\"at\": " << tapAt << ", \"tap\": [" << tap.x << ", " << tap.y << "]}]";
  const std::string data = (dir / "binary").string();
  ASSERT_EQ(RunBinary({"--headless", "--frames", std::to_string(kFrames + 30), "--data-dir", data, "--page",
                       "SELLPAGE", "--input", script}),
            0)
      << output;
  EXPECT_EQ(output.find("FirstShowInstruct 0 inputIndex 0"), std::string::npos) << output;
  const size_t shown = output.find("FirstShowInstruct 8 inputIndex 8");
  ASSERT_NE(shown, std::string::npos) << output;
  EXPECT_NE(output.find("--------------------instructIndex 8 hideButton.instructButtons.Count 10", shown),
            std::string::npos)
      << output;
  AppOptions reopen;
  reopen.dataDir = data;
  App app(reopen);
  EXPECT_EQ(SavedIndex(), 9);
}

// A new player's first battle, from the hub as the game runs it: three seconds in, the hint of the
// stage shows its text over the battle with the hole on the battle page itself (the stick's area, the
// goal board); the cover keeps a touch elsewhere from the battle, and a tap in the hole starts the run
// in the next frame.
TEST_F(HeroTutorialGame, TheFirstBattlesHintsShowOverTheBattleAndATapInTheHoleStartsTheRun) {
  struct Case {
    int stage;
    const char* text;
    ui::Vec2 hole;     // a point of the hint's target: the stick's centre, the goal board's
    ui::Vec2 covered;  // a place of the battle the cover keeps
    bool leave;        // the player leaves the battle page instead: the hint goes with it
  };
  const Case cases[] = {
      {1, InstructModule::kHintMove, {360, 1150}, {360, 300}, false},
      {3, InstructModule::kHintBreak, {360, 41}, {360, 1150}, false},
      {1, InstructModule::kHintMove, {360, 1150}, {360, 300}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    GamePageScene* scene = OpenBattle("hint", "GAMEPAGE,1001," + std::to_string(c.stage));
    ASSERT_NE(scene, nullptr);
    HideButton* mask = Mask();
    ASSERT_NE(mask, nullptr);
    auto hintShown = [&] {
      return mask->gameObject()->activeSelf() && mask->guideText->gameObject()->activeSelf();
    };
    for (int i = 0; i < 45 * 10 && !hintShown(); ++i) game->Step(1.0 / 45);
    ASSERT_TRUE(hintShown());
    game->StepFrames(45, 1.0 / 45);  // the hole eases onto its target
    EXPECT_EQ(mask->guideText->text(), c.text);
    EXPECT_EQ(mask->nextBtn->activeSelf(), c.stage >= 3);
    GameObject* target = mask->BattleHintTarget(c.stage);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->transform()->parent(), mask->gameObject()->transform()) << "lifted into the hole";
    // The target lies in the hole, over the place of the battle it stands for, and takes the touch there.
    canvas::Graphic* hit = render::CanvasHitTest(c.hole);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject(), target);
    GamePage& battle = scene->page();
    EXPECT_FALSE(battle.pauseBtn.interactable) << "the run waits for the player";
    if (c.leave) {
      NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
      game->StepFrames(45, 1.0 / 45);
      EXPECT_FALSE(mask->gameObject()->activeSelf()) << "no hint over the hub";
      EXPECT_NE(target->transform()->parent(), mask->gameObject()->transform()) << "the target is put back";
      continue;
    }

    hero_test::HeroSceneFixture::Tap(c.covered);
    game->StepFrames(2, 1.0 / 45);
    EXPECT_FALSE(battle.pauseBtn.interactable) << "the cover took the touch";
    hero_test::HeroSceneFixture::Tap(c.hole);
    game->Step(1.0 / 45);
    EXPECT_TRUE(battle.pauseBtn.interactable) << "the run starts in the next frame";
    EXPECT_FALSE(mask->gameObject()->activeSelf());
  }
}

// A player's first battle can be a later stage (the garden's battle follows the match-3 level): the
// hints have nothing to say there and no way to start the run, so none shows and the stick starts it.
TEST_F(HeroTutorialGame, AFirstBattlePastStageThreeShowsNoHintAndATouchOnTheStickStartsTheRun) {
  GamePageScene* scene = OpenBattle("late", "GAMEPAGE,1020,20");
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(PlayerInfo::GetFirstGamePlay());
  game->StepFrames(45 * 8, 1.0 / 45);  // past the hint's three seconds
  HideButton* mask = Mask();
  ASSERT_NE(mask, nullptr);
  EXPECT_FALSE(mask->gameObject()->activeSelf()) << "a cover with no hint";
  EXPECT_FALSE(PlayerInfo::GetFirstGamePlay()) << "the guidance ends where the hints would have ended it";
  GamePage& battle = scene->page();
  ASSERT_FALSE(battle.pauseBtn.interactable);
  hero_test::HeroSceneFixture::Tap({360, 1150});
  game->StepFrames(2, 1.0 / 45);
  EXPECT_TRUE(battle.pauseBtn.interactable) << "the run started";
}

}  // namespace
