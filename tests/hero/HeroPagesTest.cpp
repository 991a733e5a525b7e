// The stand-alone hero pages in the shipped hero scene: logo, loading and game-master pages.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "config/FragmentExchangeInfo.h"
#include "config/LangInfo.h"
#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/net/Reachability.h"
#include "engine/render/DrawList.h"
#include "engine/render/Input.h"
#include "engine/render/InputScript.h"
#include "engine/render/Renderer.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/storage/StorageModule.h"
#include "hero/battle/Hero.h"
#include "hero/battle/PageManager.h"
#include "hero/battle/Qzstick.h"
#include "hero/pages/FieldText.h"
#include "hero/pages/GMSettingPage.h"
#include "hero/pages/HideButton.h"
#include "hero/pages/HouseLevelUpPage.h"
#include "hero/pages/LoadingPage.h"
#include "hero/pages/LogoPage.h"
#include "hero/pages/LotteryPage.h"
#include "hero/pages/SceneFile.h"
#include "hero/pages/SettingPages.h"
#include "hero/pages/ShopPage.h"
#include "hero/pages/Util.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"
#include "tests/hero/HeroSceneFixture.h"

namespace {

using namespace engine;
using namespace Qz;

// A field is read as a whole or not at all: blanks around the number and a leading plus are
// accepted, while trailing text, a decimal comma, an overflowing value, nan and infinity give no
// value.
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
  // ReadInt takes the allowed range as arguments and refuses what lies outside it instead of
  // clamping. Text such as 2.5 or 1e3 is refused too, although ReadFloat accepts both.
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
  // A value written into a field and read back must be exactly the same float, since pages fill
  // their fields with Write and store what ReadFloat returns. 0.1 has no exact binary form, so it
  // would show a loss of digits.
  for (float v : {75.0f, 2.5f, 0.1f, 15.0f, -3.25f}) EXPECT_EQ(FieldText::ReadFloat(FieldText::Write(v)), v);
  EXPECT_EQ(FieldText::Write(75), "75");
  EXPECT_EQ(FieldText::Write(2.5f), "2.5");
}

// Adds a record of notices to the shipped scene. The pages talk through NoticeUI, so a test sees
// what a page asked for by looking at changes and starts, without following the other side of the
// request.
class HeroPages : public hero_test::HeroSceneFixture {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp only returns from that function. The wrapper stops this
    // one too, before it works with a scene that did not load.
    ASSERT_NO_FATAL_FAILURE(HeroSceneFixture::SetUp());
    NoticeUI::RegisterNotice(NoticeID::CHANGEPAGE, NoticeCall::From([this](NoticeID, const NoticeArgs& a) {
                               changes.push_back(a);
                             }));
    NoticeUI::RegisterNotice(
        NoticeID::FINISHGAMEINSTRUCT,
        NoticeCall::From([this](NoticeID, const NoticeArgs& a) { starts.push_back(NoticeArg<int>(a, 0)); }));
  }

  // Holds the arguments of page changes in the order sent, including those the test broadcasts
  // itself. A test that wants only the page's own requests must clear it after opening the page.
  std::vector<NoticeArgs> changes;
  // The first argument of each start request, which is the game number.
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
  // The wait goes past the end of the sequence, and the exact count of 1 then shows that the hub
  // is not opened a second time.
  Frames(130);  // the logo's 0.5 s, then the sequence's 2 s
  EXPECT_EQ(hub, 1);
  EXPECT_EQ(logo->companyLogo->transform()->localPosition(), Vector3(0, 0, 0));  // nothing hides it
}

TEST_F(HeroPages, ARunsLoadingPictureIsChapterFoursForGame1004AndARandomOneElse) {
  auto* loading = PageOf<LoadingPage>(PageType::LOADINGPAGE);
  ASSERT_NE(loading, nullptr);
  ASSERT_EQ(loading->pages.size(), 6u);
  PlayerInfo::SetFirstGamePlay(false);
  // Pictures are shown by moving them to the origin, not by switching them on. All indexes found
  // there are returned, so two pictures shown at once would fail the comparison as well as none.
  auto shown = [&] {
    std::vector<int> at;
    for (size_t i = 0; i < loading->pages.size(); ++i)
      if (loading->pages[i]->transform()->localPosition() == Vector3(0, 0, 0)) at.push_back(int(i));
    return at;
  };
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEPAGE, 1004, 1});
  EXPECT_EQ(shown(), std::vector<int>{5});
  // The choice is random, so the test takes whichever picture is shown and checks that the log
  // names the same index. The capture is new in each round, so a line from an earlier round cannot
  // satisfy it, and the hub is opened in between so that each run is a fresh page change.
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
  // HANDLE_CONTROL carries an action, a float and a vector. drag builds that form, and the later
  // call with a string breaks it on purpose.
  auto control = [](NoticeArgs a) { NoticeUI::Broadcast(NoticeID::HANDLE_CONTROL, a); };
  auto drag = [&](ControlAction act) { control({act, 0.0f, Vector3{}}); };
  // The game number given here is the one that the start request carries at the end.
  loading->ShowFirstPlayInstruct(1003);
  PlayerInfo::SetFirstGamePlay(false);
  drag(ControlAction::Begin);
  drag(ControlAction::Drag);
  EXPECT_EQ(loading->curInstruct, 0);
  EXPECT_EQ(loading->stickState, int(ControlAction::End));  // not even the state changes
  PlayerInfo::SetFirstGamePlay(true);
  // One touch with two drags moves from picture 0 to 1 only. A new Begin is needed before a drag
  // counts again.
  for (auto a : {ControlAction::Begin, ControlAction::Drag, ControlAction::Drag, ControlAction::End}) drag(a);
  EXPECT_EQ(loading->curInstruct, 1);  // only the first drag of the touch advances
  {
    LogCapture log;
    control({std::string("Drag")});  // another kind: logged, nothing moves
    EXPECT_TRUE(log.Contains(LogLevel::Error, "HANDLE_CONTROL"));
    EXPECT_EQ(loading->curInstruct, 1);
  }
  // From picture 1 this reaches 2, the last of the three, and there the start button is brought to
  // its place.
  loading->Next();
  EXPECT_EQ(loading->startBtn->transform()->localPosition(), Vector3(60, -130, 0));
  drag(ControlAction::Begin);
  drag(ControlAction::Drag);  // a swipe on the last picture starts the run
  // The swipe has already sent the request, so this direct call must add nothing: starts still
  // holds a single 1003.
  loading->StartRun();
  EXPECT_EQ(starts, std::vector<int>{1003});
  // Switched on again, the page may send one more.
  loading->gameObject()->SetActive(false);
  // Switching the page on is what allows another request. Of the two calls that follow, again only
  // the first gets through.
  loading->gameObject()->SetActive(true);
  loading->StartRun();
  loading->StartRun();
  EXPECT_EQ(starts, (std::vector<int>{1003, 1003}));
}

// Opens the game-master page in either of its two forms. Without arguments it shows the zone and
// coin fields; with a game number and a hero it shows the hero's values.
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
    // The opening broadcast was recorded as well, so it is dropped here and changes then holds
    // only what the page itself sends.
    changes.clear();
  }
  // The order is that of the members of GameArgs: left, right, up, offset x, offset y. The
  // expected texts and the stored record both rely on it.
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
  // The valid row has to come last. Until then nothing has been saved, so HasStruct must be false
  // in each refused round, and one early success would leave the key there.
  for (const Case& c : {Case{"abc", false}, Case{"", false}, Case{"1e400", false}, Case{"nan", false},
                        Case{"75,5", false}, Case{"2.5", true}}) {
    SCOPED_TRACE(c.offsetX);
    LogCapture log;
    gm->offsetXInput->text = c.offsetX;
    // The left zone is valid and differs from its default of 75 in every round, so a page that
    // stored fields one at a time would show 60 in the record although offsetX was refused.
    gm->leftInput->text = "60";
    EXPECT_EQ(gm->checkArgs(), c.stored);
    EXPECT_EQ(StorageModule::HasStruct(StorageKey::GameArgs), c.stored);
    if (c.stored) {
      GameArgs want{60, 75, 50, 2.5f, 15};
      EXPECT_EQ(ReadKey(Keys::GameArgsKey), want);
      EXPECT_EQ(PlayerInfo::GetGameArgs(), want);
    } else {
      EXPECT_EQ(PlayerInfo::GetGameArgs(), GameArgs{});  // the record in use is untouched
      // An empty field is refused without a log line naming it, whereas the other unreadable texts
      // are reported.
      EXPECT_EQ(log.Contains(LogLevel::Error, "offsetX"), std::string(c.offsetX) != "");
    }
  }
  Open();  // shown again from the stored record
  EXPECT_EQ(gm->offsetXInput->text, "2.5");
}

// A tester types into the page as a player would: a tap on the field where it is drawn, the typed
// text (from an input script), then a tap on the save button.
TEST_F(GameMasterPage, ValuesTypedIntoAFieldAreStoredBySave) {
  Open();
  // The centres are taken after Open, because they are where the page is drawn now and the script
  // has only screen coordinates to aim with.
  const engine::ui::Vec2 field = DrawnCentre(gm->offsetXInput->gameObject());
  const engine::ui::Vec2 save = DrawnCentre(gm->SaveButton.get());
  std::string error;
  // Three events 0.1 s apart: the tap that gives the field the focus, the typed text, and the tap
  // on save. The order matters, because text goes to the field that has the focus.
  auto script = engine::render::InputScript::Parse(
      "[{\"at\": 0, \"tap\": [" + std::to_string(field.x) + ", " + std::to_string(field.y) +
          "]}, {\"at\": 0.1, \"text\": \"2.5\"}, {\"at\": 0.2, \"tap\": [" + std::to_string(save.x) + ", " +
          std::to_string(save.y) + "]}]",
      "typing", &error);
  ASSERT_TRUE(script) << error;
  engine::render::Renderer::Get().SetInputScript(std::move(*script));
  // 30 frames of 1/45 s are 0.67 s, well past the last event at 0.2 s.
  Frames(30);
  EXPECT_EQ(gm->offsetXInput->text, "2.5");
  // The record in use and the saved key are checked separately, since a save must reach both.
  EXPECT_FLOAT_EQ(PlayerInfo::GetGameArgs().offsetX, 2.5f);
  EXPECT_FLOAT_EQ(ReadKey(Keys::GameArgsKey).offsetX, 2.5f);
}

TEST_F(GameMasterPage, TheCoinCountIsSetOutrightWithinItsRange) {
  // Starting at 77 tells setting from adding: the first row must give 500 and not 577.
  PlayerInfo::SetCoinNum(77);
  Open();
  struct Case {
    const char* text;
    int32_t coins;
  };
  // The rows build on each other. Each refused text must leave the 500 of the first row.
  // 4294967296 is 2 to the 32nd, which would become 0 if it were cut to 32 bits, so it must be
  // refused before it is narrowed.
  for (const Case& c : {Case{"500", 500}, Case{"", 500}, Case{"-1", 500}, Case{"4294967296", 500},
                        Case{"12.5", 500}, Case{"2147483647", INT32_MAX}, Case{"0", 0}}) {
    SCOPED_TRACE(c.text);
    gm->goldInput->text = c.text;
    gm->SaveCoins();
    EXPECT_EQ(PlayerInfo::GetCoinNum(), c.coins);
  }
}

TEST_F(GameMasterPage, AHeroFormWithOneBadFieldChangesNoValueAndDoesNotResume) {
  // The hero lives on the test's stack and the notice carries its address, so the page writes
  // straight into this object.
  Hero hero;
  // Read before the page opens, these are the values that every refused save must leave in place.
  const int speed = hero.heroMaxSpeed, power = hero.firePower, interval = hero.fireInterval,
            health = hero.health;
  const float distance = hero.fireMoveDistance;
  Open({1002, &hero});  // the switcher runs the page at scale 2 over the paused battle
  EXPECT_TRUE(gm->pageHero->activeSelf());
  EXPECT_EQ(gm->speedInput->text, std::to_string(speed));
  gm->speedInput->text = "300";
  gm->damageInput->text = "4";
  gm->intervalInput->text = "12";
  // The other four fields hold valid new values in each round. All five must be read before the
  // first is written to the hero, or speed would already be 300 when health turns out to be bad.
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
  // 20 frames at scale 2 are 0.89 s of game time, longer than the 0.2 s after which a resume would
  // come, so the empty list means that none was started.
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
  // The battle's scale is back at once while the page change still waits, so the delay runs at
  // 1.5: one frame is 0.03 s, too early, and eleven are 0.37 s.
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.5f);
  Frames(1);
  EXPECT_TRUE(changes.empty());
  Frames(10);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(NoticeArg<PageType>(changes[0], 0), PageType::GAMEPAGE);
  // The game number given at opening goes back with the page change, so the battle page knows
  // which game it resumes.
  EXPECT_EQ(NoticeArg<int>(changes[0], 1), 1002);
}

// Opens the shop and reads its confirm window, which is shown by standing at the origin and hidden
// by being moved away.
class Shop : public HeroPages {
 protected:
  void SetUp() override {
    HeroPages::SetUp();
    shop = PageOf<ShopPage>(PageType::SHOPPAGE);
    ASSERT_NE(shop, nullptr);
  }
  // The page change comes first and the init notice second. Each Open starts a fresh visit and
  // clears the flying points of the last one, so the purchase tests can open repeatedly.
  void Open() {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SHOPPAGE});
    NoticeUI::Broadcast(NoticeID::INITSHOPPAGE);
  }
  bool WindowShown() const { return shop->confirmWindow->transform()->localPosition() == Vector3(0, 0, 0); }
  ShopPage* shop = nullptr;
};

TEST_F(Shop, AnOfferIsBoughtWithExactlyItsDiamondsAndRefusedOneShort) {
  struct Case {
    int offer;
    int32_t diamonds;
    int lang;
    bool bought;
    size_t points;
    const char* des;
  };
  // The question names the diamonds the coins cost; one short, it says so instead.
  for (const Case& c :
       {Case{1, 30, 1, true, 15, "360 coins for 30 diamonds?"}, Case{1, 29, 1, false, 0, "NO DIAMOND"},
        Case{1, 29, 0, false, 0, "钻石不足"}, Case{2, 60, 1, true, 32, "900 coins for 60 diamonds?"},
        Case{2, 60, 0, true, 32, "用60钻石购买900金币？"}, Case{2, 59, 1, false, 0, "NO DIAMOND"}}) {
    SCOPED_TRACE(std::to_string(c.offer) + "/" + std::to_string(c.diamonds));
    // The language, coins and diamonds are set before OpenOffer, since it picks the window's text
    // and that text depends on the language and on whether the diamonds suffice.
    PlayerInfo::SetLangType(c.lang);
    PlayerInfo::SetCoinNum(1000);
    PlayerInfo::SetDiamondNum(c.diamonds);
    Open();
    EXPECT_FALSE(WindowShown());
    shop->OpenOffer(c.offer);
    EXPECT_TRUE(WindowShown());
    shop->Purchase();
    // The coins are taken from the offer table, while the expected texts name them as figures. For
    // offer 1 the balance goes from 1000 to 1360 and the 30 diamonds to 0.
    const int32_t coins = ShopPage::kOffers[c.offer].coins;
    EXPECT_EQ(PlayerInfo::GetCoinNum(), c.bought ? 1000 + coins : 1000);
    EXPECT_EQ(PlayerInfo::GetDiamondNum(), c.bought ? 0 : c.diamonds);
    // Only a purchase closes the window. A refusal leaves it open with its message, and no points
    // fly.
    EXPECT_EQ(WindowShown(), !c.bought);
    EXPECT_EQ(shop->coinFlyPoints.size(), c.points);
    EXPECT_EQ(shop->windowDesText->text(), c.des);
    // All points head for the same spot, whichever offer was bought.
    for (auto& p : shop->coinFlyPoints) EXPECT_EQ(p->toP, Vector3(60, 144, 0));
  }
  // Closing the window buys nothing.
  PlayerInfo::SetDiamondNum(100);
  Open();
  shop->OpenOffer(2);
  shop->CloseWindow();
  EXPECT_FALSE(WindowShown());
  EXPECT_EQ(PlayerInfo::GetDiamondNum(), 100);
  // Closing leaves the chosen amount as it was; only the window and the balance matter here.
  EXPECT_EQ(shop->curPurchaseNum, 900);
}

TEST_F(Shop, PointsLeaveOneSecondAndTwentyMillisecondsPerIndexAfterThePurchase) {
  PlayerInfo::SetDiamondNum(60);
  Open();
  shop->OpenOffer(2);
  shop->Purchase();
  ASSERT_EQ(shop->coinFlyPoints.size(), 32u);
  // These pointers are borrowed from the shop's list and hold until Open clears it, so they are
  // not used after that.
  FlyPoint* first = shop->coinFlyPoints.front().get();
  FlyPoint* last = shop->coinFlyPoints.back().get();
  Frames(22);  // 0.98 s of game time at the shop's scale 2
  EXPECT_TRUE(first->isPause);
  // 23 frames are 1.02 s, just past the first point's wait. Index 31 waits 1.62 s, so it still
  // stands at frame 36 (1.6 s) and is released at frame 37 (1.64 s).
  Frames(1);
  EXPECT_FALSE(first->isPause);
  Frames(13);  // 1.6 s
  EXPECT_TRUE(last->isPause);
  Frames(1);  // 1.64 s: past 1 s + 31 x 20 ms
  EXPECT_FALSE(last->isPause);
  // A new visit clears what the last left.
  Open();
  EXPECT_TRUE(shop->coinFlyPoints.empty());
  EXPECT_EQ(shop->allFlyPoint->transform()->childCount(), 0);
}

TEST_F(Shop, APointReachingItsOwnBoardIsRemovedAndOtherContactsAreIgnored) {
  PlayerInfo::SetDiamondNum(30);
  Open();
  shop->OpenOffer(1);
  shop->Purchase();
  // The contact is sent as a notice with the two objects, so the test needs no real flight or
  // collision.
  GameObject* point = shop->coinFlyPoints[0]->gameObject();
  GameObject* coinBoard = GameObject::FindWithTag(ShopPage::coinBoardTag);
  ASSERT_NE(coinBoard, nullptr);
  GameObject* diamondBoard = GameObject::Create("diamondBoard");
  diamondBoard->SetTag(ShopPage::diamondBoardTag);
  NoticeUI::Broadcast(NoticeID::FLYPOINTCOLL, {point, diamondBoard});
  // A coin point that touches a diamond board stays where it was in the hierarchy, so it can still
  // reach its own board.
  EXPECT_EQ(point->transform()->parent(), shop->allFlyPoint->transform());
  NoticeUI::Broadcast(NoticeID::FLYPOINTCOLL, {point, coinBoard});
  EXPECT_TRUE(coinBoard->GetComponent<anim::Animator>()->IsInState("blink"));
  EXPECT_EQ(shop->allFlyPoint->transform()->childCount(), 15);  // 15 points and the burst, one gone
}

TEST_F(Shop, TheFreeOfferIsGreyWithoutANetworkAndGivesNothing) {
  using engine::net::NetworkReachability;
  using engine::net::Reachability;
  auto colour = [&] { return shop->coinButton0->GetComponent<canvas::Image>()->color; };
  // Leaving the shop first and setting the network before Open makes the button take its colour
  // from the new state as the page opens.
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});  // the shop switched off
  Reachability::Set(NetworkReachability::NotReachable);
  Open();
  const canvas::Color grey{60.0f / 255, 60.0f / 255, 60.0f / 255, 1};
  EXPECT_EQ(colour(), grey);
  PlayerInfo::SetCoinNum(5);
  shop->FreeOffer();
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 5);
  Reachability::Set(NetworkReachability::ViaLocalAreaNetwork);
  // The shop looks at the network again when its frame counter reaches 300. The wait is computed
  // from the current tick, so the counter stands at 299 with the button still grey, and one more
  // frame turns it white.
  Frames(299 - shop->updateTick);
  EXPECT_EQ(colour(), grey);
  Frames(1);
  EXPECT_EQ(colour(), (canvas::Color{1, 1, 1, 1}));
  shop->FreeOffer();
  // With a network the free offer still adds no coins, and the balance remains 5.
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 5);
  EXPECT_EQ(shop->curPurchaseNum, 100);
}

TEST_F(HeroPages, SettingsSwitchMusicAndSoundAndOnlyAnotherHandModeActs) {
  auto* settings = PageOf<SettingPage>(PageType::SETTINGPAGE);
  ASSERT_NE(settings, nullptr);
  std::vector<int> modes;
  NoticeUI::RegisterNotice(NoticeID::CHANGECONTROLMODE, NoticeCall::From([&](NoticeID, const NoticeArgs& a) {
                             modes.push_back(NoticeArg<int>(a, 0));
                           }));
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SETTINGPAGE});
  NoticeUI::Broadcast(NoticeID::INITSETTINGPAGE);
  EXPECT_FALSE(settings->recoverButton->activeSelf());
  // Compares sprites by pointer: the button must show the very sprite of the image at the index of
  // the saved value.
  auto icon = [](const Ref<GameObject>& b) { return b->GetComponent<canvas::Image>()->sprite; };
  EXPECT_EQ(icon(settings->BGMButton), settings->BGMImages[0]->sprite);  // nothing saved: 0
  for (int want : {1, 0, 1}) {
    settings->ToggleMusic();
    EXPECT_EQ(PlayerInfo::GetBGM(), want);
    EXPECT_EQ(icon(settings->BGMButton), settings->BGMImages[want]->sprite);
  }
  PlayerInfo::SetSoundLevel(1);
  // A saved level of 1 steps to 2, and from there the button goes between 2 and 0 without coming
  // back to 1.
  for (int want : {2, 0, 2}) {
    settings->NextSoundLevel();
    EXPECT_EQ(PlayerInfo::GetSoundLevel(), want);
    EXPECT_EQ(icon(settings->soundButton), settings->soundImages[want]->sprite);
  }
  // One hand is chosen: its own button starts nothing, the other switches once.
  EXPECT_TRUE(settings->singleSel->activeSelf());
  // TouchHandMode answers whether the touch starts a switch, and ApplyHandMode carries it out. The
  // mode already chosen is refused, so modes ends with one entry although three touches were made.
  EXPECT_FALSE(settings->TouchHandMode(0));
  ASSERT_TRUE(settings->TouchHandMode(1));
  settings->ApplyHandMode(1);
  EXPECT_EQ(PlayerInfo::GetControlMode(), 1);
  EXPECT_EQ(modes, std::vector<int>{1});
  EXPECT_FALSE(settings->singleSel->activeSelf());
  EXPECT_TRUE(settings->twoSel->activeSelf());
  EXPECT_FALSE(settings->TouchHandMode(1));
}

TEST_F(HeroPages, TheSavedLanguagesButtonIsGreyAndTouchingItAppliesItAgain) {
  auto* lang = PageOf<LangPage>(PageType::LANGPAGE);
  ASSERT_NE(lang, nullptr);
  // Returns the indexes of the grey buttons and, on every call, also checks that a button is
  // disabled exactly when it is grey. A list is compared so that a second grey button would be
  // noticed.
  auto grey = [&] {
    std::vector<int> at;
    auto buttons = lang->LangButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
      bool g = buttons[i]->GetComponent<canvas::Image>()->sprite->name == LangPage::kGrey;
      EXPECT_EQ(buttons[i]->GetComponent<canvas::Button>()->enabled(), !g);
      if (g) at.push_back(int(i));
    }
    return at;
  };
  struct Case {
    int saved;
    int greyButton;
  };
  // Saved values without a button, 9 and -1, are shown as language 0.
  for (const Case& c : {Case{1, 1}, Case{5, 5}, Case{0, 0}, Case{9, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.saved);
    PlayerInfo::SetLangType(c.saved);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::LANGPAGE});
    NoticeUI::Broadcast(NoticeID::INITLANGPAGE);
    EXPECT_EQ(grey(), std::vector<int>{c.greyButton});
  }
  PlayerInfo::SetLangType(3);
  lang->UpdateLangButton();
  lang->ApplyLang(3);  // the grey one again: the same language, the same look
  EXPECT_EQ(PlayerInfo::GetLangType(), 3);
  EXPECT_EQ(grey(), std::vector<int>{3});
  lang->ApplyLang(4);
  EXPECT_EQ(grey(), std::vector<int>{4});
}

TEST_F(HeroPages, AHouseLevelCostsItsTierAndLevelFourIsTheGreyTopForm) {
  auto* house = PageOf<HouseLevelUpPage>(PageType::HOUSELEVELUPPAGE);
  ASSERT_NE(house, nullptr);
  // Keeps the arguments sent to the hub, since a level-up reports the new level there and a
  // refused one sends nothing.
  std::vector<NoticeArgs> hub;
  NoticeUI::RegisterNotice(NoticeID::INITSELLPAGE,
                           NoticeCall::From([&](NoticeID, const NoticeArgs& a) { hub.push_back(a); }));
  PlayerInfo::SetLangType(0);
  // The price is found by its tag among the window's texts. The question mark matches no expected
  // price, so a missing text fails the comparison instead of passing unnoticed.
  auto price = [&] {
    for (auto* t : house->confirmWindow->GetComponentsInChildren<canvas::Text>())
      if (t->CompareTag(Util::CONFIRMWINDOWPRICETAG)) return t->text();
    return std::string("?");
  };
  auto open = [&] {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::HOUSELEVELUPPAGE});
    NoticeUI::Broadcast(NoticeID::INITHOUSELEVELUPPAGE);
  };
  auto entries = [&] {
    // Before a level-up has been bound the button may have no trigger component at all, and that
    // counts as no entries.
    auto* trigger = house->levelUpButton->GetComponent<canvas::EventTrigger>();
    return trigger ? trigger->triggers.size() : 0u;
  };
  struct Case {
    int32_t level, coins;
    bool allowed;
    const char* price;
    int32_t coinsAfter, levelAfter;
  };
  // One row too poor, one with money to spare, one with exactly the price and one at the top. At
  // level 2, 600 coins pay 500 and leave 100; at level 3, 800 coins leave 0. Level 4 has no price
  // and shows a text of its own.
  for (const Case& c : {Case{0, 150, false, "200 金币", 150, 0}, Case{2, 600, true, "500 金币", 100, 3},
                        Case{3, 800, true, "800 金币", 0, 4}, Case{4, 5000, false, nullptr, 5000, 4}}) {
    SCOPED_TRACE(c.level);
    PlayerInfo::SetHouseLevel(c.level);
    PlayerInfo::SetCoinNum(c.coins);
    PlayerInfo::SetFragmentExchangeTick(100000);
    hub.clear();
    open();
    EXPECT_EQ(price(), c.price ? c.price : LangInfo::GetData(37)->lang[0]);  // the top-level line
    EXPECT_EQ(house->confirmWindow->GetComponent<anim::Animator>()->IsInState(c.allowed ? "start" : "start2"),
              true);
    EXPECT_EQ(entries(), c.allowed ? 1u : 0u);
    // Called directly, past the missing button entry, so the refused rows show that Confirm itself
    // also checks the coins and the top level.
    house->Confirm();
    EXPECT_EQ(PlayerInfo::GetCoinNum(), c.coinsAfter);
    EXPECT_EQ(PlayerInfo::GetHouseLevel(), c.levelAfter);
    if (c.allowed) {
      // The exchange row of a house level is that level plus one, so going from 2 to 3 compares
      // rows 3 and 4. The running tick moves back by the difference of their wait times, which
      // carries the time already waited over to the new level.
      auto before = FragmentExchangeInfo::GetData(c.levelAfter),
           after = FragmentExchangeInfo::GetData(c.levelAfter + 1);
      ASSERT_TRUE(before && after);
      EXPECT_EQ(PlayerInfo::GetFragmentExchangeTick(), 100000 - (after->waitTime - before->waitTime));
      ASSERT_EQ(hub.size(), 1u);
      EXPECT_EQ(NoticeArg<int32_t>(hub[0], 0), c.levelAfter);
    } else {
      EXPECT_EQ(PlayerInfo::GetFragmentExchangeTick(), 100000);
      EXPECT_TRUE(hub.empty());
    }
  }
}

TEST_F(HeroPages, ASavedHouseLevelOutOfRangeIsClampedForUseWithALogLine) {
  auto* house = PageOf<HouseLevelUpPage>(PageType::HOUSELEVELUPPAGE);
  PlayerInfo::SetLangType(1);
  // 7 is used as level 4, with a cost of 1000, and -3 as level 0, with a cost of 200. The second
  // pair has to come last, because the Confirm after the loop continues from it.
  for (auto [saved, cost] : {std::pair{7, 1000}, std::pair{-3, 200}}) {
    LogCapture log;
    PlayerInfo::SetHouseLevel(saved);
    PlayerInfo::SetCoinNum(5000);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::HOUSELEVELUPPAGE});
    NoticeUI::Broadcast(NoticeID::INITHOUSELEVELUPPAGE);
    EXPECT_EQ(house->levelCost, cost);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "outside 0-4"));
    EXPECT_EQ(PlayerInfo::GetHouseLevel(), saved);  // the saved value is left as it is
  }
  house->Confirm();  // from -3 read as 0: one level up
  // The step is taken from the clamped level, giving 0 + 1 and not -3 + 1, and 5000 - 200 leaves
  // 4800.
  EXPECT_EQ(PlayerInfo::GetHouseLevel(), 1);
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 4800);
}

TEST_F(HeroPages, TheLotteryDealsNinePrizesAndPaysOneDrawPerVisit) {
  auto* lottery = PageOf<LotteryPage>(PageType::LOTTERYPAGE);
  ASSERT_NE(lottery, nullptr);
  PlayerInfo::SetLangType(0);
  auto open = [&] {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::LOTTERYPAGE});
    NoticeUI::Broadcast(NoticeID::INITLOTTERYPAGE);
  };
  // The deal: every slot gets one of the nine prizes, and over many visits all nine turn up.
  std::set<int> seen;
  // Slots are dealt at random and prizes may repeat within a visit. 40 visits deal 360 slots, so
  // that a prize the deal can give is very unlikely to be absent from seen.
  for (int visit = 0; visit < 40; ++visit) {
    open();
    ASSERT_EQ(lottery->itemNums.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
      const int k = lottery->itemNums[i];
      // These are fatal checks because k is used just below to pick a language row: prizes 0 to 8
      // are named by rows 12 to 20.
      ASSERT_GE(k, 0);
      ASSERT_LE(k, 8);
      seen.insert(k);
      // Each slot names its prize under its picture.
      auto* amount = lottery->lotteryItems[i]->transform()->Find("amount");
      ASSERT_NE(amount, nullptr);
      EXPECT_EQ(amount->gameObject()->GetComponent<canvas::Text>()->text(),
                LangInfo::GetData(12 + k)->lang[0]);
    }
  }
  EXPECT_EQ(seen.size(), 9u);
  EXPECT_EQ(lottery->lotteryHit->transform()->localPosition(), Vector3(1000, 1000, 0));
  // The balances are read before the draw, since the payout happens while the frames run and is
  // checked as a difference.
  const int32_t coins = PlayerInfo::GetCoinNum(), diamonds = PlayerInfo::GetDiamondNum(),
                juice = PlayerInfo::GetFragmentNum();
  lottery->Draw();
  EXPECT_FALSE(lottery->canLottery);
  Frames(20);  // ten flashes take 3.5 s of game time, at the lottery's scale 3 about 52 frames
  EXPECT_EQ(lottery->prizeText->text(), LangInfo::GetData(11)->lang[0]);  // not decided yet
  // 60 frames in all are 4 s of game time at scale 3, past the 3.5 s of flashing but short of the
  // window, which comes a second later.
  Frames(40);
  const int won = lottery->prizeIndex;
  EXPECT_EQ(lottery->prizeText->text(), LangInfo::GetData(12 + won)->lang[0]);
  const auto prize = LotteryPage::kPrizes[won];
  // Exactly one of the three balances may grow. The kinds that were not won are expected to change
  // by 0, so a payout into the wrong one fails twice.
  EXPECT_EQ(PlayerInfo::GetCoinNum() - coins, prize.kind == LotteryPage::Prize::Coins ? prize.amount : 0);
  EXPECT_EQ(PlayerInfo::GetDiamondNum() - diamonds,
            prize.kind == LotteryPage::Prize::Diamonds ? prize.amount : 0);
  EXPECT_EQ(PlayerInfo::GetFragmentNum() - juice, prize.kind == LotteryPage::Prize::Juice ? prize.amount : 0);
  Frames(20);  // the window 1 s after the payout
  EXPECT_EQ(lottery->confirmWindow->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(lottery->prizeTopDesNumText->text(), "+ " + std::to_string(prize.amount));
  // The marker stopped on a slot dealt the prize won.
  bool onAWinningSlot = false;
  // Several slots can hold the prize won, so the slot is not looked up by prize. It is enough that
  // one slot both holds it and stands where the marker stands.
  for (size_t i = 0; i < 9; ++i)
    onAWinningSlot |= lottery->itemNums[i] == won && lottery->lotteryItems[i]->transform()->localPosition() ==
                                                         lottery->lotteryHit->transform()->localPosition();
  EXPECT_TRUE(onAWinningSlot);
  // A second draw in the visit: the wait text, nothing paid.
  const int32_t after = PlayerInfo::GetCoinNum() + PlayerInfo::GetDiamondNum() + PlayerInfo::GetFragmentNum();
  lottery->Draw();
  // 120 frames are 8 s of game time, longer than the whole first draw with its window, so a late
  // payout would be seen too. The sum of the three balances covers any kind of prize.
  Frames(120);
  EXPECT_EQ(lottery->prizeText->text(), LangInfo::GetData(33)->lang[0]);
  EXPECT_EQ(PlayerInfo::GetCoinNum() + PlayerInfo::GetDiamondNum() + PlayerInfo::GetFragmentNum(), after);
  // Home: the window parked, the particles gone.
  EXPECT_EQ(lottery->colorBarParticleObjs.size(), 1u);
  lottery->LeaveWindow();
  EXPECT_EQ(lottery->confirmWindow->transform()->localPosition(), Vector3(1000, 1000, 0));
  EXPECT_TRUE(lottery->colorBarParticleObjs.empty());
}

// Works on the shop page with the mask that lies beside it in the scene. The mask covers the
// screen and leaves a hole around a button that has been moved under it in the hierarchy.
class FocusMask : public HeroPages {
 protected:
  void SetUp() override {
    HeroPages::SetUp();
    shop = PageOf<ShopPage>(PageType::SHOPPAGE);
    mask = pm->Page(PageType::SHOPPAGE)->transform()->parent()->Find("HideButton")->gameObject();
    hide = mask->GetComponent<HideButton>();
    ASSERT_NE(hide, nullptr);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SHOPPAGE});
    Frames(1);
  }
  // Lifts a button above the mask, keeping its place on the screen, and focuses on it.
  void Lift(GameObject* button) {
    // The mask is switched on before the button becomes its child. The true keeps the button's
    // world position through the change of parent, and FocusOn comes last because the hole is
    // centred on where the button then is.
    mask->SetActive(true);
    button->transform()->SetParent(mask->transform(), true);
    hide->FocusOn(button->GetComponent<canvas::RectTransform>());
  }
  ShopPage* shop = nullptr;
  GameObject* mask = nullptr;
  HideButton* hide = nullptr;
};

TEST_F(FocusMask, ATapInsideTheHoleReachesTheLiftedButtonAndOneOutsideReachesNothing) {
  GameObject* lifted = shop->coinButton1.get();
  GameObject* under = shop->coinButton2.get();
  int liftedTaps = 0, underTaps = 0;
  Util::BindPointerDown(lifted, [&] { ++liftedTaps; });
  Util::BindPointerDown(under, [&] { ++underTaps; });
  // Both points are taken before anything is lifted, so the same taps are made with and without
  // the mask.
  const ui::Vec2 atLifted = DrawnCentre(lifted), atUnder = DrawnCentre(under);
  Tap(atUnder);
  EXPECT_EQ(underTaps, 1);  // without the mask it works
  Lift(lifted);
  // Waits until the hole has shrunk to the button, since while it is still wide the other button
  // might lie inside it.
  Frames(45);
  EXPECT_EQ(DrawnCentre(lifted).x, atLifted.x);  // lifted in place
  Tap(atLifted);
  Tap(atUnder);
  EXPECT_EQ(liftedTaps, 1);
  EXPECT_EQ(underTaps, 1);  // swallowed by the cover
  // Cleared, the mask blocks the whole screen.
  hide->ClearFocus();
  // A cleared focus leaves the slider at 0.1, a hole too small to tap through.
  EXPECT_FLOAT_EQ(hide->material->GetFloat("_SliderX"), 0.1f);
  Tap(atUnder);
  EXPECT_EQ(underTaps, 1);
}

TEST_F(FocusMask, TheHoleOpensAtScreenSizeAndEasesToTheButtonInGameTime) {
  GameObject* lifted = shop->coinButton1.get();
  const auto size = lifted->GetComponent<canvas::RectTransform>()->sizeDelta;
  Lift(lifted);
  // The sliders are half the hole's width and height, so they start large and end at size.x / 2
  // and size.y / 2.
  const float startX = hide->material->GetFloat("_SliderX");
  EXPECT_GT(startX, 360.0f);  // the farthest screen corner
  EXPECT_GT(hide->material->GetFloat("_SliderY"), 640.0f);
  const Vector3 centre = lifted->transform()->position();
  EXPECT_EQ(hide->material->GetVector("_Center"), (canvas::Vector4{centre.x, centre.y, 0, 0}));
  Time::SetTimeScale(0);
  Frames(45);
  EXPECT_EQ(hide->material->GetFloat("_SliderX"), startX);  // no easing while time stands
  // Scale 1 makes frames and game time equal: 7 frames are 0.16 s, during the easing, and the next
  // 60 add 1.33 s for it to settle.
  Time::SetTimeScale(1);
  Frames(7);  // 0.16 s: on the way
  const float midway = hide->material->GetFloat("_SliderX");
  EXPECT_LT(midway, startX);
  EXPECT_GT(midway, size.x / 2 + 1);
  Frames(60);
  EXPECT_NEAR(hide->material->GetFloat("_SliderX"), size.x / 2, 0.5f);
  EXPECT_NEAR(hide->material->GetFloat("_SliderY"), size.y / 2, 0.5f);
  // The shade covers the screen but the hole: the strip above ends at the hole's top edge.
  auto* above = hide->shade[0].get();
  // A strip's position is its middle, so half its height is taken off to get the lower edge, which
  // must meet the hole's top edge without a gap.
  const float aboveBottom =
      above->transform()->localPosition().y - above->GetComponent<canvas::RectTransform>()->sizeDelta.y / 2;
  EXPECT_NEAR(aboveBottom, centre.y + size.y / 2, 0.5f);
  // A second focus starts again from the screen's size.
  Lift(shop->coinButton2.get());
  // The first hole had settled at half the button's width, so a value above 360 can only come from
  // a new start.
  EXPECT_GT(hide->material->GetFloat("_SliderX"), 360.0f);
}

}  // namespace
