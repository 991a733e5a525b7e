// The road from the end of a level back to the home: the continue offer, the failed and win menus,
// the win payouts, BackToMap, the win sequence's records, skip score and trails, and the move to a
// level's next field.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/EarningData.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Ads.h"
#include "engine/platform/SdkThread.h"
#include "engine/ui/UIHarness.h"
#include "match3/BoardFixture.h"
#include "match3/core/GUIUtils.h"
#include "match3/menus/AdsManager.h"
#include "match3/menus/Menus.h"
#include "match3/menus/SmallComponents.h"
#include "match3/menus/WinSequence.h"
#include "match3/services/LocalizationManager.h"
#include "match3/store/Boosts.h"
#include "match3/store/InitScript.h"
#include "player/PlayerInfo.h"
#include "player/Services.h"

namespace m3test {
namespace {

// The camera fly lands at once.
class FlyNow : public RecordingPorts {
 public:
  using RecordingPorts::RecordingPorts;
  // Ignores the target and the time of the flight and goes straight to GameStart, so the tests
  // need not wait for the camera. Without a level manager it does nothing.
  void AnimateField(engine::Vector3, float) override {
    if (auto* lm = LevelManager::THIS()) lm->GameStart();
  }
};

class MenusTest : public BoardFixture {
 protected:
  // Wires a level manager to a real store, real menus and the real win flow, while the ways out to
  // the rest of the game are hooks that only count or record.
  MenusTest() {
    // Tests that pay or earn gems start from these 20, which is where results such as 25 come
    // from.
    Qz::PlayerInfo::SetDiamondNum(20);
    auto* holder = engine::GameObject::Create("CanvasGlobal");
    store = holder->AddComponent<InitScript>();
    menus = holder->AddComponent<MenuReference>();
    // This shared pointer owns nothing: it points at the component but shares an empty owner. The
    // component belongs to its game object, so the pointer must not delete it.
    lm->store = std::shared_ptr<ILevelStore>(std::shared_ptr<void>{}, store);
    lm->menus = std::make_shared<Match3Menus>();
    lm->flow = std::make_shared<WinFlow>(std::make_shared<FlyNow>(journal));
    level = engine::GameObject::Create("Level");
    lm->Level = level;
    auto& hooks = Match3Hooks::Get();
    // Takes down the level's state at the moment the home is shown. Looking after the call would
    // not tell whether the clearing up came before or after it.
    hooks.showHomeWindows = [this] {
      homeShown++;
      // What the home finds when it shows.
      homeSawState = lm->gameStatus();
      homeSawBoards = static_cast<int>(lm->fieldBoards.size());
      homeSawTimeScale = engine::Time::timeScale();
      homeSawLevelShown = level->activeSelf();
    };
    hooks.giveBackLife = [this] { lifeGivenBack++; };
    // Asked at the time of the call, so a test can take the video away halfway through by changing
    // videoLoaded.
    hooks.canShowVideo = [this] { return videoLoaded; };
    hooks.showRewardedVideo = [this] { videosShown++; };
    hooks.showAnimaInfo = [this](int n) { animaShownFor = n; };
  }
  // The stars lie low, at 100, 200 and 300, so small scores settle how many are won. The colour
  // limit of 5 is the divisor in the skip score test.
  std::shared_ptr<LevelData> Level(int limit, LIMIT kind = LIMIT::MOVES) {
    auto data = FromGrid(". . .\n. . .\n. . .\n", limit);
    data->limitType = kind;
    data->colorLimit = 5;
    data->star1 = 100;
    data->star2 = 200;
    data->star3 = 300;
    return data;
  }
  // Starts the level and puts it straight into play, without the steps that lead there.
  void Play(std::shared_ptr<LevelData> data, int number = 1) {
    Start(std::move(data), number);
    lm->SetGameStatus(GameState::Playing);
  }
  AnimationEventManager* M(const char* name) { return menus->Menu(name); }
  // Runs 60 frames for each second and one more, so a delay of exactly s has passed: 2 seconds are
  // 121 frames.
  void Seconds(float s) { Advance(static_cast<int>(s * 60) + 1); }
  // The level fails and its offer opens (3 s later).
  AnimationEventManager* Offer() {
    lm->SetGameStatus(GameState::PreFailed);
    Seconds(3.1f);
    return M("PreFailed");
  }
  // The button must both take touches and not be grey. A missing button counts as not usable.
  bool VideoUsable() {
    auto* video = M("PreFailed")->Child("Banner/Buttons/Video");
    return video && video->touchable && !video->grayed;
  }
  // The win sequence to the win menu, which then opens.
  void WinToMenu() {
    // Steps a frame at a time for at most 30 seconds and stops as soon as the win is reached, so a
    // sequence that hangs fails instead of running forever. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    lm->SetGameStatus(GameState::PreWinAnimations);
    for (int i = 0; i < 60 * 30 && lm->gameStatus() != GameState::Win; ++i) Advance(1);
    ASSERT_EQ(lm->gameStatus(), GameState::Win);
    // Gives the win menu time to finish its open animation, which is when the payout is made.
    Seconds(1);
  }

  InitScript* store = nullptr;
  MenuReference* menus = nullptr;
  engine::GameObject* level = nullptr;
  bool videoLoaded = true;
  int videosShown = 0, homeShown = 0, lifeGivenBack = 0, animaShownFor = 0;
  // These starting values are the opposite of what the tests expect to find, so a home that was
  // never shown cannot pass for one that was.
  GameState homeSawState = GameState::Playing;
  int homeSawBoards = -1;
  float homeSawTimeScale = 0;
  bool homeSawLevelShown = true;
};

TEST_F(MenusTest, EveryMenuNamedByTheLevelIsInThePackage) {
  // Walks the level's own list of names, so a menu added there is checked without a change to this
  // test.
  for (const char* name : MenuReference::kMenus) EXPECT_NE(menus->Menu(name), nullptr) << name;
  struct Path {
    const char* menu;
    const char* path;
  } paths[] = {{"PreFailed", "Banner/Buttons/Video/Image"},
               {"PreFailed", "Banner/Buttons/Buy"},
               {"MenuComplete", "Image/Star3"},
               {"MenuComplete", "Image/Source"},
               {"MenuFailed", "Image/TargetCheck2"},
               {"MenuFailed", "Image/TargetUnCheck2"},
               {"MenuPlay", "Image/Boosters/Boost3"},
               {"Settings", "Sound/Sound/SoundOff"},
               {"MenuPause", "Music/Music/MusicOff"},
               {"LiveShop", "Image/Buttons/BuyLife/Price"},
               {"BoostShop", "Image/BuyBoost/Count"},
               {"BoostShop", "Image/BuyBoost/Price"}};
  for (const Path& p : paths) EXPECT_NE(M(p.menu)->Child(p.path), nullptr) << p.menu << "/" << p.path;
}

TEST_F(MenusTest, TheContinueOfferSaysWhatRanOutAndWhatTheContinueGivesForItsPrice) {
  struct Case {
    LIMIT kind;
    const char *title, *icon, *count;
  } cases[] = {{LIMIT::MOVES, "Out of moves!", "ui://Match3/limit_moves", "+5"},
               {LIMIT::TIME, "Out of time!", "ui://Match3/limit_time", "+30"}};
  // An unusual price, so that the 17 on the button can only come from this field.
  lm->FailedCost = 17;
  for (const Case& c : cases) {
    Play(Level(20, c.kind));
    auto* offer = Offer();
    ASSERT_TRUE(offer->shown());
    EXPECT_EQ(offer->Child("Banner/Panel0/title")->text(), c.title);
    EXPECT_EQ(offer->Child("Banner/Panel0/Image")->icon(), c.icon);
    // Both ways to go on, by video and by diamonds, must promise the same amount.
    for (const char* button : {"Video", "Buy"})
      EXPECT_EQ(offer->Child(std::string("Banner/Buttons/") + button + "/FailedCount")->text(), c.count);
    EXPECT_EQ(offer->Child("Banner/Buttons/Buy/FailedPrice")->text(), "17");
    // Ends the offer, so the next case opens a new one.
    offer->GiveUp();
  }
}

TEST_F(MenusTest, TheNoMoreMatchesBannerShowsWhileTheBoardIsReshuffledAndHidesItself) {
  Play(Level(20));
  lm->menus->ShowNoMoreMatches();
  ASSERT_TRUE(M("NoMoreMatches")->shown());
  // The two looks lie on either side of the moment when the banner closes, between about 1.4 and
  // 1.6 seconds.
  Seconds(1.4f);
  EXPECT_TRUE(M("NoMoreMatches")->shown());
  Seconds(0.2f);
  EXPECT_FALSE(M("NoMoreMatches")->shown());
}

TEST_F(MenusTest, TheVideoContinueIsOfferedOnlyWithinTheAllowance) {
  // One video continue is allowed in a level, so the first offer has it and the second has not.
  lm->DebugSettings.AdGoOnTimes = 1;
  Play(Level(20));
  auto* offer = Offer();
  ASSERT_TRUE(offer->shown());
  EXPECT_TRUE(VideoUsable());
  offer->ShowAds();
  EXPECT_EQ(videosShown, 1);
  // Counted when the video starts, not when it pays. That is why a video closed early uses up the
  // allowance too.
  EXPECT_EQ(lm->CurrentRebornTime, 1);
  EXPECT_FALSE(offer->shown());
  // Closed before its reward: the level is given up, and the video still counts.
  ASSERT_TRUE(Qz::PlayerServices::Get().giveUp);
  Qz::PlayerServices::Get().giveUp();
  Seconds(1.2f);
  EXPECT_EQ(lm->gameStatus(), GameState::GameOver);
  // The pending reward is put back, so a later video cannot pay out this one.
  EXPECT_EQ(store->currentReward, RewardsType::FreeAction);
  Offer();
  EXPECT_FALSE(VideoUsable());
  // No video loaded: grey in a fresh level too.
  videoLoaded = false;
  Play(Level(20));
  // With the count at 0 the allowance is free again, so only the missing video can turn the button
  // grey.
  lm->CurrentRebornTime = 0;
  Offer();
  EXPECT_FALSE(VideoUsable());
}

TEST_F(MenusTest, AVideoContinueAddsTheLimitAndPlaysOn) {
  struct Case {
    LIMIT kind;
    int added;
  } cases[] = {{LIMIT::MOVES, 5}, {LIMIT::TIME, 30}};
  for (const Case& c : cases) {
    // The level starts with nothing left, so the limit afterwards is exactly what the continue
    // added.
    Play(Level(0, c.kind));
    Offer()->ShowAds();
    // Stands for the end of a watched video: the offer leaves its follow-up in this callback, and
    // the reward calls it.
    Qz::PlayerServices::Get().goOnFailed();
    Seconds(1.2f);
    EXPECT_EQ(lm->levelData->limit, c.added);
    EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  }
}

TEST_F(MenusTest, AVideoThatEndsAfterItsLevelWasLeftChangesNothing) {
  Play(Level(0));
  auto* offer = Offer();
  offer->ShowAds();
  // A copy of the callback, so the reward can still arrive after the level has been left.
  auto reward = Qz::PlayerServices::Get().goOnFailed;
  offer->BackToMap();
  ASSERT_EQ(lm->gameStatus(), GameState::Map);
  ASSERT_TRUE(reward);
  reward();
  // Waits longer than a continue takes, so a delayed one would have shown itself by now.
  Seconds(2);
  EXPECT_EQ(lm->gameStatus(), GameState::Map);
  EXPECT_EQ(lm->levelData->limit, 0);
  EXPECT_EQ(store->currentReward, RewardsType::FreeAction);
  // A later video for gems pays gems, never a continue.
  store->currentReward = RewardsType::GetGems;
  store->ShowReward();
  // The 20 diamonds of the fixture and 5 for the video.
  EXPECT_EQ(InitScript::S().Gems, 25);
  EXPECT_EQ(lm->gameStatus(), GameState::Map);
}

TEST_F(MenusTest, TimeBombsGainFiveAtAContinueAndGoOffWhenTheLevelIsGivenUp) {
  Play(Level(10));
  FakeItem* first = Board()->Item(0, 0);
  FakeItem* second = Board()->Item(2, 1);
  FakeItem* later = Board()->Item(1, 2);
  // Two bombs have run out and one still has three turns, which tells the bombs that go off from
  // those that do not.
  first->bomb = 0;
  second->bomb = 0;
  later->bomb = 3;
  lm->CheckWinLose();
  ASSERT_EQ(lm->gameStatus(), GameState::BombFailed);
  // After a bomb the offer is open within half a second, unlike the three seconds Offer waits for
  // when the limit runs out.
  Seconds(0.5f);
  auto* offer = M("PreFailed");
  ASSERT_TRUE(offer->shown());
  // IsFail tells the two panels of this menu apart; false means the bomb panel, and the continue
  // below depends on it.
  ASSERT_FALSE(offer->IsFail());
  offer->GoOnFailed();
  Seconds(1.2f);
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  // The bomb panel adds no moves, only bomb turns.
  EXPECT_EQ(lm->levelData->limit, 10);
  EXPECT_EQ(first->bomb, 5);
  EXPECT_EQ(second->bomb, 5);
  // The bomb that had not run out gains its five turns as well: 3 becomes 8.
  EXPECT_EQ(later->bomb, 8);

  // The first two are set back to 0 for the second way out, giving up. The third keeps its 8
  // turns.
  first->bomb = 0;
  second->bomb = 0;
  lm->CheckWinLose();
  Seconds(0.5f);
  // Drops what was noted so far, so that the journal afterwards holds the explosions and nothing
  // else.
  journal.clear();
  M("PreFailed")->GiveUp();
  Seconds(1.2f);
  // Both bombs at 0 go off, the first shown, the other hidden; the one not at 0 stays.
  EXPECT_EQ(journal, (Journal{first->name() + " explode", second->name() + " explode hidden"}));
  // Giving up does not end the level at once: the state waits for the explosion to report that it
  // is done.
  EXPECT_EQ(lm->gameStatus(), GameState::BombFailed);
  // Only the bomb drawn to end the level carries the ending.
  ASSERT_NE(static_cast<bool>(first->explosionDone), static_cast<bool>(second->explosionDone));
  (first->explosionDone ? first->explosionDone : second->explosionDone)();
  EXPECT_EQ(lm->gameStatus(), GameState::GameOver);
}

TEST_F(MenusTest, TheDiamondContinueNeedsTheDiamonds) {
  // Of 20 diamonds 8 are left after the purchase. 11 is one short, so nothing is taken and the
  // offer stays.
  lm->FailedCost = 12;
  struct Case {
    int diamonds;
    bool bought;
    int left;
  } cases[] = {{20, true, 8}, {11, false, 11}};
  for (const Case& c : cases) {
    Qz::PlayerInfo::SetDiamondNum(c.diamonds);
    Play(Level(0));
    auto* offer = Offer();
    EXPECT_EQ(offer->BuyFailed(), c.bought);
    Seconds(1.2f);
    EXPECT_EQ(InitScript::S().Gems, c.left);
    EXPECT_EQ(lm->gameStatus(), c.bought ? GameState::Playing : GameState::PreFailed);
  }
  // Counted over both cases: each press is reported as a click, but only the one that was paid for
  // as sure.
  EXPECT_EQ(Analytics("ResurrectionClick").size(), 2u);
  EXPECT_EQ(Analytics("ResurrectionSure").size(), 1u);
}

TEST_F(MenusTest, BackToMapEmptiesTheLevelBeforeTheHomeShows) {
  Play(Level(10));
  // Leaves a changed time scale behind, which the way home has to set back to 1.
  engine::Time::SetTimeScale(0.5f);
  // A delayed failure is still waiting when the level is left. It must not open the offer over the
  // home.
  lm->Invoke("SetFailed", 3);
  M("RealyQuit")->SetShown(true);
  M("RealyQuit")->CloseMenu();
  EXPECT_EQ(homeShown, 1);
  EXPECT_EQ(homeSawState, GameState::Map);
  EXPECT_EQ(homeSawBoards, 0);
  EXPECT_FLOAT_EQ(homeSawTimeScale, 1);
  EXPECT_FALSE(homeSawLevelShown);
  EXPECT_FALSE(M("RealyQuit")->shown());
  // The level's delayed calls went with it.
  Seconds(4);
  EXPECT_FALSE(M("PreFailed")->shown());
}

TEST_F(MenusTest, LeavingAFailedLevelTakesTheRoadHome) {
  // Pointers to the three methods that leave the failed menu, so one body can test them all, the
  // one named Play included.
  for (auto leave :
       {&AnimationEventManager::Again, &AnimationEventManager::Play, &AnimationEventManager::CloseMenu}) {
    // The count is kept by the fixture and has to start again for each way out.
    homeShown = 0;
    Play(Level(0));
    lm->SetGameStatus(GameState::GameOver);
    Seconds(1);
    ASSERT_TRUE(M("MenuFailed")->shown());
    // A result of 0 reports a level that was lost.
    EXPECT_EQ(Analytics("EndGame").back().params["result"], 0);
    (M("MenuFailed")->*leave)();
    EXPECT_EQ(homeShown, 1);
    EXPECT_EQ(lm->boards().size(), 0u);
    EXPECT_FALSE(M("MenuFailed")->shown());
  }
}

TEST_F(MenusTest, AWinPaysItsEarningsRowOnce) {
  // Levels 1 and 34 are paid from the row of their own number, but level 73 from row 50, so level
  // and row are not always the same.
  struct Case {
    int level;
    int row;
  } cases[] = {{1, 1}, {34, 34}, {73, 50}};
  for (const Case& c : cases) {
    // A fixed sum before each win, so the difference is that win's pay alone.
    Qz::PlayerInfo::SetFragmentNum(1000);
    Play(Level(0), c.level);
    // 150 lies between the first star at 100 and the second at 200, enough for a win.
    lm->Score = 150;
    lm->CheckStars();
    WinToMenu();
    auto* win = M("MenuComplete");
    ASSERT_TRUE(win->shown());
    win->OnFinished();  // a second end of the animation pays nothing more
    const int earning = EarningData::GetData(c.row)->earning;
    EXPECT_EQ(Qz::PlayerInfo::GetFragmentNum(), 1000 + earning) << c.level;
    EXPECT_EQ(lm->Juice, earning);
    // Hides the menu again, so that the next case opens it anew.
    win->SetShown(false);
  }
}

TEST_F(MenusTest, TheWinMenuShowsStarsHalfASecondApartAndCountsTheScoreUp) {
  Play(Level(0));
  lm->Score = 1234;
  lm->CheckStars();
  // Goes straight to the win and skips the sequence before it, which could add to the score. The
  // menu then has to count to exactly 1234.
  lm->SetGameStatus(GameState::Win);
  auto* win = M("MenuComplete");
  std::vector<std::string> counted;
  // The text is looked at after each frame and noted only when it has changed, so the list shows
  // the steps and not how long each stood. The count goes in steps of 500 and ends on the exact
  // score, not on 1500.
  for (int i = 0; i < 25; ++i) {
    Advance(1);  // the open animation takes 0.3 s
    if (!win->scoreText.empty() && (counted.empty() || counted.back() != win->scoreText))
      counted.push_back(win->scoreText);
  }
  EXPECT_EQ(counted, (std::vector<std::string>{"0", "500", "1000", "1234"}));
  // All three stars are won, as 1234 is over 300, but they appear one by one.
  EXPECT_EQ(win->starsShown, 1);
  Seconds(0.5f);
  EXPECT_EQ(win->starsShown, 2);
  Seconds(0.5f);
  EXPECT_EQ(win->starsShown, 3);
}

TEST_F(MenusTest, AfterTheWinComeTheGiftTheAnimalOrTheHome) {
  // The open level is one past the level just won, as after a real win. The life comes back with
  // the gift and with the direct return, but not with the animal.
  struct Case {
    int level;
    int openLevel;
    const char* menu;  // shown by Next, or none for the direct return
    int lifeBack;
  } cases[] = {{4, 5, "GetProp", 1}, {2, 3, "GetAnima", 0}, {3, 4, nullptr, 1}};
  for (const Case& c : cases) {
    // All three cases share the fixture's counters, so they are set to 0 for each.
    homeShown = lifeGivenBack = 0;
    engine::io::Prefs::Current().SetInt("OpenLevel", c.openLevel);
    Play(Level(0), c.level);
    lm->SetGameStatus(GameState::Win);
    Advance(20);
    M("MenuComplete")->Next();
    if (c.menu) {
      ASSERT_TRUE(M(c.menu)->shown()) << c.level;
      // Each of the two menus is closed by its own method, and that method goes on to the home.
      std::string(c.menu) == "GetProp" ? M(c.menu)->GetProp() : M(c.menu)->GetAnima();
      EXPECT_FALSE(M(c.menu)->shown());
    }
    EXPECT_EQ(homeShown, 1) << c.level;
    EXPECT_EQ(lifeGivenBack, c.lifeBack) << c.level;
    EXPECT_FALSE(M("MenuComplete")->shown());
  }
  // The gift after level 4 is saved as one prop under the id 103.
  EXPECT_EQ(Qz::PlayerInfo::GetPropInfo()[103], 1);
  EXPECT_EQ(animaShownFor, 2);
  // The animal shows once per level.
  lm->currentLevel = 2;
  // Level 2 showed its animal in the loop above, and that has been remembered.
  EXPECT_FALSE(M("MenuComplete")->JudgeAnimaLevel());
  // Numbers below and above the levels with animals have to give a plain no.
  for (int outside : {0, 101, 250}) {
    lm->currentLevel = outside;
    EXPECT_FALSE(M("MenuComplete")->JudgeAnimaLevel()) << outside;
  }
}

TEST_F(MenusTest, WinRecordsAreNeverLowered) {
  auto& p = engine::io::Prefs::Current();
  // The cases build on each other through the saved preferences, so their order matters. Level 7
  // is won, won worse and won better, and only the better win changes anything. Level 3 then
  // leaves the reached level at 8, and 123 lifts it to 124.
  struct Case {
    int level, stars, score;
    int storedStars, storedScore, reached;
  } cases[] = {{7, 2, 500, 2, 500, 8},
               {7, 1, 300, 2, 500, 8},
               {7, 3, 900, 3, 900, 8},
               {3, 3, 100, 3, 100, 8},
               {123, 1, 10, 1, 10, 124}};
  for (const Case& c : cases) {
    WinSequence::StoreRecords(c.level, c.stars, c.score);
    char key[32];
    // The star key pads the level to three digits, as in Level.007.StarsCount, while the score key
    // below uses the bare number, as in Score7.
    std::snprintf(key, sizeof key, "Level.%03d.StarsCount", c.level);
    // The default of -1 is no possible record, so a key that was not written fails the check.
    EXPECT_EQ(p.GetInt(key, -1), c.storedStars) << c.level;
    EXPECT_EQ(p.GetInt("Score" + std::to_string(c.level), -1), c.storedScore) << c.level;
    EXPECT_EQ(p.GetInt("ReachedLevel", -1), c.reached) << c.level;
  }
}

TEST_F(MenusTest, ASkippedWinPaysTheLimitAsScore) {
  // The limit times the drawn number, divided by the colour limit: 7 x 1000 / 5 = 1400. With a
  // colour limit of 0 the answer is 0 and a message is logged, without dividing.
  EXPECT_EQ(WinSequence::SkipScore(7, 1000, 5), 1400);
  EXPECT_EQ(WinSequence::SkipScore(0, 2999, 5), 0);
  EXPECT_EQ(WinSequence::SkipScore(7, 2999, 0), 0);
  EXPECT_TRUE(log.Contains("colour limit is 0"));
  // A tap before the sequence: the score grows by limit x r / colorLimit with 500 <= r <= 2999.
  Play(Level(7));
  lm->Score = 0;
  // The tap is set before the sequence begins, so it has to end within two frames and send no
  // trails.
  lm->skipWin = true;
  lm->SetGameStatus(GameState::PreWinAnimations);
  Advance(2);
  EXPECT_EQ(lm->gameStatus(), GameState::Win);
  // The number is drawn at random, so only its range can be checked: with 7 moves left the score
  // is from 700 to 4198. Even the lowest is over the third star at 300, hence three stars each
  // time.
  EXPECT_GE(lm->Score, 7 * 500 / 5);
  EXPECT_LE(lm->Score, 7 * 2999 / 5);
  EXPECT_EQ(lm->stars, 3);
  // The tap must be used up, or the next level's win would be skipped as well.
  EXPECT_FALSE(lm->skipWin);
  EXPECT_EQ(engine::GameObject::Find("TapToSkip(Clone)"), nullptr);
  EXPECT_EQ(WinSequence::TrailsSent(), 0);
}

TEST_F(MenusTest, TheLeftLimitBecomesTrailsToStripedItems) {
  // With moves, each one left sends a trail. With time it is five whatever is left, be it 44
  // seconds or 3.
  struct Case {
    int limit;
    LIMIT kind;
    int trails;
  } cases[] = {{0, LIMIT::MOVES, 0}, {7, LIMIT::MOVES, 7}, {44, LIMIT::TIME, 5}, {3, LIMIT::TIME, 5}};
  for (const Case& c : cases) {
    Play(Level(c.limit, c.kind));
    lm->SetGameStatus(GameState::PreWinAnimations);
    std::vector<int> limits{lm->levelData->limit};
    for (int i = 0; i < 60 * 30 && lm->gameStatus() != GameState::Win; ++i) {
      Advance(1);
      // Each new value of the limit is noted once. Seven moves give 7, 6, 5 and so on to 0, eight
      // entries, and that is the limit plus one checked below. A jump straight to 0 would give
      // only two.
      if (limits.back() != lm->levelData->limit) limits.push_back(lm->levelData->limit);
    }
    ASSERT_EQ(lm->gameStatus(), GameState::Win) << c.limit;
    EXPECT_EQ(WinSequence::TrailsSent(), c.trails) << c.limit;
    EXPECT_EQ(lm->levelData->limit, 0);
    int striped = 0;
    for (IItem* item : Board()->GetItems())
      striped += item->currentType() == ItemsTypes::VERTICAL_STRIPED ||
                 item->currentType() == ItemsTypes::HORIZONTAL_STRIPED;
    // Counted on the board itself, so each trail must have turned an item of its own into a
    // striped one.
    EXPECT_EQ(striped, c.trails);
    // A moves level counts down one per landing.
    if (c.kind == LIMIT::MOVES) {
      EXPECT_EQ(limits.size(), static_cast<size_t>(c.limit) + 1);
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "board 1 created"), 1);
    // The journal is emptied for each case, so that the one board creation counted above belongs
    // to this level.
    journal.clear();
  }
}

TEST_F(MenusTest, ATwoFieldLevelMovesToItsSecondFieldAndPlays) {
  // The empty line in the text parts the first field from the second.
  auto data = FromGrid(". . .\n. . .\n\n. . .\n. . .\n", 20);
  Play(data);
  int changed = 0;
  LevelEvents::Get().OnSublevelChanged.Add([&] { ++changed; });
  lm->SetGameStatus(GameState::ChangeSubLevel);
  // The same field by two counts: CurrentSubLevel starts at 1, the index in the level data at 0.
  EXPECT_EQ(lm->CurrentSubLevel(), 2);
  EXPECT_EQ(lm->levelData->currentSublevelIndex, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  // On the last field nothing moves.
  lm->SetGameStatus(GameState::ChangeSubLevel);
  EXPECT_EQ(lm->CurrentSubLevel(), 2);
  EXPECT_EQ(changed, 1);
}

TEST_F(MenusTest, FromTheHomeToAWonLevelAndBackWithTheJuicePaid) {
  engine::io::Prefs::Current().SetInt("OpenLevel", 1);
  // Starts with no fragments, so the sum at the end is the pay of this one win.
  Qz::PlayerInfo::SetFragmentNum(0);
  // Takes the player's own way in, from the stored open level, instead of the Play helper the
  // other tests use.
  ASSERT_TRUE(GUIUtils::StartGame());
  EXPECT_EQ(InitScript::S().lifes, 9);
  ASSERT_EQ(lm->currentLevel, 1);
  ASSERT_FALSE(lm->boards().empty());
  lm->SetGameStatus(GameState::Playing);
  // Just enough for the first star. What is left of the limit may add to the score, so the stars
  // saved are checked as at least 1.
  lm->Score = lm->levelData->star1;
  lm->CheckStars();
  WinToMenu();
  EXPECT_EQ(Qz::PlayerInfo::GetFragmentNum(), EarningData::GetData(1)->earning);
  M("MenuComplete")->Next();
  // Level 1 brings its animal first.
  ASSERT_TRUE(M("GetAnima")->shown());
  M("GetAnima")->GetAnima();
  EXPECT_EQ(homeShown, 1);
  EXPECT_EQ(lm->gameStatus(), GameState::Map);
  EXPECT_EQ(engine::io::Prefs::Current().GetInt("OpenLevel", 0), 2);
  EXPECT_GE(engine::io::Prefs::Current().GetInt("Level.001.StarsCount", 0), 1);
  // The same sum as before the animal was shown: the way home must not pay a second time.
  EXPECT_EQ(Qz::PlayerInfo::GetFragmentNum(), EarningData::GetData(1)->earning);
}

TEST_F(MenusTest, SettingsSwitchSoundAndMusicByTheirPreferences) {
  auto& p = engine::io::Prefs::Current();
  // The saved values are 1 for on and -80 for off. Sound starts on and music off, so both
  // directions are tested at once.
  p.SetInt("Sound", 1);
  p.SetInt("Music", -80);
  auto* settings = M("Settings");
  settings->SetShown(true);
  EXPECT_FALSE(settings->Child("Sound/Sound/SoundOff")->visible);
  EXPECT_TRUE(settings->Child("Music/Music/MusicOff")->visible);
  // In spite of their names both methods are switches: the first turns the sound off, the second
  // turns the music, which was off, back on.
  settings->SoundOff();
  settings->MusicOff();
  EXPECT_EQ(p.GetInt("Sound", 0), -80);
  EXPECT_EQ(p.GetInt("Music", 0), 1);
  EXPECT_TRUE(settings->Child("Sound/Sound/SoundOff")->visible);
}

TEST_F(MenusTest, ThePlayMenusBoostersShowTheSavedCountsAndCheckABeforePlayBoost) {
  auto& p = engine::io::Prefs::Current();
  // Two of the three boosts are saved. The stripes have no count, which is the case that shows the
  // plus.
  p.SetInt("Packages", 2);
  p.SetInt("MulticolorCandy", 1);
  ASSERT_EQ(menus->playMenuBoosts.size(), 3u);
  EXPECT_EQ(menus->playMenuBoosts[0]->kind, BoostType::Packages);
  EXPECT_EQ(menus->playMenuBoosts[1]->kind, BoostType::Stripes);
  EXPECT_EQ(menus->playMenuBoosts[2]->kind, BoostType::MulticolorCandy);
  // The counts were saved after the fixture had added the menus, so the icons are told to read
  // them again.
  for (BoostIcon* b : menus->playMenuBoosts) b->Refresh();
  auto* play = M("MenuPlay");
  play->SetShown(true);
  Advance(30);
  EXPECT_EQ(play->Child("Image/Boosters/Boost1/count")->text(), "2");
  EXPECT_TRUE(play->Child("Image/Boosters/Boost2/plus")->visible);  // none saved: the shop's plus
  // Before the level, a press checks the boost: two packages on the board at its start.
  ASSERT_EQ(lm->gameStatus(), GameState::Map);
  ASSERT_TRUE(engine::ui::UIHarness::Click(play->Child("Image/Boosters/Boost1")));
  Advance(1);
  EXPECT_EQ(lm->BoostPackage, 2);
  EXPECT_TRUE(play->Child("Image/Boosters/Boost1/check")->visible);
  // A second press takes the mark away again and sets the number of packages back to 0.
  ASSERT_TRUE(engine::ui::UIHarness::Click(play->Child("Image/Boosters/Boost1")));
  Advance(1);
  EXPECT_EQ(lm->BoostPackage, 0);
  EXPECT_FALSE(play->Child("Image/Boosters/Boost1/check")->visible);
}

TEST_F(MenusTest, AdEventsCountTheirStatesAndAGemsVideoPaysGems) {
  auto* ads = engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
  ASSERT_TRUE(ads->ReadSettings(R"({"adsEvents": [{"gameEvent": "PreFailed", "adType": 1, "everyLevel": 1},
                                                  {"gameEvent": "Win", "adType": 0, "everyLevel": 2}]})"));
  // As with the store, a pointer that does not own the component.
  lm->ads = std::shared_ptr<ILevelAds>(std::shared_ptr<void>{}, ads);
  Play(Level(0));
  lm->SetGameStatus(GameState::PreFailed);
  // Setting the same state again counts again: calls counts the times a state is set, not the
  // changes.
  lm->SetGameStatus(GameState::PreFailed);
  EXPECT_EQ(ads->adsEvents[0].calls, 2);
  EXPECT_EQ(ads->adsEvents[1].calls, 0);
  // An unknown state name refuses the whole text, and the two events read before stay in place.
  EXPECT_FALSE(ads->ReadSettings(R"({"adsEvents": [{"gameEvent": "Nowhere"}]})"));
  EXPECT_EQ(ads->adsEvents.size(), 2u);
  // Placements that have only the rewarded video and report it as watched to the end, right inside
  // Show. The gems are therefore there when the button's call returns.
  struct Ready : IAdPlacements {
    bool IsReady(const std::string& p) override { return p == "rewardedVideoZone"; }
    void Show(const std::string&, std::function<void(ShowResult)> done) override {
      done(ShowResult::Finished);
    }
  };
  ads->placements = std::make_shared<Ready>();
  auto* button = engine::GameObject::Create("Video")->AddComponent<VideoButtonMap>();
  button->ShowVideoAds();
  EXPECT_EQ(ads->rewardedVideoZone, "rewardedVideoZone");
  EXPECT_EQ(InitScript::S().Gems, 25);
  // The reward has been paid, so the pending kind is back at its resting value.
  EXPECT_EQ(store->currentReward, RewardsType::FreeAction);
}

TEST_F(MenusTest, TheLevelsVideosGoThroughTheGamesAdSdk) {
  using engine::platform::AdEvent;
  auto owned = std::make_unique<engine::platform::ScriptedAdSdk>();
  // The pointer is taken before the ownership moves to Install, as the test still needs the SDK to
  // send events and to read its calls.
  auto* sdk = owned.get();
  engine::platform::AdSdk::Install(std::move(owned));
  auto* ads = engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
  // Making the placements is what announces them to the SDK, and it has to be the first call the
  // SDK gets.
  ads->placements = std::make_shared<SdkAdPlacements>();
  ASSERT_FALSE(sdk->calls().empty());
  EXPECT_EQ(sdk->calls().front(), "plugins rewardedVideo,rewardedVideoZone,video,defaultZone");
  // The SDK's events come from its own thread, heard at the next frame.
  auto heard = [this] {
    engine::platform::SdkThread::Current().WaitIdle();
    Advance(1);
  };
  auto* button = engine::GameObject::Create("Video")->AddComponent<VideoButtonMap>();
  button->ShowVideoAds();  // nothing loaded: nothing shown
  EXPECT_EQ(std::count(sdk->calls().begin(), sdk->calls().end(), "show rewardedVideoZone"), 0);
  sdk->Send(AdEvent::Loaded, "rewardedVideoZone");
  heard();
  button->ShowVideoAds();
  EXPECT_EQ(sdk->calls().back(), "show rewardedVideoZone");
  sdk->Send(AdEvent::Shown, "rewardedVideoZone");
  // The reward comes before the close, and the gems go up from 20 to 25 once both are heard. A
  // close without a reward, as further down, pays nothing.
  sdk->Send(AdEvent::ReceivedReward, "rewardedVideoZone");
  sdk->Send(AdEvent::Closed, "rewardedVideoZone");
  heard();
  EXPECT_EQ(InitScript::S().Gems, 25);
  // The video is used up and asked for again; the next one is closed early and pays nothing.
  EXPECT_FALSE(ads->GetRewardedUnityAdsReady());
  // The first request was made at the start, the second after the video had been shown.
  EXPECT_EQ(std::count(sdk->calls().begin(), sdk->calls().end(), "request rewardedVideoZone"), 2);
  sdk->Send(AdEvent::Loaded, "rewardedVideoZone");
  heard();
  button->ShowVideoAds();
  sdk->Send(AdEvent::Closed, "rewardedVideoZone");
  sdk->Send(AdEvent::Closed, "rewardedVideoZone");  // a second close changes nothing
  heard();
  EXPECT_EQ(InitScript::S().Gems, 25);
  // Another unit's events are not the level's.
  sdk->Send(AdEvent::Loaded, "someoneElsesUnit");
  heard();
  EXPECT_FALSE(ads->placements->IsReady("someoneElsesUnit"));
}

TEST_F(MenusTest, SmallComponentsOfTheLevelScreen) {
  Play(Level(10));
  auto* mascot = engine::GameObject::Create("Mascot")->AddComponent<CharacterAnim>();
  LevelEvents::Get().OnCombo.Raise();
  LevelEvents::Get().OnCombo.Raise();
  // The first trigger, Game, was there before any combo; each combo then adds one Cool.
  EXPECT_EQ(mascot->triggers, (std::vector<std::string>{"Game", "Cool", "Cool"}));
  // Once switched off, the mascot must not react, so the list stays at three.
  mascot->gameObject()->SetActive(false);
  LevelEvents::Get().OnCombo.Raise();
  EXPECT_EQ(mascot->triggers.size(), 3u);
  auto* social = engine::GameObject::Create("Social");
  social->AddComponent<FBButton>();
  EXPECT_FALSE(social->activeSelf());
  auto* shopObj = engine::GameObject::Create("LiveShop");
  // The object is switched off first, so the price can be set before the shop starts up. Switching
  // it on then shows the price that was set.
  shopObj->SetActive(false);
  auto* shop = shopObj->AddComponent<LifeShop>();
  shop->CostIfRefill = 15;
  shopObj->SetActive(true);
  EXPECT_EQ(shop->priceText, "15");
  EXPECT_FALSE(shop->buyShown);
}

TEST_F(MenusTest, ScreenButtonsWordsAndTheClickHook) {
  Play(Level(10));
  // The congratulation words start hidden and stand over the field.
  auto* words = engine::GameObject::Create("PopupWords");
  // The words are put in place before the component is added, since it hides the children it
  // finds.
  for (const char* n : {"Great", "Super"})
    engine::GameObject::Create(n)->transform()->SetParent(words->transform());
  words->AddComponent<PopupWords>();
  Advance(1);
  EXPECT_FALSE(words->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(words->transform()->GetChild(1)->gameObject()->activeSelf());
  const auto at = lm->field()->GetPosition();
  EXPECT_FLOAT_EQ(words->transform()->position().x, at.x);
  EXPECT_FLOAT_EQ(words->transform()->position().y, at.y);
  // A social button hides itself; the pause button opens the pause menu only while playing.
  auto* share = engine::GameObject::Create("Share");
  // The component hides its object, but its methods still work and are called below as the other
  // buttons would.
  auto* buttons = share->AddComponent<GUIEvents>();
  Advance(1);
  EXPECT_FALSE(share->activeSelf());
  // Any state other than Playing will do here: the pause button has to leave the menu closed.
  lm->SetGameStatus(GameState::PreFailed);
  buttons->Pause();
  EXPECT_FALSE(M("MenuPause")->shown());
  lm->SetGameStatus(GameState::Playing);
  buttons->Pause();
  EXPECT_TRUE(M("MenuPause")->shown());
  buttons->Settings();
  EXPECT_TRUE(M("Settings")->shown());
  // The click clip each time the button's animator enters its state, not while it stays there.
  auto controller = std::make_shared<engine::anim::AnimatorController>();
  for (const char* name : {"Normal", "Pressed"}) {
    engine::anim::AnimatorState state;
    state.name = name;
    controller->states.push_back(state);
  }
  auto* button = engine::GameObject::Create("Button");
  button->AddComponent<engine::anim::Animator>()->SetController(controller);
  button->AddComponent<ButtonClickSound>();
  // Counts only the click clips, as the list of played sounds holds others too.
  auto clicks = [] {
    auto& played = SoundBase::Instance()->played;
    return std::count(played.begin(), played.end(), "click");
  };
  Advance(1);
  // Taken after the first frame, so that whatever the start plays is not counted.
  const auto before = clicks();
  button->GetComponent<engine::anim::Animator>()->Play("Pressed");
  // Three frames in the same state must give one click, not three.
  Advance(3);
  EXPECT_EQ(clicks(), before + 1);
  button->GetComponent<engine::anim::Animator>()->Play("Normal");
  // A frame in Normal lets the button leave its state, so that the next Pressed counts as entering
  // it. The total of two shows that Normal itself plays no click.
  Advance(1);
  button->GetComponent<engine::anim::Animator>()->Play("Pressed");
  Advance(1);
  EXPECT_EQ(clicks(), before + 2);
}

TEST(SmallComponents, TheBackgroundPictureFollowsTheOpenLevel) {
  // Twenty levels share a picture, so it changes between 20 and 21, and level 61 opens the fourth,
  // index 3. Level 0 belongs to no group and gives -1.
  struct Case {
    int openLevel;
    int index;
  } cases[] = {{1, 0}, {20, 0}, {21, 1}, {40, 1}, {61, 3}, {0, -1}};
  for (const Case& c : cases) EXPECT_EQ(Background::PictureIndex(c.openLevel), c.index) << c.openLevel;
  // 0.016 seconds are 16.0 ms. One second holds 62.5 such frames, and the label prints this as 62.
  EXPECT_EQ(FpsLabel(0.016f), "16.0 ms (62 fps)");
}

}  // namespace
}  // namespace m3test
