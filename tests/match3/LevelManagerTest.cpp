/*
 * Puts the level manager through its states against the fake board and the recording ports. The
 * usual path is a level from a text grid, Start to build its boards, SetGameStatus or a direct
 * call to act, then a comparison of the state, the journal, the preferences and the analytics.
 * Entering a state writes journal lines of its own, so tests clear the journal just before the
 * step they examine. The tests for cell conversion and random streams need no fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "match3/core/GUIUtils.h"
#include "match3/core/LevelManager.h"
#include "match3/services/Match3Random.h"
#include "player/PlayerInfo.h"
#include "player/Services.h"
#include "tests/match3/BoardFixture.h"

namespace m3test {
namespace {

// Matches whole lines only, so part of a line is not found.
bool Has(const Journal& j, const std::string& line) {
  return std::find(j.begin(), j.end(), line) != j.end();
}

// A counter whose whole-level and current-field counts the test sets.
struct Counts {
  int total = 1, field = 1;
};
// Makes the first counter report what is left from numbers the test can change during play; 0
// means the target is met. The callback shares ownership of the numbers, so they live as long as
// the level does.
void CountFromBoard(LevelData& level, std::shared_ptr<Counts> counts, bool moveOut) {
  TargetCounter& c = level.TargetCounters.front();
  c.targetLevel.setCount = SetCount::FromLevel;
  c.NotFinishUntilMoveOut = moveOut;
  c.countFromBoard = [counts](const TargetCounter&, bool subLevel) {
    return subLevel ? counts->field : counts->total;
  };
}

class LevelManagerTest : public BoardFixture {};

// The cases fix the order of precedence: met targets beat an empty limit, a move-out target delays
// the win until the limit is 0, and a bomb at 0 fails the level even with moves left.
TEST_F(LevelManagerTest, CheckWinLoseDecidesByLimitTargetsFieldsAndBombs) {
  struct Case {
    const char* what;
    int limit;
    bool total, moveOut, field;
    int boards, onField;
    bool bombAtZero;
    GameState expected;
    bool movedOn;  // the camera was asked to fly to the next field
  } cases[] = {
      {"targets met with moves left: win", 5, true, false, true, 1, 1, false, GameState::PreWinAnimations,
       false},
      {"the last move met them: win, not fail", 0, true, false, true, 1, 1, false,
       GameState::PreWinAnimations, false},
      {"moves used up, targets left: the continue offer", 0, false, false, false, 1, 1, false,
       GameState::PreFailed, false},
      {"a move-out target holds the win while moves are left", 3, true, true, true, 1, 1, false,
       GameState::Playing, false},
      {"and wins when the moves run out", 0, true, true, true, 1, 1, false, GameState::PreWinAnimations,
       false},
      {"a field's targets met: on to the next field", 5, false, false, true, 2, 1, false,
       GameState::ChangeSubLevel, true},
      {"on the last field it stays playing", 5, false, true, true, 2, 2, false, GameState::Playing, false},
      {"the last field, limit over, targets met: win", 0, true, true, true, 2, 2, false,
       GameState::PreWinAnimations, false},
      {"the last field, limit over, targets left: fail", 0, false, true, true, 2, 2, false,
       GameState::PreFailed, false},
      {"a bomb at 0 fails with moves left", 5, false, false, false, 1, 1, true, GameState::BombFailed, false},
      {"the field met and a bomb at 0: on, then the bomb", 5, false, false, true, 2, 1, true,
       GameState::BombFailed, true},
      {"nothing met, moves left: playing on", 5, false, false, false, 1, 1, false, GameState::Playing, false},
  };
  for (const auto& c : cases) {
    journal.clear();
    auto counts = std::make_shared<Counts>();
    std::string grids = "E E\n. .\n";
    if (c.boards == 2) grids += "\nE E\n. .\n";
    // The level begins with five moves and unmet targets, so reaching Playing cannot end it before
    // the case's own values are set.
    auto level = FromGrid(grids, 5);
    CountFromBoard(*level, counts, c.moveOut);
    Start(level);
    lm->SetCurrentSubLevel(c.onField);
    lm->SetGameStatus(GameState::Playing);
    // Set only once the level is in play, so CheckWinLose is the first decision to see these
    // values.
    level->limit = c.limit;
    counts->total = c.total ? 0 : 3;
    counts->field = c.field ? 0 : 2;
    // onField counts from 1 and Board from 0.
    if (c.bombAtZero) Board(c.onField - 1)->Item(1, 1)->bomb = 0;
    journal.clear();
    lm->CheckWinLose();
    EXPECT_EQ(lm->gameStatus(), c.expected) << c.what << ": " << NameOf(lm->gameStatus());
    // In the case with both a finished field and a bomb at 0, the next field is asked for even
    // though the state ends as BombFailed.
    EXPECT_EQ(Has(journal, "to next field"), c.movedOn) << c.what;
    EXPECT_GE(level->limit, 0) << c.what;
  }
}

// All targets are met from the start, but they are move-out targets on the last field. The checks
// at limits 2 and 1 keep playing, and the one at 0 wins.
TEST_F(LevelManagerTest, TheLastFieldPlaysOnUntilTheLimitEnds) {
  auto counts = std::make_shared<Counts>();
  auto level = FromGrid("E E\n. .\n\nE E\n. .\n", 2);
  CountFromBoard(*level, counts, true);
  Start(level);
  lm->SetCurrentSubLevel(2);
  lm->SetGameStatus(GameState::Playing);
  counts->total = counts->field = 0;
  for (int move = 0; move < 2; ++move) {
    lm->CheckWinLose();
    EXPECT_EQ(lm->gameStatus(), GameState::Playing) << "move " << move;
    level->limit -= 1;
  }
  lm->CheckWinLose();
  EXPECT_EQ(lm->gameStatus(), GameState::PreWinAnimations);
}

TEST_F(LevelManagerTest, StarsRiseWithTheScoreAndNeverFall) {
  auto level = FromGrid("E\n");
  level->star1 = 100;
  level->star2 = 300;
  level->star3 = 500;
  Start(level);
  // The scores run on one level in this order: 320 earns two stars, and dropping to 100 keeps
  // them. A threshold is inclusive, so 500 gives the third.
  struct Case {
    int score, stars;
  } cases[] = {{0, 0}, {99, 0}, {320, 2}, {100, 2}, {500, 3}, {0, 3}};
  for (const auto& c : cases) {
    lm->Score = c.score;
    lm->CheckStars();
    EXPECT_EQ(lm->stars, c.stars) << c.score;
  }
}

// Writes into the same journal as the ports, so the order of locking, spending and unlocking can
// be compared as one list.
class Button : public IBoostIcon {
 public:
  Button(BoostType t, Journal& j) : t_(t), j_(j) {}
  BoostType type() const override { return t_; }
  void LockBoost() override { j_.push_back(std::string("lock ") + NameOf(t_)); }
  void UnLockBoost() override { j_.push_back(std::string("unlock ") + NameOf(t_)); }
  void SetShown(bool shown) override { j_.push_back(std::string(shown ? "show " : "hide ") + NameOf(t_)); }

 private:
  BoostType t_;
  Journal& j_;
};

// Boosters that add to the limit lock the others, are spent and unlock everything within one call.
// The bomb only arms, and the others stay locked until it is used or released.
TEST_F(LevelManagerTest, BoostersActOrArmAndAreSpentOnRelease) {
  Button moves(BoostType::ExtraMoves, journal), time(BoostType::ExtraTime, journal),
      bomb(BoostType::Bomb, journal);
  lm->InGameBoosts = {&moves, &time, &bomb};
  struct Case {
    const char* what;
    LIMIT limit;
    Button* button;
    // The amount added to the limit of 20. A value of 0 also marks a booster that only arms, for
    // which no UseProp event is expected yet.
    int added;
    BoostType armed;
    std::vector<std::string> journal;
  } cases[] = {
      {"extra moves on a moves level: five moves, spent at once",
       LIMIT::MOVES,
       &moves,
       5,
       BoostType::None,
       {"lock ExtraTime", "lock Bomb", "spend ExtraMoves", "unlock ExtraMoves", "unlock ExtraTime",
        "unlock Bomb"}},
      {"extra time on a timed level: thirty seconds",
       LIMIT::TIME,
       &time,
       30,
       BoostType::None,
       {"lock ExtraMoves", "lock Bomb", "spend ExtraTime", "unlock ExtraMoves", "unlock ExtraTime",
        "unlock Bomb"}},
      {"extra moves on a timed level: thirty seconds too",
       LIMIT::TIME,
       &moves,
       30,
       BoostType::None,
       {"lock ExtraTime", "lock Bomb", "spend ExtraMoves", "unlock ExtraMoves", "unlock ExtraTime",
        "unlock Bomb"}},
      {"a bomb arms and locks the others",
       LIMIT::MOVES,
       &bomb,
       0,
       BoostType::Bomb,
       {"lock ExtraMoves", "lock ExtraTime"}},
  };
  for (const auto& c : cases) {
    auto level = FromGrid("E\n", 20);
    level->limitType = c.limit;
    Start(level);
    lm->SetGameStatus(GameState::Playing);
    journal.clear();
    // The analytics recorder keeps events across cases, so it is emptied to count this activation
    // alone.
    engine::platform::AnalyticsLog::Current().ClearMemory();
    lm->SetActivatedBoost(c.button);
    EXPECT_EQ(level->limit, 20 + c.added) << c.what;
    EXPECT_EQ(lm->ActivatedBoostType(), c.armed) << c.what;
    EXPECT_EQ(journal, c.journal) << c.what;
    EXPECT_EQ(Analytics("UseProp").size(), c.added ? 1u : 0u) << c.what;
    // Releases the booster so that an armed bomb does not reach the next step.
    lm->SetActivatedBoost(nullptr);
  }
  // A booster still armed when a level ends is spent when the next one starts.
  lm->SetGameStatus(GameState::Win);
  lm->SetActivatedBoost(&bomb);
  journal.clear();
  Start(FromGrid("E\n"));
  EXPECT_TRUE(Has(journal, "spend Bomb"));
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::None);
  // Which icons are shown follows the limit type; this grid level keeps the default type, which
  // offers moves and hides time.
  EXPECT_TRUE(Has(journal, "show ExtraMoves"));
  EXPECT_TRUE(Has(journal, "hide ExtraTime"));
}

// Progress is kept in two places, the OpenLevel preference and the player's level counter, and
// both must agree. Winning level 5 with 9 already open leaves both at 9.
TEST_F(LevelManagerTest, AWinOpensTheNextLevelButNeverLowersProgress) {
  struct Case {
    const char* what;
    int level, storedOpen, storedCounter;
    int open, counter;
  } cases[] = {
      {"a win opens the next level", 5, 5, 5, 6, 6},
      {"replaying an old level keeps the later one open", 5, 9, 9, 9, 9},
      {"the last level opens nothing further", 100, 100, 100, 100, 100},
      {"below the last it still opens the next", 99, 99, 99, 100, 100},
  };
  auto& prefs = engine::io::Prefs::Current();
  for (const auto& c : cases) {
    prefs.SetInt("OpenLevel", c.storedOpen);
    Qz::PlayerInfo::SetGameLv(1001, c.storedCounter);
    lm->currentLevel = c.level;
    lm->winRewardAmount = 0;
    // The state is already Win from the second case on, so this also relies on the entry step
    // running again when the same state is set.
    lm->SetGameStatus(GameState::Win);
    EXPECT_EQ(prefs.GetInt("OpenLevel"), c.open) << c.what;
    EXPECT_EQ(Qz::PlayerInfo::GetGameLv(1001)->lv, c.counter) << c.what;
  }
  EXPECT_EQ(sound->played.back(), "complete2");
}

// Values below 1 load level 1 and values above 100 load level 100; loading still succeeds.
TEST_F(LevelManagerTest, OpenLevelIsHeldToTheShippedLevelsAndLoadingBuildsNoBoards) {
  auto& prefs = engine::io::Prefs::Current();
  struct Case {
    int stored, loaded;
  } cases[] = {{0, 1}, {-4, 1}, {57, 57}, {100, 100}, {250, 100}};
  lm->SetGameStatus(GameState::Playing);  // not at the home: still only the record
  for (const auto& c : cases) {
    prefs.SetInt("OpenLevel", c.stored);
    ASSERT_TRUE(lm->LoadLevel(true)) << c.stored;
    EXPECT_EQ(lm->currentLevel, c.loaded) << c.stored;
    EXPECT_EQ(lm->levelData->levelNum, c.loaded);
    EXPECT_TRUE(lm->boards().empty());
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "OpenLevel 250 is not a level (1 to 100)"));
  // Queries with no boards answer nothing.
  EXPECT_EQ(lm->field(), nullptr);
  EXPECT_EQ(lm->GetSquare(0, 0, true), nullptr);
  EXPECT_TRUE(lm->GetRow(0).empty());
  EXPECT_TRUE(lm->GetColumnSquare(0).empty());
  EXPECT_TRUE(lm->GetItemsAround8(nullptr).empty());
  EXPECT_EQ(lm->PickItem({0, 0}), nullptr);
}

// Validation has to come before the life is spent and before the state leaves Map, so a refused
// start leaves no trace but the log.
TEST_F(LevelManagerTest, AnInvalidLevelIsRefusedAtTheHomeAndCostsNoLife) {
  // A data folder of levels with a broken level 7 beside the shipped catalogue.
  auto res = dir_ / "res";
  std::filesystem::create_directories(res / "Levels" / "Targets");
  for (const char* f : {"TargetEditorScriptable.json", "DebugSettings.json"})
    std::filesystem::copy_file(std::filesystem::path(KV_RESOURCES_DIR) / "Levels" / f, res / "Levels" / f);
  // A limit of 0 is below the minimum of 1, which is the reason expected in the log.
  std::ofstream(res / "Levels" / "Level_7.json") << R"({"limit": 0, "fields": []})";
  // The resource folder is an option of the app, so the app is built anew. This destroys the
  // fixture's objects: lm is replaced below, while sound and boardTemplate must not be used in
  // this test.
  app.reset();
  engine::AppOptions o;
  o.dataDir = dir_.string();
  o.resourcesDir = res.string();
  app = std::make_unique<engine::App>(o);
  lm = engine::GameObject::Create("LevelCamera")->AddComponent<LevelManager>();
  lm->store = ports;
  lm->tutorial = ports;
  engine::io::Prefs::Current().SetInt("OpenLevel", 7);
  journal.clear();
  log.Clear();
  EXPECT_FALSE(GUIUtils::StartGame());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "level 7 invalid: limit: 0 is below 1"));
  EXPECT_EQ(lm->gameStatus(), GameState::Map);
  EXPECT_EQ(ports->lives, 5);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // journal.
  EXPECT_TRUE(journal.empty()) << journal.front();
  EXPECT_FALSE(HomePort::LoadLevelView());
  // A level with no record at all: the same.
  engine::io::Prefs::Current().SetInt("OpenLevel", 3);
  EXPECT_FALSE(GUIUtils::StartGame());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "level 3 invalid: no record (Levels/Level_3)"));
  EXPECT_EQ(lm->gameStatus(), GameState::Map);
  EXPECT_EQ(ports->lives, 5);
}

TEST_F(LevelManagerTest, AShippedLevelStartsFromTheHome) {
  engine::io::Prefs::Current().SetInt("OpenLevel", 12);
  // The home reads the level's view first, without spending a life or building boards; StartGame
  // then does both.
  auto view = HomePort::LoadLevelView();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->level, 12);
  EXPECT_FALSE(view->targets.empty());
  EXPECT_EQ(view->fields.size(), 1u);
  EXPECT_EQ(HomePort::AllLevel(), 100);
  HomePort::SetBeforePlayBoosts(1, 1, 0);
  journal.clear();
  ASSERT_TRUE(GUIUtils::StartGame());
  EXPECT_EQ(ports->lives, 4);
  EXPECT_EQ(lm->gameStatus(), GameState::PrepareGame);
  ASSERT_EQ(lm->boards().size(), 1u);
  EXPECT_EQ(lm->levelData->Name, "Level 12");
  // The before-play boosters became bonus items once, and their counts are spent.
  EXPECT_TRUE(Has(journal, "spend Packages"));
  EXPECT_TRUE(Has(journal, "spend Marmalade"));
  // Both bonuses land on the same item because the fake board's random choice always begins with
  // its first item.
  EXPECT_TRUE(Has(journal, "item_0_0 bonus PACKAGE"));
  EXPECT_TRUE(Has(journal, "item_0_0 bonus MARMALADE"));
  EXPECT_EQ(HomePort::BeforePlayBoost(101), 0);
  EXPECT_EQ(Qz::PlayerServices::Get().match3FallingSpeed().value_or(0), 10);
}

// The home counts squares in the older two-kind form: layers read back as what they convert from.
TEST(HomePortCells, LayersReadBackAsTheOlderFormTheyConvertFrom) {
  using T = SquareTypes;
  // The expected view lists block, block layers, obstacle and obstacle layers, with 0 for whatever
  // is absent.
  struct Case {
    std::vector<T> layers;
    HomePort::CellView want;  // block, blockLayer, obstacle, obstacleLayer
  };
  auto v = [](T t) { return static_cast<int>(t); };
  // EmptySquare is reported as the block only when no other square kind lies on it. Empty, sugar,
  // sugar and wire read as sugar with two layers under one wire. A NONE layer makes the whole cell
  // read as nothing.
  const Case cases[] = {
      {{}, {0, 0, 0, 0}},
      {{T::EmptySquare, T::NONE}, {0, 0, 0, 0}},
      {{T::EmptySquare}, {v(T::EmptySquare), 1, 0, 0}},
      {{T::EmptySquare, T::SugarSquare, T::SugarSquare, T::WireBlock},
       {v(T::SugarSquare), 2, v(T::WireBlock), 1}},
      {{T::EmptySquare, T::SolidBlock}, {v(T::EmptySquare), 1, v(T::SolidBlock), 1}},
      {{T::EmptySquare, T::SolidBlock, T::SolidBlock}, {v(T::EmptySquare), 1, v(T::SolidBlock), 2}},
      {{T::EmptySquare, T::BigBlock}, {v(T::BigBlock), 1, 0, 0}},
      {{T::EmptySquare, T::JellyBlock, T::ThrivingBlock}, {v(T::JellyBlock), 1, v(T::ThrivingBlock), 1}},
      {{T::SugarSquare}, {v(T::SugarSquare), 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SquareBlocks cell;
    for (T t : c.layers) cell.blocks.push_back(SquareTypeLayer::Of(t));
    EXPECT_EQ(HomePort::OlderForm(cell), c.want) << c.layers.size() << " layers";
  }
  // An older-form record survives the conversion and the way back.
  FieldData f;
  f.levelSquares.assign(2, SquareBlocks{});
  f.levelSquares[0].block = T::SugarSquare;
  f.levelSquares[0].blockLayer = 2;
  f.levelSquares[0].obstacle = T::SolidBlock;
  f.levelSquares[0].obstacleLayer = 3;
  // No layer counts are given for this cell; both kinds come back with one layer.
  f.levelSquares[1].block = T::EmptySquare;
  f.levelSquares[1].obstacle = T::SolidBlock;
  f.ConvertToLayered();
  EXPECT_EQ(HomePort::OlderForm(f.levelSquares[0]),
            (HomePort::CellView{v(T::SugarSquare), 2, v(T::SolidBlock), 3}));
  EXPECT_EQ(HomePort::OlderForm(f.levelSquares[1]),
            (HomePort::CellView{v(T::EmptySquare), 1, v(T::SolidBlock), 1}));
}

TEST_F(LevelManagerTest, EntryActionsStartTheLevelsSteps) {
  Start(FromGrid("E E E\n. . .\n\nE E\n. .\n"), 12);
  // Two boards, 15 apart from x -0.9, built in order; the camera waits right of the last one.
  ASSERT_EQ(lm->boards().size(), 2u);
  EXPECT_TRUE(Has(journal, "board 1 created"));
  // The second board stands at -0.9 + 15 = 14.1, and the camera 10 further right at 24.1.
  EXPECT_FLOAT_EQ(lm->boards()[1]->GetPosition().x, 14.1f);
  EXPECT_FLOAT_EQ(lm->transform()->position().x, 24.1f);
  EXPECT_TRUE(lm->levelLoaded);
  EXPECT_EQ(Match3Random::Get().level(), 12);

  journal.clear();
  lm->SetGameStatus(GameState::WaitForPopup);
  // The flight goes to the first board, whose corner is at x -0.9.
  EXPECT_EQ(journal, (Journal{"idle", "fly to -0.9,0"}));
  journal.clear();
  lm->GameStart();
  EXPECT_EQ(journal, (Journal{"PrePlay"}));
  int waits = 0;
  LevelManager::Events().OnWaitForTutorial.Add([&] { ++waits; });
  journal.clear();
  lm->isAnimaMove = true;
  lm->SetGameStatus(GameState::Tutorial);  // level 12 opens an animal box: the intro first, once
  lm->SetGameStatus(GameState::Tutorial);
  EXPECT_EQ(journal, (Journal{"animal intro"}));
  // The tutorial event is raised on each entry, although the intro plays only on the first.
  EXPECT_EQ(waits, 2);

  int changed = 0;
  LevelManager::Events().OnSublevelChanged.Add([&] { ++changed; });
  // On a later field GameStart skips the opening dialog shown on the first one and goes straight
  // to Playing.
  lm->SetCurrentSubLevel(2);
  journal.clear();
  lm->GameStart();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  EXPECT_EQ(journal, (Journal{"hints"}));

  // The fail offer comes in steps: the banner after 1 s, the offer after 3 s; a bomb's after 0.3 s.
  journal.clear();
  lm->SetGameStatus(GameState::PreFailed);
  EXPECT_EQ(journal, (Journal{"cache video"}));
  // At 60 frames a second, 58 frames are 0.97 s, just short of the banner. Four more make 1.03 s,
  // and another 125 make 3.12 s, just past the offer.
  Advance(58);
  EXPECT_EQ(journal.size(), 1u);
  Advance(4);
  EXPECT_EQ(journal.back(), "FailedWord");
  Advance(125);
  EXPECT_EQ(journal.back(), "SetFailed");
  journal.clear();
  lm->SetGameStatus(GameState::BombFailed);
  // Twenty frames are 0.33 s.
  Advance(20);
  EXPECT_EQ(journal, (Journal{"SetBombFailed"}));
  lm->SetGameStatus(GameState::GameOver);
  EXPECT_EQ(journal.back(), "MenuFailed");
}

TEST_F(LevelManagerTest, TouchesPickItemsByTheirDiscsInPlayOnly) {
  Start(FromGrid("E E E\n. . .\n. . .\n"));
  FakeBoard* board = Board();
  Vector2 at = board->GetPosition();
  int started = 0;
  LevelManager::Events().OnStartPlay.Add([&] { ++started; });
  struct Case {
    const char* what;
    GameState state;
    // Given relative to the board. (1.1, -1.2) is about 0.22 from the item at (1, -1), inside its
    // radius of 0.45, while (0.5, -0.5) is 0.71 from the nearest items.
    Vector2 touch;
    bool blocked, tutorial, usable;
    std::string expected;  // the journal line of the item, "" none
  } cases[] = {
      {"a touch on an item starts its drag",
       GameState::Playing,
       {1.1f, -1.2f},
       false,
       false,
       false,
       "item_1_1 drag"},
      {"between the discs: nothing", GameState::Playing, {0.5f, -0.5f}, false, false, false, ""},
      {"outside play: nothing", GameState::PreFailed, {1, -1}, false, false, false, ""},
      {"a blocked drag: nothing", GameState::Playing, {1, -1}, true, false, false, ""},
      {"in the tutorial only a usable item", GameState::Tutorial, {2, 0}, false, true, false, ""},
      {"which then starts", GameState::Tutorial, {2, 0}, false, true, true, "item_2_0 drag"},
  };
  for (const auto& c : cases) {
    journal.clear();
    started = 0;
    lm->SetGameStatus(c.state);
    // The block and the tutorial flag are set after the state, so that entering the state cannot
    // change them.
    lm->SetDragBlocked(c.blocked);
    lm->tutorialTime = c.tutorial;
    board->Item(2, 0)->usable = c.usable;
    journal.clear();
    if (c.state == GameState::Playing || c.state == GameState::Tutorial)
      lm->Touch({at.x + c.touch.x, at.y + c.touch.y});
    // A touch also writes other lines, such as "tutorial off", so only lines ending in " drag"
    // count.
    bool dragged = std::any_of(journal.begin(), journal.end(), [](auto& l) { return l.ends_with(" drag"); });
    EXPECT_EQ(dragged, !c.expected.empty()) << c.what;
    if (!c.expected.empty()) {
      EXPECT_TRUE(Has(journal, c.expected)) << c.what;
    }
    EXPECT_EQ(started, c.expected.empty() ? 0 : 1) << c.what;
  }
  // An armed bomb spends itself on the touched item and blocks the drag; not on a colour bomb.
  Button bomb(BoostType::Bomb, journal);
  lm->SetGameStatus(GameState::Playing);
  lm->SetDragBlocked(false);
  lm->tutorialTime = false;
  lm->SetActivatedBoost(&bomb);
  board->Item(0, 0)->type = ItemsTypes::MULTICOLOR;
  journal.clear();
  lm->Touch({at.x, at.y});
  EXPECT_TRUE(Has(journal, "item_0_0 drag")) << "a colour bomb takes the normal drag";
  // The touch on the colour bomb leaves the booster armed and unspent, ready for the next item.
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::Bomb);
  journal.clear();
  lm->Touch({at.x + 1, at.y});
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::None);
  EXPECT_TRUE(lm->DragBlocked());
  EXPECT_TRUE(Has(journal, "spend Bomb"));
  EXPECT_FALSE(Has(journal, "item_1_0 drag"));
  EXPECT_EQ(sound->played.back(), "boostColorReplace");
  // Exactly one event also shows that arming the bomb and touching the colour bomb recorded
  // nothing.
  ASSERT_EQ(Analytics("UseProp").size(), 1u);
  EXPECT_EQ(Analytics("UseProp")[0].params["propID"], 106);
  // The drag block lifts by itself 3 s later when no move was made.
  EXPECT_EQ(AdvanceUntilSettled(400), 180);
}

TEST_F(LevelManagerTest, BoardQueriesAnswerForTheCurrentField) {
  Start(FromGrid("E E E\n. # .\n. . .\n"));
  FakeBoard* board = Board();
  ISquare* corner = lm->GetSquare(0, 0, false);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(lm->GetSquare(-1, 0, false), nullptr);
  EXPECT_EQ(lm->GetSquare(-1, 0, true), corner);
  auto around = lm->GetSquaresAroundSquare(corner);
  ASSERT_EQ(around.size(), 9u);
  // The nine positions run over columns and rows -1, 0 and 1. Both -1 and 0 clamp to 0, so the
  // corner appears 2 x 2 = 4 times.
  EXPECT_EQ(std::count(around.begin(), around.end(), corner), 4) << "an edge square is listed for each clamp";
  // Squares and items treat the hole differently in form but not in number: the square query drops
  // it, and the column query finds no item there.
  EXPECT_EQ(lm->GetRowSquare(1).size(), 2u) << "the hole is left out";
  EXPECT_EQ(lm->GetColumn(1).size(), 2u) << "an empty square gives no item";
  // Around the centre of the board: the line casts reach the items of the eight cells (the hole none).
  ISquare* centre = lm->GetSquare(1, 1, false);
  auto items = lm->GetItemsAround8(centre);
  EXPECT_EQ(items.size(), 8u);
  EXPECT_EQ(std::count(items.begin(), items.end(), board->Item(1, 1)), 0);
  // The square's own item comes last, after its neighbours.
  EXPECT_EQ(lm->GetItemsAround9(lm->GetSquare(0, 0, false)).back(), board->Item(0, 0));
  // A square items do not let out takes no drag; DestroyItems spares the bonuses.
  dynamic_cast<FakeSquare*>(lm->GetSquare(2, 2, false))->canGoOut = false;
  lm->SetGameStatus(GameState::Playing);
  journal.clear();
  lm->Touch(board->Item(2, 2)->position());
  EXPECT_EQ(journal, (Journal{"tutorial off"})) << "touched, but no drag";
  // A package is a bonus item, so DestroyItems(true) must pass over it and still remove the plain
  // item beside it.
  board->Item(0, 0)->type = ItemsTypes::PACKAGE;
  lm->DestroyItems(true);
  EXPECT_FALSE(Has(journal, "item_0_0 disappear"));
  EXPECT_TRUE(Has(journal, "item_1_0 disappear"));
}

TEST_F(LevelManagerTest, TheTimeScaleIsWrittenOnlyWhileALevelRuns) {
  // The item scale of 1.5, the UI scale of 1 and the earlier pause at 0 all differ, so each check
  // shows which one was applied.
  lm->DebugSettings.TimeScaleItems = 1.5f;
  lm->DebugSettings.TimeScaleUI = 1;
  engine::Time::SetTimeScale(0);  // a pause of the hero mode
  Advance(3);
  EXPECT_EQ(engine::Time::timeScale(), 0) << "at the home the pause stays";
  Start(FromGrid("E\n"));
  lm->SetGameStatus(GameState::Playing);
  Advance(1);
  EXPECT_EQ(engine::Time::timeScale(), 1.5f);
  lm->SetGameStatus(GameState::Pause);
  Advance(1);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

// Stands in for the score label so that the text and colour handed to a popup can be read.
class ScoreText : public engine::Cloneable<ScoreText, engine::Behaviour>, public IScoreText {
 public:
  ScoreText() = default;
  // Passes only the base on, so a clone starts with empty text and colour 99. No case expects 99,
  // which exposes a popup that was never given its score.
  ScoreText(const ScoreText& o) : Cloneable(o) {}
  std::string text;
  int colour = 99;
  void SetScore(const std::string& t, int c) override {
    text = t;
    colour = c;
  }
};

TEST_F(LevelManagerTest, PopupScoresTakeTheirColourOnlyFromTheTable) {
  auto* templ = engine::GameObject::Create("PopupScore");
  // The template must stay inactive: the last check expects the search to find no score text, and
  // the template still exists then.
  templ->SetActive(false);
  templ->AddComponent<ScoreText>();
  lm->popupScore = templ;
  lm->scoresColorsCount = 6;
  // With six colours the valid indexes are 0 to 5. Anything outside, 6 as well as a negative, is
  // passed on as -1.
  struct Case {
    int colour, shown;
  } cases[] = {{2, 2}, {5, 5}, {6, -1}, {-1, -1}, {-7, -1}};
  for (const auto& c : cases) {
    lm->ShowPopupScore(120, {1, 2, 0}, c.colour);
    auto texts = engine::Object::FindObjectsOfType<ScoreText>();
    ASSERT_FALSE(texts.empty());
    // No frame runs between the cases, so earlier popups are still alive and the newest is taken
    // from the end.
    EXPECT_EQ(texts.back()->colour, c.shown) << c.colour;
    EXPECT_EQ(texts.back()->text, "120");
  }
  // Thirty frames are 0.5 s, past the life of even the last popup.
  Advance(30);
  EXPECT_TRUE(engine::Object::FindObjectsOfType<ScoreText>().empty()) << "gone after 0.3 s";
}

TEST_F(LevelManagerTest, LeavingForTheMapDestroysTheBoards) {
  Start(FromGrid("E E\n. .\n\nE\n"));
  // A weak reference turns false once its object is destroyed, where a plain pointer would be left
  // dangling.
  engine::Ref<engine::GameObject> first(lm->boards()[0]->component()->gameObject());
  lm->EnableMap(false);
  // One frame passes first, so that a destruction deferred within the frame is complete.
  Advance(1);
  EXPECT_FALSE(first);
  EXPECT_TRUE(lm->boards().empty());
  EXPECT_EQ(lm->field(), nullptr);
}

TEST(Match3RandomTest, OneStreamPerSeedAndLevel) {
  // Each call builds its own app with the given seed and destroys it on return, so no stream
  // position carries over from one call to the next.
  auto draws = [](uint64_t seed, int level, bool cosmetic) {
    engine::AppOptions o;
    o.seed = seed;
    engine::App app(o);
    Match3Random::Get().BeginLevel(level);
    std::vector<int> out;
    auto& rng = cosmetic ? Match3Random::Cosmetic() : Match3Random::Logic();
    // With this many draws from a small range, two different streams cannot realistically match by
    // chance.
    for (int i = 0; i < 10000; ++i) out.push_back(rng.Range(0, 6));
    return out;
  };
  auto base = draws(7, 12, false);
  EXPECT_EQ(draws(7, 12, false), base) << "the same seed and level draw the same";
  EXPECT_NE(draws(7, 13, false), base) << "another level, another stream";
  EXPECT_NE(draws(8, 12, false), base) << "another seed, another stream";
  EXPECT_NE(draws(7, 12, true), base) << "the cosmetic stream is its own";
  // Starting a level again gives its stream from the start.
  engine::App app;
  Match3Random::Get().BeginLevel(3);
  int first = Match3Random::Logic().Range(0, 1000000);
  // The draw above moved the stream on, so only a restart from the beginning can give the same
  // number again.
  Match3Random::Get().BeginLevel(3);
  EXPECT_EQ(Match3Random::Logic().Range(0, 1000000), first);
}

}  // namespace
}  // namespace m3test
