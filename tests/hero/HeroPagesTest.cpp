// The stand-alone hero pages in the shipped hero scene: logo, loading and game-master pages.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/storage/StorageModule.h"
#include "hero/battle/Hero.h"
#include "hero/battle/PageManager.h"
#include "hero/battle/Qzstick.h"
#include "hero/pages/FieldText.h"
#include "hero/pages/GMSettingPage.h"
#include "hero/pages/LoadingPage.h"
#include "hero/pages/LogoPage.h"
#include "hero/pages/SceneFile.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"

namespace {

using namespace engine;
using namespace Qz;

TEST(FieldText, ReadsOnlyWholeFiniteNumbersInTheCLocalesForm) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  for (const Case& c : {Case{"75", 75.0f}, Case{"2.5", 2.5f}, Case{" -3 ", -3.0f}, Case{"+5", 5.0f},
                        Case{"1e3", 1000.0f}, Case{"", std::nullopt}, Case{"abc", std::nullopt},
                        Case{"1e400", std::nullopt}, Case{"nan", std::nullopt}, Case{"inf", std::nullopt},
                        Case{"-inf", std::nullopt}, Case{"75,5", std::nullopt}, Case{"75abc", std::nullopt},
                        Case{"2.5.1", std::nullopt}, Case{"+-5", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FieldText::ReadFloat(c.text), c.value);
  }
  struct IntCase {
    const char* text;
    std::optional<int32_t> value;
  };
  // The coin count's range: 0 to the 32-bit maximum.
  for (const IntCase& c : {IntCase{"500", 500}, IntCase{"0", 0}, IntCase{"2147483647", INT32_MAX},
                           IntCase{"2147483648", std::nullopt}, IntCase{"-1", std::nullopt},
                           IntCase{"99999999999999999999", std::nullopt}, IntCase{"2.5", std::nullopt},
                           IntCase{"1e3", std::nullopt}, IntCase{"", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FieldText::ReadInt(c.text, 0, INT32_MAX), c.value);
  }
  for (float v : {75.0f, 2.5f, 0.1f, 15.0f, -3.25f}) EXPECT_EQ(FieldText::ReadFloat(FieldText::Write(v)), v);
  EXPECT_EQ(FieldText::Write(75), "75");
  EXPECT_EQ(FieldText::Write(2.5f), "2.5");
}

class HeroPages : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("kv-heropages-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    AppOptions options;
    options.dataDir = dir.string();
    app = std::make_unique<App>(options);
    io::Prefs::Current().DeleteAll();
    GameObject* scene = BuildHeroSceneFile();
    ASSERT_NE(scene, nullptr);
    scene->SetActive(true);
    pm = scene->transform()->Find("PageManager")->gameObject()->GetComponent<PageManager>();
    NoticeUI::RegisterNotice(NoticeID::CHANGEPAGE, NoticeCall::From([this](NoticeID, const NoticeArgs& a) {
                               changes.push_back(a);
                             }));
    NoticeUI::RegisterNotice(
        NoticeID::FINISHGAMEINSTRUCT,
        NoticeCall::From([this](NoticeID, const NoticeArgs& a) { starts.push_back(NoticeArg<int>(a, 0)); }));
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dir);
  }
  template <class T>
  T* PageOf(PageType type) {
    return pm->Page(type)->gameObject()->GetComponent<T>();
  }
  void Frames(int n) { app->StepFrames(n, 1.0 / 45); }

  std::filesystem::path dir;
  std::unique_ptr<App> app;
  PageManager* pm = nullptr;
  std::vector<NoticeArgs> changes;
  std::vector<int> starts;
};

TEST_F(HeroPages, TheLogoPlaysAtTheCentreAndItsEndOpensTheHubOnce) {
  auto* logo = PageOf<LogoPage>(PageType::LOGOPAGE);
  ASSERT_NE(logo, nullptr);
  int hub = 0;
  NoticeUI::RegisterNotice(NoticeID::INITSELLPAGE,
                           NoticeCall::From([&](NoticeID, const NoticeArgs&) { ++hub; }));
  Frames(1);
  EXPECT_EQ(logo->companyLogo->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_TRUE(logo->companyLogo->GetComponent<anim::Animator>()->IsInState("start"));
  Frames(130);  // the logo's 0.5 s, then the sequence's 2 s
  EXPECT_EQ(hub, 1);
  EXPECT_EQ(logo->companyLogo->transform()->localPosition(), Vector3(0, 0, 0));  // nothing hides it
}

TEST_F(HeroPages, ARunsLoadingPictureIsChapterFoursForGame1004AndARandomOneElse) {
  auto* loading = PageOf<LoadingPage>(PageType::LOADINGPAGE);
  ASSERT_NE(loading, nullptr);
  ASSERT_EQ(loading->pages.size(), 6u);
  PlayerInfo::SetFirstGamePlay(false);
  auto shown = [&] {
    std::vector<int> at;
    for (size_t i = 0; i < loading->pages.size(); ++i)
      if (loading->pages[i]->transform()->localPosition() == Vector3(0, 0, 0)) at.push_back(int(i));
    return at;
  };
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEPAGE, 1004, 1});
  EXPECT_EQ(shown(), std::vector<int>{5});
  for (int run = 0; run < 5; ++run) {
    LogCapture log;
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEPAGE, 1002, 1});
    auto now = shown();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_TRUE(log.Contains("ShowRandomLoading " + std::to_string(now[0])));
  }
  // One picture: always that one.
  loading->pages.resize(1);
  loading->ShowRandomLoading();
  EXPECT_EQ(shown(), std::vector<int>{0});
}

TEST_F(HeroPages, TheInstructionsSendOneStartRequestPerActivationAndStepOnlyOnTheFirstPlay) {
  auto* loading = PageOf<LoadingPage>(PageType::LOADINGPAGE);
  ASSERT_EQ(loading->instructObjs.size(), 3u);
  auto control = [](NoticeArgs a) { NoticeUI::Broadcast(NoticeID::HANDLE_CONTROL, a); };
  auto drag = [&](ControlAction act) { control({act, 0.0f, Vector3{}}); };
  loading->ShowFirstPlayInstruct(1003);
  PlayerInfo::SetFirstGamePlay(false);
  drag(ControlAction::Begin);
  drag(ControlAction::Drag);
  EXPECT_EQ(loading->curInstruct, 0);
  EXPECT_EQ(loading->stickState, int(ControlAction::End));  // not even the state changes
  PlayerInfo::SetFirstGamePlay(true);
  for (auto a : {ControlAction::Begin, ControlAction::Drag, ControlAction::Drag, ControlAction::End}) drag(a);
  EXPECT_EQ(loading->curInstruct, 1);  // only the first drag of the touch advances
  {
    LogCapture log;
    control({std::string("Drag")});  // another kind: logged, nothing moves
    EXPECT_TRUE(log.Contains(LogLevel::Error, "HANDLE_CONTROL"));
    EXPECT_EQ(loading->curInstruct, 1);
  }
  loading->Next();
  EXPECT_EQ(loading->startBtn->transform()->localPosition(), Vector3(60, -130, 0));
  drag(ControlAction::Begin);
  drag(ControlAction::Drag);  // a swipe on the last picture starts the run
  loading->StartRun();
  EXPECT_EQ(starts, std::vector<int>{1003});
  // Switched on again, the page may send one more.
  loading->gameObject()->SetActive(false);
  loading->gameObject()->SetActive(true);
  loading->StartRun();
  loading->StartRun();
  EXPECT_EQ(starts, (std::vector<int>{1003, 1003}));
}

class GameMasterPage : public HeroPages {
 protected:
  void SetUp() override {
    HeroPages::SetUp();
    gm = PageOf<GMSettingPage>(PageType::GMSETTINGPAGE);
    ASSERT_NE(gm, nullptr);
  }
  void Open(NoticeArgs args = {}) {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GMSETTINGPAGE});
    NoticeUI::Broadcast(NoticeID::INITGMPAGE, args);
    changes.clear();
  }
  std::vector<canvas::InputField*> Zones() {
    return {gm->leftInput.get(), gm->rightInput.get(), gm->upInput.get(), gm->offsetXInput.get(),
            gm->offsetYInput.get()};
  }
  GMSettingPage* gm = nullptr;
};

TEST_F(GameMasterPage, ZonesAreStoredOnlyWhenAllFiveFieldsAreNumbers) {
  Open();
  EXPECT_TRUE(gm->pageOther->activeSelf());
  EXPECT_FALSE(gm->pageHero->activeSelf());
  std::vector<std::string> shown;
  for (auto* f : Zones()) shown.push_back(f->text);
  EXPECT_EQ(shown, (std::vector<std::string>{"75", "75", "50", "5", "15"}));
  struct Case {
    const char* offsetX;
    bool stored;
  };
  for (const Case& c : {Case{"abc", false}, Case{"", false}, Case{"1e400", false}, Case{"nan", false},
                        Case{"75,5", false}, Case{"2.5", true}}) {
    SCOPED_TRACE(c.offsetX);
    LogCapture log;
    gm->offsetXInput->text = c.offsetX;
    gm->leftInput->text = "60";
    EXPECT_EQ(gm->checkArgs(), c.stored);
    EXPECT_EQ(StorageModule::HasStruct(StorageKey::GameArgs), c.stored);
    if (c.stored) {
      GameArgs want{60, 75, 50, 2.5f, 15};
      EXPECT_EQ(ReadKey(Keys::GameArgsKey), want);
      EXPECT_EQ(PlayerInfo::GetGameArgs(), want);
    } else {
      EXPECT_EQ(PlayerInfo::GetGameArgs(), GameArgs{});  // the record in use is untouched
      EXPECT_EQ(log.Contains(LogLevel::Error, "offsetX"), std::string(c.offsetX) != "");
    }
  }
  Open();  // shown again from the stored record
  EXPECT_EQ(gm->offsetXInput->text, "2.5");
}

TEST_F(GameMasterPage, TheCoinCountIsSetOutrightWithinItsRange) {
  PlayerInfo::SetCoinNum(77);
  Open();
  struct Case {
    const char* text;
    int32_t coins;
  };
  for (const Case& c : {Case{"500", 500}, Case{"", 500}, Case{"-1", 500}, Case{"4294967296", 500},
                        Case{"12.5", 500}, Case{"2147483647", INT32_MAX}, Case{"0", 0}}) {
    SCOPED_TRACE(c.text);
    gm->goldInput->text = c.text;
    gm->SaveCoins();
    EXPECT_EQ(PlayerInfo::GetCoinNum(), c.coins);
  }
}

TEST_F(GameMasterPage, AHeroFormWithOneBadFieldChangesNoValueAndDoesNotResume) {
  Hero hero;
  const int speed = hero.heroMaxSpeed, power = hero.firePower, interval = hero.fireInterval,
            health = hero.health;
  const float distance = hero.fireMoveDistance;
  Open({1002, &hero});  // the switcher runs the page at scale 2 over the paused battle
  EXPECT_TRUE(gm->pageHero->activeSelf());
  EXPECT_EQ(gm->speedInput->text, std::to_string(speed));
  gm->speedInput->text = "300";
  gm->damageInput->text = "4";
  gm->intervalInput->text = "12";
  for (const char* bad : {"abc", "", "1.5"}) {
    gm->distanceInput->text = "2.5";
    gm->healthInput->text = bad;
    EXPECT_FALSE(gm->SaveHero());
    EXPECT_EQ(hero.heroMaxSpeed, speed);
    EXPECT_EQ(hero.firePower, power);
    EXPECT_EQ(hero.fireInterval, interval);
    EXPECT_EQ(hero.fireMoveDistance, distance);
    EXPECT_EQ(hero.health, health);
  }
  Frames(20);
  EXPECT_FLOAT_EQ(Time::timeScale(), 2.0f);
  EXPECT_TRUE(changes.empty());
  // All valid: taken, and the battle resumes 0.2 s of game time later.
  gm->healthInput->text = "3";
  EXPECT_TRUE(gm->SaveHero());
  EXPECT_EQ(hero.heroMaxSpeed, 300);
  EXPECT_EQ(hero.firePower, 4);
  EXPECT_EQ(hero.fireInterval, 12);
  EXPECT_EQ(hero.fireMoveDistance, 2.5f);
  EXPECT_EQ(hero.health, 3);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.5f);
  Frames(1);
  EXPECT_TRUE(changes.empty());
  Frames(10);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(NoticeArg<PageType>(changes[0], 0), PageType::GAMEPAGE);
  EXPECT_EQ(NoticeArg<int>(changes[0], 1), 1002);
}

}  // namespace
