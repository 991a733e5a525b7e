// The new-player award in the shipped hero scene: the hub's button and its ten-minute countdown by the
// injected clock, the award page it opens, the quit notice's fade and the roster's tutorial markers.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/net/Reachability.h"
#include "engine/render/DrawList.h"
#include "engine/render/Input.h"
#include "engine/render/Renderer.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/kernel/RootModule.h"
#include "framework/storage/StorageModule.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/AllHeroPage.h"
#include "hero/pages/CardParts.h"
#include "hero/pages/HideButton.h"
#include "hero/pages/NewHandAward.h"
#include "hero/pages/SceneFile.h"
#include "hero/pages/SceneMarkers.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"

namespace {

using namespace engine;
using namespace Qz;

class NewHandAward : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("kv-newhandaward-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Start(true);
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  // A start of the game on the data folder (a fresh player the first time), the hub shown, the tutorial
  // with eleven steps (or the scene's own targets) at its saved index; time runs at scale 1 so that a
  // second of the clock is one of game time.
  void Start(bool fresh) {
    app.reset();
    AppOptions options;
    options.dataDir = dir.string();
    app = std::make_unique<App>(options);
    auto fake = std::make_unique<FakeClock>();
    clock = fake.get();
    app->SetClock(std::move(fake));
    if (fresh) {
      io::Prefs::Current().DeleteAll();
      PlayerInfo::InitNewPlayer();
      StorageModule::SaveStruct(StorageKey::IsNewPlayer, int32_t{1});  // no step 0 at the logo's end
      StorageModule::SaveStruct(StorageKey::InstructIndex, int32_t{3});
    }
    GameObject* scene = BuildHeroSceneFile();
    ASSERT_NE(scene, nullptr);
    scene->SetActive(true);
    pm = scene->transform()->Find("PageManager")->gameObject()->GetComponent<PageManager>();
    mask = scene->transform()->Find("Canvas/HideButton")->gameObject()->GetComponent<HideButton>();
    if (!sceneTargets) mask->instructButtons.assign(11, {});
    tutorial = RootModule::Instance()->GetModule<InstructModule>();
    ASSERT_NE(tutorial, nullptr);
    tutorial->Init();
    Transform* b = scene->transform()->Find("Canvas/SELLPAGE/newHandAwardHolder/newHandAward");
    ASSERT_NE(b, nullptr);
    button = b->gameObject()->GetComponent<NewHandAwardButton>();
    page = GameObject::FindWithTag(NewHandAwardPage::kTag)->GetComponent<NewHandAwardPage>();
    ASSERT_TRUE(button && page);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
    Time::SetTimeScale(1);
    Frames(1);
  }
  void Frames(int n) { app->StepFrames(n, 1.0 / 45); }
  // A little over a second: at least one tick of the countdown, the clock standing still meanwhile.
  void Second() { Frames(47); }
  void FinishTutorial() { tutorial->SaveInstructIndex(11); }
  bool Shown() const { return button->transform()->localPosition() == NewHandAwardButton::kShownAt; }
  bool Hidden() const { return button->transform()->localPosition() == NewHandAwardButton::kHiddenAt; }
  std::string Label() const { return button->remainTime->text(); }
  bool PageInView() const { return page->transform()->localPosition() == Vector3(0, 0, 0); }
  static void SaveHeroes(const std::vector<int32_t>& ids) {
    std::vector<HeroLocalInfo> heroes;
    for (int32_t id : ids) {
      heroes.push_back(NewPlayerHero());
      heroes.back().HeroID = id;
    }
    WriteKey(Keys::HeroInfoList, heroes);
  }
  static void Tap(GameObject* go) {
    render::DrawList list;
    render::Renderer::Get().Build(list);
    for (auto& c : list.commands)
      if (c.owner == go->GetComponent<canvas::Image>()) {
        ui::Rect r = c.Bounds();
        ui::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        render::InputState::Get().PointerDown(at);
        render::InputState::Get().PointerUp(at);
        return;
      }
    ADD_FAILURE() << go->name() << " is not drawn";
  }

  std::filesystem::path dir;
  std::unique_ptr<App> app;
  FakeClock* clock = nullptr;
  bool sceneTargets = false;
  HideButton* mask = nullptr;
  PageManager* pm = nullptr;
  InstructModule* tutorial = nullptr;
  NewHandAwardButton* button = nullptr;
  NewHandAwardPage* page = nullptr;
};

TEST_F(NewHandAward, TheOfferShowsAtTheTutorialsEndForTenMinutesOfTheClockAndThenNeverInThisRun) {
  for (int i = 0; i < 3; ++i) Second();
  EXPECT_TRUE(Hidden());  // the tutorial is at step 3 of 11
  FinishTutorial();
  Frames(1);
  EXPECT_TRUE(Shown());  // in the next frame; the countdown starts at its next second
  Second();
  Second();
  EXPECT_EQ(Label(), "00:10:00");  // the clock stood still
  clock->AdvanceSeconds(1);
  Second();
  EXPECT_EQ(Label(), "00:09:59");
  clock->AdvanceSeconds(598);
  Second();
  EXPECT_EQ(Label(), "00:00:01");
  EXPECT_TRUE(Shown());
  clock->AdvanceSeconds(1);
  Second();
  EXPECT_EQ(Label(), "00:00:00");
  EXPECT_TRUE(button->finishCount);
  EXPECT_TRUE(Hidden());
  // A clock set back does not bring it back: the countdown is over.
  clock->AdvanceSeconds(-3600);
  for (int i = 0; i < 3; ++i) Second();
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(Label(), "00:00:00");
  // The next start of the game offers the full ten minutes again.
  Start(false);
  EXPECT_TRUE(Shown());
  Second();
  Second();
  EXPECT_EQ(Label(), "00:10:00");
}

TEST_F(NewHandAward, WithTheShippedTutorialTheOfferWaitsUntilTheIndexIsPastTheLastTarget) {
  sceneTargets = true;
  Start(true);
  const int32_t targets = static_cast<int32_t>(mask->instructButtons.size());
  ASSERT_GT(targets, 3) << "the shipped mask lists the tutorial's targets";
  for (int32_t index : {3, targets - 1}) {
    tutorial->SaveInstructIndex(index);
    Second();
    EXPECT_TRUE(Hidden()) << "at step " << index << " of " << targets;
    EXPECT_EQ(Label(), "00:10:00");
  }
  tutorial->SaveInstructIndex(targets);
  Frames(1);
  EXPECT_TRUE(Shown());
}

TEST_F(NewHandAward, OwningHero2001HidesTheButtonInTheNextFrameForGood) {
  FinishTutorial();
  struct Case {
    const char* what;
    std::optional<std::vector<int32_t>> heroes;  // none: no saved list
    bool shown;
  };
  for (const Case& c :
       {Case{"no saved list", std::nullopt, false}, Case{"the first hero only", {{1001}}, true},
        Case{"hero 2001 bought", {{1001, 2001}}, false}, Case{"hero 2001 gone again", {{1001}}, false}}) {
    SCOPED_TRACE(c.what);
    if (c.heroes)
      SaveHeroes(*c.heroes);
    else
      io::Prefs::Current().DeleteKey(StorageKeyName(StorageKey::HeroInfoList));
    Frames(1);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Hidden(), !c.shown);
  }
  EXPECT_TRUE(button->hasBuy);
}

TEST_F(NewHandAward, TheButtonKeepsTheHeroListAndReadsItAgainOnlyAfterAWrite) {
  FinishTutorial();
  auto unreadable = [](const LogCapture& log) {
    int n = 0;
    for (auto& e : log.Entries()) n += e.message.find("HeroInfoList cannot be read") != std::string::npos;
    return n;
  };
  LogCapture log;
  io::Prefs::Current().SetString(StorageKeyName(StorageKey::HeroInfoList), "not a hero list");
  Frames(90);
  EXPECT_EQ(unreadable(log), 1);  // not once a frame
  EXPECT_TRUE(Shown());           // the fallback list holds the first hero only
  SaveHeroes({1001, 2001});
  Frames(1);
  EXPECT_TRUE(Hidden());
}

TEST_F(NewHandAward, TheButtonOpensThePageItsBackButtonParksItAndTheAdButtonOnlyPausesTheSounds) {
  EXPECT_TRUE(Hidden());  // not on the screen before the tutorial's end
  FinishTutorial();
  Frames(1);
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    Tap(button->awardButton.get());
    Frames(8);  // 0.18 s: the button waits 0.2 s
    EXPECT_FALSE(PageInView());
    Frames(2);
    EXPECT_TRUE(PageInView());
    Tap(page->backButton.get());
    Frames(10);
    EXPECT_EQ(page->transform()->localPosition(), NewHandAwardPage::kParkedAt);
  }
  // The confirm window shows only when asked; its button parks it.
  Tap(button->awardButton.get());
  Frames(10);
  page->ShowCheckWindow();
  EXPECT_EQ(page->confirmWindow->transform()->position(), Vector3(0, 0, 0));
  EXPECT_TRUE(page->confirmWindow->GetComponent<anim::Animator>()->IsInState("start"));
  Tap(page->confirmButton.get());
  Frames(10);
  EXPECT_EQ(page->confirmWindow->transform()->localPosition(), NewHandAwardPage::kParkedAt);
  EXPECT_TRUE(PageInView());
  // The advert: no video and nothing granted; with a network the sounds pause at the touch.
  using engine::net::NetworkReachability;
  using engine::net::Reachability;
  PlayerInfo::SetBGM(1);
  const int32_t coins = PlayerInfo::GetCoinNum(), diamonds = PlayerInfo::GetDiamondNum();
  Reachability::Set(NetworkReachability::NotReachable);
  Tap(page->adButton.get());
  EXPECT_EQ(PlayerInfo::GetBGM(), 1);
  Reachability::Set(NetworkReachability::ViaLocalAreaNetwork);
  Tap(page->adButton.get());
  EXPECT_EQ(PlayerInfo::GetBGM(), 0);
  Frames(45);
  EXPECT_EQ(PlayerInfo::GetCoinNum(), coins);
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), diamonds);
  EXPECT_TRUE(PageInView());
}

TEST_F(NewHandAward, TheQuitNoticeStaysTransparentAndAStartedFadeEndsParkedOffScreen) {
  auto* quit = GameObject::Find("QuitWindow")->GetComponent<QuitWindow>();
  ASSERT_TRUE(quit && !quit->components.empty() && quit->showText);
  const canvas::Color clear{1, 1, 1, 0};
  auto alpha = [&] { return quit->components[0]->color.a; };
  EXPECT_EQ(quit->components[0]->color, clear);
  EXPECT_EQ(quit->showText->color, clear);
  // Whoever shows it brings it into view and starts the fade.
  quit->transform()->SetPosition({0, 0, 0});
  quit->fading = true;
  quit->startFadingTimep = Time::time();
  Frames(45);
  EXPECT_NEAR(alpha(), 0.5f, 0.03f);  // 0.5 of the way per second
  EXPECT_EQ(quit->showText->color.a, alpha());
  Frames(40);
  EXPECT_TRUE(quit->fading);
  EXPECT_EQ(quit->transform()->position(), Vector3(0, 0, 0));
  Frames(10);  // past 2 s
  EXPECT_FALSE(quit->fading);
  EXPECT_EQ(alpha(), 0.0f);
  EXPECT_EQ(quit->startFadingTimep, 0.0f);
  EXPECT_EQ(quit->transform()->position(), QuitWindow::kParkedAt);
}

TEST_F(NewHandAward, TheRosterDropsTheMarkersOfEveryCardButTheFirst) {
  auto* roster = pm->Page(PageType::ALLHEROPAGE)->gameObject()->GetComponent<AllHeroPage>();
  ASSERT_NE(roster, nullptr);
  // Found by their component, not by a tag.
  for (auto* templ :
       {roster->ownHeroTemplate.get(), roster->newHeroTemplate.get(), roster->ownHeroSelectNewTemplate.get(),
        roster->ownHeroNotSelectNewTemplate.get(), roster->newHeroNewTemplate.get()})
    if (templ)
      for (GameObject* obj : CardParts::Walk(templ))
        if (obj->GetComponent<GuideObj>()) obj->SetTag("Untagged");
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::ALLHEROPAGE});
  NoticeUI::Broadcast(NoticeID::INITALLHEROPAGE);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    Transform* holder = roster->heroPositions[i]->transform();
    ASSERT_GT(holder->childCount(), 0);
    std::vector<GameObject*> markers;
    for (GameObject* obj : CardParts::Walk(holder->GetChild(0)->gameObject()))
      if (obj->GetComponent<GuideObj>()) markers.push_back(obj);
    ASSERT_FALSE(markers.empty());
    for (GameObject* m : markers) EXPECT_EQ(m->activeSelf(), i == 0);
  }
}

}  // namespace
