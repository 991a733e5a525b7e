// The hero roster, the detail page and the two upgrade pages in the shipped hero scene: cards and
// slots from the saved state, buying at the price and one short, choosing and removing, the caps and
// costs of the upgrades.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/HeroInfo.h"
#include "config/texts/TextManager.h"
#include "engine/canvas/Canvas.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PageManager.h"
#include "hero/pages/AllHeroPage.h"
#include "hero/pages/CardParts.h"
#include "hero/pages/HeroPage.h"
#include "hero/pages/HeroTutorial.h"
#include "hero/pages/HeroUpgradePages.h"
#include "hero/pages/SceneFile.h"
#include "player/HeroRules.h"
#include "player/PlayerInfo.h"
#include "tests/hero/HeroSceneFixture.h"

namespace {

using namespace engine;
using namespace Qz;

// Base of the fixtures in this file. It finds the four pages in the loaded scene and records two
// kinds of notice, so a test can check where a press led without looking at the screen.
class HeroRoster : public hero_test::HeroSceneFixture {
 protected:
  // Tests rely on this start: one owned hero, 1001, which is also the one chosen, and a star level
  // of one.
  void BeforeScene() override { PlayerInfo::InitNewPlayer(); }
  void SetUp() override {
    // A fatal assertion inside a called function ends only that function. This wrapper makes SetUp
    // stop as well when the base fixture fails.
    ASSERT_NO_FATAL_FAILURE(HeroSceneFixture::SetUp());
    roster = PageOf<AllHeroPage>(PageType::ALLHEROPAGE);
    detail = PageOf<HeroPage>(PageType::HEROPAGE);
    levelUp = PageOf<HeroLevelUpPage>(PageType::HEROLEVELUP);
    starUp = PageOf<HeroStarUpPage>(PageType::HEROSTARUP);
    // A fatal failure in SetUp keeps the test body from running, so the tests use these pointers
    // without checking them again.
    ASSERT_TRUE(roster && detail && levelUp && starUp);
    // Pages are stored as plain ints so that whole vectors can be compared and printed by the
    // assertions.
    NoticeUI::RegisterNotice(NoticeID::CHANGEPAGE, NoticeCall::From([this](NoticeID, const NoticeArgs& a) {
                               changes.push_back(static_cast<int>(NoticeArg<PageType>(a, 0)));
                             }));
    // Only the number of arguments is kept: the stage page is told of the tutorial's step by one
    // argument being there or not.
    NoticeUI::RegisterNotice(NoticeID::INITSTAGEPAGE, NoticeCall::From([this](NoticeID, const NoticeArgs& a) {
                               stageArgs.push_back(a.size());
                             }));
    Frames(1);
  }
  // Calls the trigger directly, with no screen position, so it also reaches a button that is
  // covered or moved off the page. Use Tap where covering matters. A failed assertion here ends
  // Press, not the calling test.
  static void Press(GameObject* button) {
    ASSERT_NE(button, nullptr);
    auto* trigger = button->GetComponent<canvas::EventTrigger>();
    ASSERT_TRUE(trigger && !trigger->triggers.empty()) << button->name() << " takes no touch";
    trigger->OnPointerDown({});
  }
  // A trigger with an empty list counts as taking no touch, the same condition on which Press
  // fails. The button itself must not be null.
  static bool TakesTouch(GameObject* button) {
    auto* trigger = button->GetComponent<canvas::EventTrigger>();
    return trigger && !trigger->triggers.empty();
  }
  // Switches the page, then has it fill its cards from the player's state, so set coins and
  // choices before calling this. The clearing comes last because the fixture's own handler has
  // just recorded the page change made here.
  void OpenRoster() {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::ALLHEROPAGE});
    NoticeUI::Broadcast(NoticeID::INITALLHEROPAGE);
    changes.clear();
  }
  // Null when the position holds no card. Tests fetch the card again after reopening the roster
  // instead of keeping the pointer.
  GameObject* Card(int index) {
    auto* t = roster->heroPositions[static_cast<size_t>(index)]->transform();
    return t->childCount() ? t->GetChild(0)->gameObject() : nullptr;
  }
  // Null when the position has no child. The tests tell a filled slot by the HeroImg image below
  // it, not by this pointer.
  GameObject* Slot(int index) {
    auto* t = roster->selectedHeroPositions[static_cast<size_t>(index)]->transform();
    return t->childCount() ? t->GetChild(0)->gameObject() : nullptr;
  }
  // How many star images lead with the lit sprite.
  static int Lit(GameObject* root, const Ref<canvas::Image>& solid) {
    // Stops at the first other sprite, so a lit star behind a gap is not counted. The expected
    // result is one more than the star level: a one-star hero gives 2.
    int n = 0;
    for (auto* image : CardParts::StarImages(root)) {
      if (image->sprite != solid->sprite) break;
      ++n;
    }
    return n;
  }
  // Starts from a bought record and overwrites its levels, so the tests can reach states that
  // would take many upgrades. Nothing is saved here; the caller shows or stores the record.
  static HeroLocalInfo Hero(int32_t id, int32_t level, int32_t stars) {
    HeroLocalInfo h = HeroRules::BoughtRecord(id);
    h.normalLevel = level;
    // The stat levels count from zero and index the value rows of the hero's data, while
    // normalLevel counts from one. Level 3 therefore gives 2, and the page shows jumpPower[2].
    h.firePowerLevel = h.fireIntervalLevel = h.healthLevel = h.jumpPowerLevel = h.bulletTimeLevel =
        h.maxSpeedLevel = level - 1;
    h.starLevel = stars;
    return h;
  }
  // The looked-up row is used unchecked, so the id must be a known hero.
  static int32_t Price(int32_t id) { return HeroInfo::GetData(id)->price; }

  AllHeroPage* roster = nullptr;
  HeroPage* detail = nullptr;
  HeroLevelUpPage* levelUp = nullptr;
  HeroStarUpPage* starUp = nullptr;
  // Page changes in the order they were broadcast, including those a test broadcasts itself; the
  // opening helpers clear them.
  std::vector<int> changes;
  std::vector<size_t> stageArgs;
};

TEST_F(HeroRoster, ANewPlayerSeesHeroOneChosenAndThreeHeroesForSale) {
  OpenRoster();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    GameObject* card = Card(i);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(CardParts::FirstText(card, "HeroStar")->text(), "LV 1");
    EXPECT_FALSE(CardParts::FirstText(card, "HeroName")->text().empty());
    // Two lit images stand for one star. The owned hero is compared with the normal sprite, the
    // heroes for sale with the gray one.
    EXPECT_EQ(Lit(card, i == 0 ? roster->solidLevel : roster->solidLevelGray), 2);
    // Only an owned hero has a way to the detail page, so of the four cards just the first carries
    // this button.
    EXPECT_EQ(CardParts::LastButton(card, "heroDetailButton") != nullptr, i == 0);
    if (i > 0) {
      EXPECT_EQ(CardParts::FirstTextBelow(CardParts::LastButton(card, "HeroButton"))->text(),
                std::to_string(Price(roster->heroList[i])));
    }
  }
  EXPECT_EQ(CardParts::LastButton(Card(0), "HeroButton"), nullptr);  // chosen: no choose button
  EXPECT_NE(CardParts::LastImage(Slot(0), "HeroImg"), nullptr);
  EXPECT_EQ(CardParts::LastImage(Slot(1), "HeroImg"), nullptr);
  EXPECT_EQ(CardParts::LastImage(Slot(2), "HeroImg"), nullptr);
  // Only the first card keeps its tutorial markers.
  EXPECT_TRUE(CardParts::FirstTagged(Card(0), "GuideObj")->activeSelf());
  EXPECT_FALSE(CardParts::FirstTagged(Card(1), "GuideObj")->activeSelf());
}

TEST_F(HeroRoster, AHeroIsBoughtWithExactlyItsPriceOnceAndNotOneCoinShort) {
  const int32_t price = Price(2001);
  // The offer and its no-money twin exclude each other: at the price the first is active, at one
  // coin less the second.
  for (int32_t coins : {price, price - 1}) {
    SCOPED_TRACE(coins);
    PlayerInfo::SetCoinNum(coins);
    OpenRoster();
    GameObject* buy = CardParts::LastButton(Card(1), "HeroButton");
    GameObject* noMoney = CardParts::LastButton(Card(1), "HeroButtonNoMoney");
    EXPECT_EQ(buy->activeSelf(), coins == price);
    EXPECT_EQ(noMoney->activeSelf(), coins != price);
  }
  // The loop ended one coin short, so the full price is set again and the cards are refilled
  // before the purchase.
  PlayerInfo::SetCoinNum(price);
  OpenRoster();
  Press(CardParts::LastButton(Card(1), "HeroButton"));
  // A press takes effect after a delay, so frames must pass before its result is checked.
  Frames(6);
  // The window is shown by moving it to the origin and put away by moving it to x = 8000; its
  // position tells whether it is open.
  EXPECT_EQ(roster->confirmWindow->transform()->localPosition(), Vector3(0, 0, 0));
  // Two presses of the confirmation inside the delay: one purchase.
  Press(roster->windowConfirmButton.get());
  Press(roster->windowConfirmButton.get());
  Frames(6);
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 0);
  auto heroes = PlayerInfo::GetHeroLocalInfos();
  ASSERT_EQ(heroes.size(), 2u);
  EXPECT_EQ(heroes[1].HeroID, 2001);
  EXPECT_EQ(roster->confirmWindow->transform()->localPosition().x, 8000);
  // Now an owned card that is not chosen, with its new-hero logo lit.
  EXPECT_NE(CardParts::LastButton(Card(1), "HeroButton"), nullptr);
  EXPECT_NE(CardParts::LastButton(Card(1), "heroDetailButton"), nullptr);
  EXPECT_TRUE(CardParts::LastImage(Card(1), "heroNewLogo")->enabled());
  // Coins spent between the offer and its confirmation: nothing is bought.
  PlayerInfo::SetCoinNum(Price(3001));
  OpenRoster();
  // Offer and Buy are called directly to change the coins between them. Buy has to compare the
  // price with the coins of that moment, not with those at the time of the offer.
  roster->Offer(3001);
  PlayerInfo::SetCoinNum(Price(3001) - 1);
  roster->Buy();
  EXPECT_EQ(PlayerInfo::GetCoinNum(), Price(3001) - 1);
  EXPECT_FALSE(PlayerInfo::GetCertainHeroLocalInfo(3001));
}

TEST_F(HeroRoster, ChoosingAddsOnceUpToThreeAndRemovingTheLastLeavesEmptySlots) {
  // Records are stored without buying. With four heroes owned and three slots, there is one left
  // over to be refused.
  for (int32_t id : {2001, 3001, 4001}) PlayerInfo::SetCertainHeroLocalInfo(id, HeroRules::BoughtRecord(id));
  OpenRoster();
  GameObject* choose = CardParts::LastButton(Card(1), "HeroButton");
  Press(choose);
  Press(choose);  // a second press inside the delay
  Frames(6);
  // Had both presses counted, 2001 would stand here twice or the list would differ in some other
  // way.
  EXPECT_EQ(PlayerInfo::GetHeroSelectList(), (std::vector<int32_t>{1001, 2001}));
  roster->Choose(3001);
  EXPECT_EQ(PlayerInfo::GetHeroSelectList(), (std::vector<int32_t>{1001, 2001, 3001}));
  roster->Choose(4001);  // the row is full
  EXPECT_EQ(PlayerInfo::GetHeroSelectList().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NE(CardParts::LastButton(Slot(i), "HeroRemoveButton"), nullptr);
  // Leaves 1001 as the only choice. It must then be in slot 0, where its remove button takes away
  // the last one.
  for (int32_t id : {2001, 3001}) roster->Remove(id);
  Press(CardParts::LastButton(Slot(0), "HeroRemoveButton"));
  Frames(6);
  EXPECT_TRUE(PlayerInfo::GetHeroSelectList().empty());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CardParts::LastImage(Slot(i), "HeroImg"), nullptr);
}

TEST_F(HeroRoster, SavedChoicesOfUnknownHeroesAreSkippedWithALog) {
  // The unknown id comes first on purpose: 1001 must move up into slot 0 and not leave a gap where
  // 77 would have been.
  PlayerInfo::SetHeroSelectList({77, 1001});
  // Created before the roster opens, so that it catches what is logged while the slots are filled.
  LogCapture log;
  OpenRoster();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "chosen hero 77"));
  EXPECT_NE(CardParts::LastImage(Slot(0), "HeroImg"), nullptr);
  EXPECT_EQ(CardParts::LastImage(Slot(1), "HeroImg"), nullptr);
}

TEST_F(HeroRoster, TheBattleButtonTellsTheStagePageOfTheTutorialsStepNine) {
  for (bool due : {false, true}) {
    // The step check is replaced by one the test controls. It captures due by value because the
    // stored function outlives this pass of the loop.
    HeroTutorial::Get().firstShowInstruct = [due](int step) { return due && step == 9; };
    OpenRoster();
    stageArgs.clear();
    Press(roster->battleButton.get());
    Frames(6);
    EXPECT_EQ(changes, std::vector<int>{int(PageType::STAGEPAGE)});
    // One argument when step nine is due, none otherwise; the page change before it is the same in
    // both cases.
    EXPECT_EQ(stageArgs, std::vector<size_t>{due ? 1u : 0u});
  }
}

// Tests of the detail page, which is handed a whole record and so can show one that was never
// saved.
class HeroDetail : public HeroRoster {
 protected:
  void Show(const HeroLocalInfo& h) {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::HEROPAGE});
    NoticeUI::Broadcast(NoticeID::INITHEROPAGE, {h});
    changes.clear();
  }
};

TEST_F(HeroDetail, TheButtonsFollowTheCapsOfTheStars) {
  // The cap is five levels per star: 1 star gives 5, 2 give 10, 5 give 25. Level-up is off exactly
  // at the cap, star-up at five stars. The last case repeats the first to show that buttons
  // switched off in between come back.
  struct Case {
    int32_t level, stars;
    bool levelUp, starUp;
    const char* cap;
  };
  // A level above the cap is not at it: the level-up stays usable there.
  for (const Case& c : {Case{1, 1, true, true, "LV 5 MAX"}, Case{5, 1, false, true, "LV 5 MAX"},
                        Case{10, 2, false, true, "LV 10 MAX"}, Case{20, 5, true, false, "LV 25 MAX"},
                        Case{25, 5, false, false, "LV 25 MAX"}, Case{7, 1, true, true, "LV 5 MAX"},
                        Case{1, 1, true, true, "LV 5 MAX"}}) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.stars));
    Show(Hero(1001, c.level, c.stars));
    EXPECT_EQ(detail->heroInfoText[0]->text(), "LV " + std::to_string(c.level));
    EXPECT_EQ(CardParts::FirstText(detail->heroInfoWrap.get(), "heroMaxLevel")->text(), c.cap);
    EXPECT_EQ(Lit(detail->heroInfoWrap.get(), detail->solidLevel), c.stars + 1);
    EXPECT_EQ(TakesTouch(detail->levelUpButton.get()), c.levelUp);
    EXPECT_EQ(TakesTouch(detail->starUpButton.get()), c.starUp);
    // A button that is off is also tinted: its green channel drops from 1 to 150/255.
    EXPECT_FLOAT_EQ(detail->levelUpButton->GetComponent<canvas::Image>()->color.g,
                    c.levelUp ? 1 : 150.0f / 255);
  }
  auto row = HeroInfo::GetData(1001);
  // Each value beside its stat's name, in the player's language; the labels with no value hidden.
  PlayerInfo::SetLangType(static_cast<int32_t>(LangType::ENGLISH));
  Show(Hero(1001, 3, 1));
  // Level 3 reads index 2 of the row. Jump power is shown divided by 1000 and fire power
  // multiplied by 10, so the texts differ from the stored numbers.
  EXPECT_EQ(detail->heroInfoText[8]->text(), "JUMP " + std::to_string(row->jumpPower[2] / 1000));
  EXPECT_EQ(detail->heroInfoText[1]->text(), "POWER " + std::to_string(row->firePower[2] * 10));
  for (int entry : {3, 4, 6}) EXPECT_FALSE(detail->heroInfoText[entry]->gameObject()->activeSelf()) << entry;
  PlayerInfo::SetLangType(static_cast<int32_t>(LangType::CHINESE));
  // Filled again after the language switch, so that the texts are built anew in Chinese.
  Show(Hero(1001, 3, 1));
  EXPECT_EQ(detail->heroInfoText[8]->text(), "跳跃 " + std::to_string(row->jumpPower[2] / 1000));
  Press(detail->levelUpButton.get());
  Frames(6);
  EXPECT_EQ(changes, std::vector<int>{int(PageType::HEROLEVELUP)});
  // The button has to hand the hero on as well as change the page, or the upgrade would apply to
  // another hero.
  EXPECT_EQ(levelUp->curHeroID, 1001);
}

TEST_F(HeroDetail, ADamagedRecordShowsClampedValuesAndABadArgumentFillsNothing) {
  HeroLocalInfo h = Hero(1001, 3, 1);
  // Far beyond the row: the page must fall back to index 24, the value of level 25, and not read
  // past the end.
  h.jumpPowerLevel = 400;
  h.starLevel = 9;
  Show(h);
  auto row = HeroInfo::GetData(1001);
  EXPECT_EQ(detail->heroInfoText[8]->text(),
            HeroStatText::Named(8, std::to_string(row->jumpPower[24] / 1000)));
  EXPECT_FALSE(TakesTouch(detail->starUpButton.get()));  // read as five stars
  LogCapture log;
  // A bare id where this page expects a record. The notice is refused with a log line, and the
  // texts of the record shown before stay.
  NoticeUI::Broadcast(NoticeID::INITHEROPAGE, {1001});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "INITHEROPAGE"));
  EXPECT_EQ(detail->heroInfoText[0]->text(), "LV 3");
}

// Tests of the two upgrade pages, which are given only a hero id and work on the saved record,
// unlike the detail page.
class Upgrades : public HeroRoster {
 protected:
  // Record and coins are stored before the notice goes out, since the page fills itself from them
  // and colours its button by them.
  void OpenLevelUp(const HeroLocalInfo& h, int32_t coins) {
    PlayerInfo::SetCertainHeroLocalInfo(h.HeroID, h);
    PlayerInfo::SetCoinNum(coins);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::HEROLEVELUP});
    NoticeUI::Broadcast(NoticeID::INITHEROLEVELUPPAGE, {int{h.HeroID}});
    changes.clear();
  }
  void OpenStarUp(const HeroLocalInfo& h, int32_t coins) {
    PlayerInfo::SetCertainHeroLocalInfo(h.HeroID, h);
    PlayerInfo::SetCoinNum(coins);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::HEROSTARUP});
    NoticeUI::Broadcast(NoticeID::INITHEROSTARUPPAGE, {int{h.HeroID}});
    changes.clear();
  }
  std::string Result(HeroUpgradePage* page) { return page->resultInfo->text(); }
  // Just a threshold on the red channel, enough to tell the tinted button from the plain one.
  bool Dark(HeroUpgradePage* page) {
    return page->upgradeButton->GetComponent<canvas::Image>()->color.r < 0.5f;
  }
};

TEST_F(Upgrades, ALevelUpCostsLevelTimesTenPlusNinetyAndStopsAtTheCapOfTheStars) {
  PlayerInfo::SetLangType(0);  // the result lines as written, in Chinese
  struct Case {
    // Offsets from the cost keep the cases readable: at level 1 the cost is 100, so -1 means 99
    // coins. The 1000 extra coins in the capped cases rule out a lack of money as the reason for
    // the refusal.
    int32_t level, stars, coinsOff;  // coins = cost + coinsOff
    const char* result;
    bool dark;
  };
  for (const Case& c : {Case{1, 1, 0, "欢迎升级", false}, Case{1, 1, -1, "金币不足", true},
                        Case{24, 5, 0, "欢迎升级", false}, Case{25, 5, 1000, "已经满级", true},
                        Case{5, 1, 1000, "已经满级", true}, Case{10, 3, 0, "欢迎升级", false}}) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.stars) + "/" + std::to_string(c.coinsOff));
    const int32_t cost = c.level * 10 + 90;
    const int32_t coins = cost + c.coinsOff;
    OpenLevelUp(Hero(2001, c.level, c.stars), coins);
    // At level 25 there is no next level to pay for, so the price label is left unchecked.
    if (c.level < 25) {
      EXPECT_EQ(CardParts::FirstTextBelow(levelUp->upgradeButton.get())->text(), std::to_string(cost));
    }
    EXPECT_EQ(Dark(levelUp), c.dark);
    // Called even when the button is dark: the refusal must come from the upgrade itself, not only
    // from the button's look.
    levelUp->Upgrade();
    auto after = PlayerInfo::GetCertainHeroLocalInfo(2001);
    // The success line marks the cases that must change the record; the other two lines mean too
    // few coins and top level reached.
    const bool done = std::string(c.result) == "欢迎升级";
    EXPECT_EQ(Result(levelUp), c.result);
    EXPECT_EQ(after->normalLevel, c.level + (done ? 1 : 0));
    EXPECT_EQ(after->healthLevel, c.level - 1 + (done ? 1 : 0));
    EXPECT_EQ(after->starLevel, c.stars);
    // A success takes exactly the cost and leaves the offset, which is 0 in those cases. A refusal
    // leaves the coins untouched.
    EXPECT_EQ(PlayerInfo::GetCoinNum(), done ? c.coinsOff : coins);
    EXPECT_EQ(levelUp->confirmWindow->transform()->localPosition() == Vector3(0, 0, 0), done);
    // Puts the window away by hand, or the one opened by this success would still be at the origin
    // when the next case expects a refusal.
    levelUp->confirmWindow->transform()->SetLocalPosition({8000, 0, 0});
  }
  EXPECT_EQ(PlayerInfo::GetCertainHeroLocalInfo(2001)->normalLevel, 11);
}

// Pressed where the page draws them: a refusal, then a success whose card covers the page, so a press on
// the upgrade button below it reaches nothing and no refusal stands beside the card.
TEST_F(Upgrades, TheResultCardNeverStandsBesideARefusal) {
  PlayerInfo::SetLangType(0);  // the result lines as written, in Chinese
  OpenLevelUp(Hero(1001, 1, 1), 99);
  Frames(30);
  // Read once, before the card appears, so later presses hit the same spot when something lies
  // over it.
  const ui::Vec2 upgrade = DrawnCentre(levelUp->upgradeButton.get());
  // Goes through the screen position, unlike Press, so whatever is on top at that point receives
  // the touch.
  auto press = [&](ui::Vec2 at) {
    Tap(at);
    Frames(15);  // past the buttons' delay
  };
  press(upgrade);
  EXPECT_EQ(Result(levelUp), "金币不足");
  PlayerInfo::SetCoinNum(150);  // enough for one level, not for the next
  press(upgrade);
  ASSERT_EQ(levelUp->confirmWindow->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(Result(levelUp), "欢迎升级");
  // If this press got through, the 50 coins left would not cover the 110 of level 2, and the
  // refusal would replace the success line.
  press(upgrade);
  press(DrawnCentre(levelUp->backButton.get()));
  EXPECT_EQ(Result(levelUp), "欢迎升级");
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 50);
  EXPECT_EQ(PlayerInfo::GetCertainHeroLocalInfo(1001)->normalLevel, 2);
  EXPECT_TRUE(changes.empty()) << "the back button below the card took a press";
  // The card's own button takes it away, and its shade with it.
  press(DrawnCentre(levelUp->windowConfirmButton.get()));
  EXPECT_EQ(changes, std::vector<int>{int(PageType::HEROPAGE)});
  EXPECT_FALSE(levelUp->resultShade->activeSelf());
}

TEST_F(Upgrades, TheLevelUpPageShowsCurrentAndNextValuesBelowTheTopLevelOnly) {
  auto row = HeroInfo::GetData(1001);
  // No coins at all: the comparison with the next level is shown whether or not the player can
  // pay.
  OpenLevelUp(Hero(1001, 24, 5), 0);
  EXPECT_EQ(levelUp->heroInfoText[0]->text(), "LV 24 > LV 25");
  EXPECT_EQ(levelUp->heroInfoText[8]->text(),
            HeroStatText::Named(8, std::to_string(row->jumpPower[23] / 1000) + " > " +
                                       std::to_string(row->jumpPower[24] / 1000)));
  // The top level has nothing to compare with, so each text holds a single value and no index
  // beyond 24 is read.
  OpenLevelUp(Hero(1001, 25, 5), 0);
  EXPECT_EQ(levelUp->heroInfoText[0]->text(), "LV 25");
  EXPECT_EQ(levelUp->heroInfoText[8]->text(),
            HeroStatText::Named(8, std::to_string(row->jumpPower[24] / 1000)));
  // The result window's button and the back button lead to the detail page with the saved record.
  Press(levelUp->windowConfirmButton.get());
  Frames(6);
  EXPECT_EQ(changes, std::vector<int>{int(PageType::HEROPAGE)});
  EXPECT_EQ(detail->heroInfoText[0]->text(), "LV 25");
}

TEST_F(Upgrades, TheTutorialsCoinGrantAtStepSevenIsGivenOncePerPlayer) {
  OpenLevelUp(Hero(1001, 1, 1), 0);
  // Set after the first opening, so that the three visits below are the ones made at step seven.
  // Together they must add 100 coins, not 300.
  HeroTutorial::SaveIndex(7);
  for (int visit = 0; visit < 3; ++visit) {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::HEROLEVELUP});
    NoticeUI::Broadcast(NoticeID::INITHEROLEVELUPPAGE, {1001});
  }
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 100);
  // The page of the next start (a fresh component, nothing remembered in it) pays nothing more.
  auto* next = levelUp->gameObject()->AddComponent<HeroLevelUpPage>();
  // Filled directly, without a notice. As this component has seen no earlier visit, the grant can
  // be held back only by something stored outside it.
  next->InitHeroInfo(*PlayerInfo::GetCertainHeroLocalInfo(1001));
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 100);
}

TEST_F(Upgrades, AStarUpCostsByTheStarsAndStopsAtFive) {
  PlayerInfo::SetLangType(0);  // the result lines as written, in Chinese
  struct Case {
    int32_t stars, cost;
  };
  // Each star level is tried one coin short and then at the exact cost, so a wrong price in either
  // direction fails.
  for (const Case& c : {Case{1, 500}, Case{2, 800}, Case{3, 1100}, Case{4, 1500}}) {
    SCOPED_TRACE(c.stars);
    OpenStarUp(Hero(3001, 1, c.stars), c.cost - 1);
    EXPECT_TRUE(Dark(starUp));
    starUp->Upgrade();
    EXPECT_EQ(Result(starUp), "金币不足");
    // Opened afresh with the full cost, because the refused attempt left the page with the smaller
    // sum.
    OpenStarUp(Hero(3001, 1, c.stars), c.cost);
    EXPECT_EQ(CardParts::FirstTextBelow(starUp->upgradeButton.get())->text(), std::to_string(c.cost));
    EXPECT_FALSE(Dark(starUp));
    starUp->Upgrade();
    EXPECT_EQ(PlayerInfo::GetCoinNum(), 0);
    EXPECT_EQ(PlayerInfo::GetCertainHeroLocalInfo(3001)->starLevel, c.stars + 1);
  }
  // Far more coins than any star costs, so the refusal can only come from the limit of five stars.
  OpenStarUp(Hero(3001, 1, 5), 100000);
  EXPECT_TRUE(Dark(starUp));
  EXPECT_FALSE(starUp->levelSplitText->enabled());
  starUp->Upgrade();
  EXPECT_EQ(Result(starUp), "已经满级");
  EXPECT_EQ(PlayerInfo::GetCoinNum(), 100000);
}

TEST_F(Upgrades, TheStarRowsShowNowAndAfterTheStarUp) {
  // Counts enabled images anywhere in the row, unlike Lit, which compares sprites and stops at the
  // first mismatch.
  auto lit = [](GameObject* wrap) {
    int n = 0;
    for (auto* image : CardParts::StarImages(wrap)) n += image->enabled() ? 1 : 0;
    return n;
  };
  OpenStarUp(Hero(1001, 1, 1), 0);
  EXPECT_EQ(lit(starUp->heroStarWrapCur.get()), 2);
  EXPECT_EQ(lit(starUp->heroStarWrapNext.get()), 3);
  // The rows stand side by side, the present one at x = 5 and the next at 25. At five stars there
  // is no next state and the present row moves to 0.
  EXPECT_FLOAT_EQ(starUp->heroStarWrapCur->transform()->localPosition().x, 5);
  EXPECT_FLOAT_EQ(starUp->heroStarWrapNext->transform()->localPosition().x, 25);
  EXPECT_TRUE(starUp->levelSplitText->enabled());
  // The caps before and after the star-up: one star allows level 5, two allow level 10.
  EXPECT_EQ(starUp->heroLevelText->text(), "LV 5 MAX > LV 10 MAX");
  OpenStarUp(Hero(1001, 1, 5), 0);
  EXPECT_EQ(lit(starUp->heroStarWrapNext.get()), 1);
  EXPECT_FLOAT_EQ(starUp->heroStarWrapCur->transform()->localPosition().x, 0);
  EXPECT_EQ(starUp->heroLevelText->text(), "LV 25 MAX");
}

}  // namespace
