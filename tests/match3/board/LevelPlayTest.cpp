// A level played through the level manager: the level scene's start (board, camera fly, banner,
// tutorial), drags through the pointer path, and the bot's reproducible results.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/canvas/Text.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UIHarness.h"
#include "match3/board/BoardText.h"
#include "match3/board/FieldBoard.h"
#include "match3/board/GameBlocker.h"
#include "match3/board/LevelBot.h"
#include "match3/board/LevelScene.h"
#include "match3/board/LevelWidgets.h"
#include "match3/board/Tutorial.h"
#include "match3/menus/WinSequence.h"
#include "match3/services/Match3Random.h"
#include "match3/services/ObjectPooler.h"

namespace board_test {
namespace {

using namespace Fernlace::Scripts::Core;
using engine::Vector2;
using engine::Vector3;

engine::AppOptions Seeded(uint64_t seed) {
  engine::AppOptions o;
  o.seed = seed;
  return o;
}

// Frames until the predicate holds; false at the cap.
template <class F>
bool RunUntil(engine::App& app, F done, int cap) {
  for (int f = 0; f < cap; ++f) {
    if (done()) return true;
    app.StepFrames(1);
  }
  return done();
}

// Frames until the level plays; a tutorial that shows is ended as the first touch ends it (the board
// as it was).
bool ReachPlaying(engine::App& app, LevelManager* lm, int cap) {
  return RunUntil(
      app,
      [&] {
        TutorialManager* t = TutorialManager::THIS();
        if (lm->gameStatus() == GameState::Tutorial && t && t->tutorialShown) t->DisableTutorial();
        return lm->gameStatus() == GameState::Playing;
      },
      cap);
}

// The banner's port, noting when it is asked for.
class NotedMenus : public ILevelMenus {
 public:
  int shown = 0, noMoreMatches = 0;
  double at = -1;
  void ShowNoMoreMatches() override { ++noMoreMatches; }
  void ShowPrePlay() override {
    ++shown;
    at = engine::Time::timeAsDouble();
  }
};

TEST(LevelScene, ALevelStartsAndReachesPlayingThroughTheCameraFlyBannerAndTutorial) {
  engine::App app(Seeded(3));
  LevelScene scene = BuildLevelScene(false);
  app.StepFrames(1);
  ASSERT_TRUE(StartLevel(*scene.manager, 2));
  auto* board = dynamic_cast<FieldBoard*>(scene.manager->field());
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(board->built());
  EXPECT_TRUE(RunUntil(
      app, [&] { return scene.manager->gameStatus() == GameState::WaitForPopup; }, 5));
  // Level 2's tutorial (the animal box) shows its move, the hand beside it, only its item touchable.
  ASSERT_TRUE(RunUntil(
      app, [&] { return scene.tutorial->tutorialShown; }, 600));
  EXPECT_EQ(scene.manager->gameStatus(), GameState::Tutorial);
  EXPECT_EQ(scene.tutorial->text, "Unlock the box to save your friend.");
  Board::Move move = scene.tutorial->move;
  ASSERT_GE(move.a, 0);
  EXPECT_TRUE(scene.manager->tutorialTime);
  auto* hand = scene.tutorial->tutorialObject()->transform()->Find("Hand");
  ASSERT_NE(hand, nullptr);
  Vector2 tip = board->SquarePosition(move.a);
  EXPECT_NEAR(hand->position().x, tip.x + 0.5f, 0.05f);
  EXPECT_NEAR(hand->position().y, tip.y - 0.5f, 0.05f);
  for (int sq : {move.b}) {
    scene.manager->Touch(board->SquarePosition(sq));  // not the hand's item: refused
    EXPECT_EQ(scene.manager->gameStatus(), GameState::Tutorial);
  }
  scene.manager->Touch(tip);  // the first touch ends it
  scene.manager->Release();
  EXPECT_EQ(scene.manager->gameStatus(), GameState::Playing);
  EXPECT_FALSE(scene.tutorial->tutorialShown);
  EXPECT_FALSE(scene.tutorial->tutorialObject()->activeSelf());
  // The camera ends over the board's centre, the whole width in view.
  Vector2 centre = board->GetFieldRect().center();
  Vector3 cam = scene.camera->transform()->position();
  EXPECT_NEAR(cam.x, centre.x, 1e-3);
  EXPECT_NEAR(cam.y, centre.y, 1e-3);
  EXPECT_FALSE(scene.manager->animStarted);
}

TEST(LevelScene, TheCameraFlyTakesItsDistanceOverTenThenHalfASecond) {
  struct Case {
    float distance;
  } cases[] = {{0}, {5}, {12}};
  for (const Case& c : cases) {
    engine::App app;
    LevelScene scene = BuildLevelScene(false);
    auto menus = std::make_shared<NotedMenus>();
    scene.manager->menus = menus;
    app.StepFrames(1);
    scene.camera->transform()->SetPosition({c.distance, 0, 0});
    double began = engine::Time::timeAsDouble();
    scene.stage->AnimateField({0, 0, 0}, 4);
    scene.stage->AnimateField({50, 0, 0}, 9);  // a second fly while one runs is ignored
    ASSERT_TRUE(RunUntil(
        app, [&] { return menus->shown > 0; }, 600))
        << c.distance;
    EXPECT_EQ(menus->shown, 1);
    // A frame (1/60 s) of slack: the fly moves in fixed steps, the wait resumes on a frame.
    EXPECT_NEAR(menus->at - began, c.distance / 10 + 0.5, 0.04) << c.distance;
    Vector3 cam = scene.camera->transform()->position();
    EXPECT_NEAR(cam.x, 0, 1e-4);
    EXPECT_NEAR(cam.y, 1.35f, 1e-4);
    EXPECT_FLOAT_EQ(scene.camera->GetComponent<engine::render::Camera>()->orthographicSize, 4);
  }
}

TEST(LevelScene, ADragPastATenthOfAUnitSwapsWithTheNeighbourItPointsAt) {
  engine::App app(Seeded(5));
  LevelScene scene = BuildLevelScene(false);
  app.StepFrames(1);
  ASSERT_TRUE(StartLevel(*scene.manager, 2));
  LevelManager* lm = scene.manager;
  ASSERT_TRUE(ReachPlaying(app, lm, 600));
  auto* board = dynamic_cast<FieldBoard*>(lm->field());
  ASSERT_NE(board, nullptr);
  // The delta points from the finger back to the press; world y runs up, the board's rows down.
  struct Case {
    Vector2 delta;
    int col, row;  // the partner's cell; -1: no swap
  } cases[] = {
      {{0.08f, 0.05f}, -1, -1},  // within a tenth of a unit
      {{0.5f, 0.1f}, 3, 4},      // dragged left
      {{-0.5f, 0.2f}, 5, 4},     // dragged right
      {{0.1f, 0.5f}, 4, 5},      // dragged down
      {{-0.1f, -0.5f}, 4, 3},    // dragged up
      {{0.3f, 0.3f}, -1, -1},    // as far across as along: no neighbour
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(RunUntil(
        app, [&] { return board->IsSettled() && !lm->DragBlocked(); }, 2000));
    int sq = board->core().Index(4, 4);
    auto* item = dynamic_cast<Item*>(board->GetSquare(4, 4, false)->item());
    ASSERT_NE(item, nullptr);
    int movesBefore = lm->moveID;
    item->BeginDrag(item->position());
    item->SwitchDirection(c.delta);
    std::string where = "delta " + std::to_string(c.delta.x) + "," + std::to_string(c.delta.y);
    if (c.col < 0) {
      EXPECT_TRUE(item->path.empty()) << where;
      EXPECT_FALSE(lm->DragBlocked()) << where;
      EXPECT_EQ(lm->moveID, movesBefore) << where;
      continue;
    }
    ASSERT_FALSE(item->path.empty()) << where;
    Vector2 to = item->path.front();
    Vector2 want = board->SquarePosition(board->core().Index(c.col, c.row));
    EXPECT_NEAR(to.x, want.x, 1e-4) << where;
    EXPECT_NEAR(to.y, want.y, 1e-4) << where;
    EXPECT_TRUE(lm->DragBlocked()) << where;
    // An accepted swap counts one move; a refused one none, and frees drags once it is back.
    bool accepted = item->squareIndex != sq;
    EXPECT_EQ(lm->moveID, movesBefore + (accepted ? 1 : 0)) << where;
  }
  // A drag off the board's edge finds no partner: the drag ends and drags are free again.
  ASSERT_TRUE(RunUntil(
      app, [&] { return board->IsSettled() && !lm->DragBlocked(); }, 2000));
  auto* edge = dynamic_cast<Item*>(board->GetSquare(0, 4, false)->item());
  ASSERT_NE(edge, nullptr);
  edge->BeginDrag(edge->position());
  edge->SwitchDirection({0.5f, 0});
  EXPECT_FALSE(lm->DragBlocked());
  EXPECT_FALSE(edge->dragThis);
}

TEST(LevelScene, TapsSelectSwapWithASelectedNeighbourAndSetOffABonusTappedTwice) {
  engine::App app(Seeded(5));
  LevelScene scene = BuildLevelScene(false);
  app.StepFrames(1);
  ASSERT_TRUE(StartLevel(*scene.manager, 2));
  LevelManager* lm = scene.manager;
  ASSERT_TRUE(ReachPlaying(app, lm, 600));
  auto* board = dynamic_cast<FieldBoard*>(lm->field());
  auto at = [&](int col, int row) { return dynamic_cast<Item*>(board->GetSquare(col, row, false)->item()); };
  auto settle = [&] {
    return RunUntil(
        app, [&] { return board->IsSettled() && !lm->DragBlocked(); }, 2000);
  };
  auto tap = [](Item* it) { it->OnTap(it->position()); };

  // A tap selects; a tap on an item that is no neighbour moves the selection there.
  Item* first = at(4, 4);
  tap(first);
  EXPECT_TRUE(first->isSelected);
  Item* far = at(6, 4);
  tap(far);
  EXPECT_FALSE(first->isSelected);
  EXPECT_TRUE(far->isSelected);
  // A tap on its neighbour swaps the selected item towards it.
  int moves = lm->moveID;
  tap(at(5, 4));
  EXPECT_FALSE(far->isSelected);
  ASSERT_FALSE(far->path.empty());
  EXPECT_NEAR(far->path.front().x, board->SquarePosition(board->core().Index(5, 4)).x, 1e-4);
  ASSERT_TRUE(settle());
  EXPECT_LE(lm->moveID, moves + 1);

  // A plain item tapped twice does nothing more than select and deselect.
  Item* plain = at(1, 1);
  ASSERT_EQ(plain->currentType(), ItemsTypes::NONE);
  moves = lm->moveID;
  tap(plain);
  tap(plain);
  EXPECT_FALSE(plain->isSelected);
  EXPECT_TRUE(board->IsSettled());
  EXPECT_EQ(lm->moveID, moves);

  // A bonus item tapped twice goes off in place and costs a move.
  plain->BecomeBonus(ItemsTypes::PACKAGE);
  Item* bonus = at(1, 1);
  ASSERT_EQ(bonus->currentType(), ItemsTypes::PACKAGE);
  uint32_t id = bonus->id;
  int limit = lm->levelData->limit;
  app.StepFrames(1);
  tap(bonus);
  tap(bonus);
  EXPECT_EQ(lm->moveID, moves + 1);
  EXPECT_EQ(lm->levelData->limit, limit - 1);
  EXPECT_EQ(board->core().ItemById(id), nullptr);
  ASSERT_TRUE(settle());
}

TEST(GameBlocker, AStopperHoldsFallsUntilItsObjectGoesOffItIsRemovedOrItsCapEnds) {
  enum class End { Disable, Remove, Cap };
  for (End end : {End::Disable, End::Remove, End::Cap}) {
    engine::App app;
    engine::LogCapture log;
    LevelScene scene = BuildLevelScene(false);
    auto* obj = engine::GameObject::Create("effect");
    auto* blocker = obj->AddComponent<GameBlocker>();
    blocker->cap = 0.5f;
    app.StepFrames(2);
    ASSERT_TRUE(scene.manager->StopFall());
    if (end == End::Disable) obj->SetActive(false);
    if (end == End::Remove) engine::Object::Destroy(blocker);
    app.StepFrames(end == End::Cap ? 30 : 1);
    EXPECT_FALSE(scene.manager->StopFall()) << static_cast<int>(end);
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "held the falls"), end == End::Cap);
    // Switched on again, it does not hold a second time.
    obj->SetActive(true);
    app.StepFrames(2);
    EXPECT_FALSE(scene.manager->StopFall());
  }
}

TEST(LevelScene, TwoBonusItemsSwappedWaitForOtherStoppersThenLeaveNoFallHeld) {
  engine::App app(Seeded(5));
  LevelScene scene = BuildLevelScene(false);
  app.StepFrames(1);
  ASSERT_TRUE(StartLevel(*scene.manager, 2));
  LevelManager* lm = scene.manager;
  ASSERT_TRUE(ReachPlaying(app, lm, 600));
  auto* board = dynamic_cast<FieldBoard*>(lm->field());
  auto item = [&](int col, int row) {
    return dynamic_cast<Item*>(board->GetSquare(col, row, false)->item());
  };
  // Two plain items side by side become two bonus items.
  int col = 0, row = 0;
  auto plainAt = [&](int c, int r) { return item(c, r) && item(c, r)->currentType() == ItemsTypes::NONE; };
  while (!(plainAt(col, row) && plainAt(col + 1, row)) && row < board->core().Rows()) {
    if (++col + 1 >= board->core().Cols()) col = 0, ++row;
  }
  ASSERT_LT(row, board->core().Rows());
  item(col, row)->BecomeBonus(ItemsTypes::HORIZONTAL_STRIPED);
  item(col + 1, row)->BecomeBonus(ItemsTypes::VERTICAL_STRIPED);
  // Another effect holds the falls meanwhile.
  auto* other = engine::GameObject::Create("package going off");
  other->AddComponent<GameBlocker>()->cap = 100;
  app.StepFrames(1);
  ASSERT_TRUE(lm->StopFall());
  ASSERT_EQ(board->Swap({board->core().Index(col, row), board->core().Index(col + 1, row)}),
            Board::SwapResult::Accepted);
  app.StepFrames(60);
  EXPECT_FALSE(board->IsSettled());
  engine::Object::Destroy(other);
  EXPECT_TRUE(RunUntil(
      app, [&] { return board->IsSettled() && !lm->DragBlocked(); }, 600));
  app.StepFrames(1);
  EXPECT_FALSE(lm->StopFall());
  EXPECT_EQ(lm->moveID, 1);
}

TEST(LevelScene, TheWinSequencesBonusCountStartsAgainAtEachLevelAndWinSequence) {
  engine::App app;
  LevelScene scene = BuildLevelScene(false);
  app.StepFrames(1);
  ASSERT_TRUE(StartLevel(*scene.manager, 2));
  for (GameState s : {GameState::PrepareGame, GameState::PreWinAnimations}) {
    scene.manager->finishBonusCounter = 7;
    scene.manager->SetGameStatus(s);
    EXPECT_EQ(scene.manager->finishBonusCounter, 0) << NameOf(s);
  }
}

TEST(LevelScene, TheAnimalIntroCallsBackWhenTheAnimalLandsOrAtOnceWithoutAnAnimalBox) {
  struct Case {
    int level;  // 0: no board
    bool warned;
    int minFrames, maxFrames;
  } cases[] = {{0, true, 6, 8}, {1, false, 73, 101}};
  for (const Case& c : cases) {
    engine::App app;
    engine::LogCapture log;
    LevelScene scene = BuildLevelScene(false);
    app.StepFrames(1);
    if (c.level) {
      ASSERT_TRUE(StartLevel(*scene.manager, c.level));
    }
    int frames = 0;
    bool called = false;
    scene.stage->ShowSquareAnima([&called] { called = true; });
    while (!called && frames < 200) {
      app.StepFrames(1);
      ++frames;
    }
    EXPECT_TRUE(called) << c.level;
    // 0.1 s of real time first; then, with an animal box, 0.3 s and the flight into it (0.83 to 1.25 s).
    EXPECT_GE(frames, c.minFrames) << c.level;
    EXPECT_LE(frames, c.maxFrames) << c.level;
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "opens an animal box but its field has none"),
              c.warned);
  }
}

// An animal box is shut while the level is prepared; the animal's flight into it opens it part by part
// and then shows its health, before the level waits for its tutorial.
TEST(LevelScene, AnAnimalBoxIsShutWhileTheLevelIsPreparedAndOpenOnceItWaitsForItsTutorial) {
  engine::App app(Seeded(3));
  LevelScene scene = BuildLevelScene(true);
  app.StepFrames(1);
  ASSERT_TRUE(StartLevel(*scene.manager, 2));
  auto* board = dynamic_cast<FieldBoard*>(scene.manager->field());
  ASSERT_NE(board, nullptr);
  std::vector<engine::GameObject*> parts;
  engine::GameObject* health = nullptr;
  for (int sq = 0; sq < board->core().Cols() * board->core().Rows() && parts.empty(); ++sq) {
    parts = board->AnimalBoxParts(sq);
    health = board->AnimalHealthDisplay(sq);
  }
  ASSERT_FALSE(parts.empty());
  ASSERT_NE(health, nullptr);
  auto shown = [&] {
    int n = 0;
    for (auto* p : parts) n += p->activeSelf();
    return n;
  };
  EXPECT_EQ(shown(), 0);
  EXPECT_FALSE(health->activeSelf());
  bool waited = false;
  const int sub = LevelManager::Events().OnWaitForTutorial.Add([&] {
    waited = true;
    EXPECT_EQ(shown(), static_cast<int>(parts.size()));
    EXPECT_TRUE(health->activeSelf());
  });
  EXPECT_TRUE(RunUntil(
      app, [&] { return waited; }, 600));
  LevelManager::Events().OnWaitForTutorial.Remove(sub);
}

// A level in Playing; `prepare` may change the scene's pools before they fill.
struct Played {
  std::unique_ptr<engine::App> app;
  LevelScene scene;
  FieldBoard* board = nullptr;
};
Played PlayLevel(int level, const std::function<void(LevelScene&)>& prepare = nullptr) {
  Played p;
  p.app = std::make_unique<engine::App>(Seeded(5));
  p.scene = BuildLevelScene(false);
  if (prepare) prepare(p.scene);
  p.app->StepFrames(1);
  EXPECT_TRUE(StartLevel(*p.scene.manager, level));
  LevelManager* lm = p.scene.manager;
  EXPECT_TRUE(ReachPlaying(*p.app, lm, 600));
  p.board = dynamic_cast<FieldBoard*>(lm->field());
  return p;
}

// Every core item has its object on its square; no object is left without an item.
void ExpectEveryItemShown(FieldBoard* board) {
  const auto& core = board->core();
  int items = 0;
  for (int sq = 0; sq < core.Cols() * core.Rows(); ++sq) {
    const auto* it = core.ItemOn(sq);
    if (!it) continue;
    ++items;
    Item* obj = board->ItemObject(it->id);
    ASSERT_NE(obj, nullptr) << "square " << sq;
    EXPECT_TRUE(obj->gameObject()->activeInHierarchy());
    EXPECT_EQ(obj->squareIndex, sq);
  }
  EXPECT_EQ(static_cast<int>(board->GetItems().size()), items);
}

void PlayMoves(Played& p, int moves) {
  engine::Random pick(11);
  for (int i = 0; i < moves; ++i) {
    auto legal = p.board->core().LegalMoves();
    ASSERT_FALSE(legal.empty());
    ASSERT_EQ(p.board->Swap(legal[pick.Range(0, static_cast<int>(legal.size()))]),
              Board::SwapResult::Accepted);
    ASSERT_TRUE(RunUntil(
        *p.app, [&] { return p.board->IsSettled() && !p.scene.manager->DragBlocked(); }, 3000));
  }
}

TEST(LevelScene, ItemsComeFromTheirKindsPoolsAndStartCleanAtEveryHandOut) {
  Played p = PlayLevel(2);
  ASSERT_NE(p.board, nullptr);
  PlayMoves(p, 3);
  int reused = 0;
  for (IItem* i : p.board->GetItems()) {
    auto* it = static_cast<Item*>(i);
    EXPECT_TRUE(it->pooled);
    EXPECT_TRUE(it->path.empty());
    EXPECT_FALSE(it->dragThis);
    EXPECT_FALSE(it->isSelected);
    reused += it->handOuts > 1;
  }
  EXPECT_GT(reused, 0);  // objects of destroyed items served again
  ExpectEveryItemShown(p.board);
}

TEST(LevelScene, ATypeChangeWithoutAnObjectOfTheNewKindRemovesTheItemPlainly) {
  Played p = PlayLevel(2, [](LevelScene& scene) {
    for (auto& pool : scene.pooler->itemsToPool)
      if (pool.poolName == "PACKAGE") pool.amountToPool = 0, pool.shouldExpand = false;
  });
  ASSERT_NE(p.board, nullptr);
  engine::LogCapture log;
  auto* item = dynamic_cast<Item*>(p.board->GetSquare(2, 2, false)->item());
  ASSERT_NE(item, nullptr);
  int score = p.board->core().Score();
  item->BecomeBonus(ItemsTypes::PACKAGE);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "there is no PACKAGE in pool"));
  ASSERT_TRUE(RunUntil(
      *p.app, [&] { return p.board->IsSettled(); }, 600));
  // The square is filled again by a plain item; nothing scored.
  const auto* now = p.board->core().ItemOn(p.board->core().Index(2, 2));
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->type, ItemsTypes::NONE);
  EXPECT_EQ(p.board->core().Score(), score);
  ExpectEveryItemShown(p.board);
}

TEST(LevelScene, LeavingTheBoardRemovesOnlyAChildsAnimatorSoTheNextHandOutHasItsOwn) {
  for (bool withBody : {true, false}) {
    Played p = PlayLevel(2, [withBody](LevelScene& scene) {
      for (auto& pool : scene.pooler->itemsToPool)
        if (pool.poolName == "Item") pool.objectToPool = MakeItemTemplate("Item", withBody);
    });
    ASSERT_NE(p.board, nullptr);
    PlayMoves(p, 3);
    int reused = 0;
    for (IItem* i : p.board->GetItems()) {
      auto* it = static_cast<Item*>(i);
      if (it->handOuts < 2) continue;
      ++reused;
      EXPECT_NE(it->GetComponent<engine::anim::Animator>(), nullptr) << withBody;
    }
    EXPECT_GT(reused, 0) << withBody;
  }
}

TEST(LevelScene, AReshuffleHoldsPlayForASecondAndAHalfThenScalesTheItemsBackIn) {
  Played p = PlayLevel(2);
  ASSERT_NE(p.board, nullptr);
  LevelManager* lm = p.scene.manager;
  std::string before = p.board->core().ItemsText();
  auto menus = std::make_shared<NotedMenus>();
  lm->menus = menus;
  p.scene.manager->flow->NoMatches();
  EXPECT_EQ(lm->gameStatus(), GameState::RegenLevel);
  EXPECT_EQ(menus->noMoreMatches, 1) << "the banner says why";
  EXPECT_TRUE(lm->DragBlocked());
  EXPECT_NE(p.board->core().ItemsText(), before);
  int frames = 0;
  while (lm->gameStatus() == GameState::RegenLevel && frames < 300) {
    p.app->StepFrames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 90, 2);  // 1.5 s at 60 frames a second
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  EXPECT_FALSE(lm->DragBlocked());
  p.app->StepFrames(20);
  for (IItem* i : p.board->GetItems()) EXPECT_FLOAT_EQ(i->component()->transform()->localScale().x, 1);
  ExpectEveryItemShown(p.board);
}

// Every solid block on the board broken, as the level's moves would.
void BreakSolidBlocks(FieldBoard& board) {
  Board::Match3Core& core = board.core();
  for (int sq = 0; sq < core.Cols() * core.Rows(); ++sq)
    for (int hits = 0; hits < 8 && core.TopLayer(sq) && core.TopLayer(sq)->type == SquareTypes::SolidBlock;
         ++hits) {
      core.NewHitRound();
      core.DestroyBlock(sq, true);
    }
}

TEST(LevelScene, ATwoFieldLevelCountsEachFieldFliesToTheSecondAndIsWonThere) {
  engine::App app(Seeded(7));
  LevelScene scene = BuildLevelScene(false);
  app.StepFrames(1);
  LevelManager* lm = scene.manager;
  lm->flow = std::make_shared<WinFlow>(lm->flow);  // as the game's scene has it
  ASSERT_TRUE(StartLevel(*lm, 30));
  ASSERT_EQ(lm->GetLastSubLevel(), 2);
  int changed = 0;
  LevelManager::Events().OnSublevelChanged.Add([&] { ++changed; });
  ASSERT_TRUE(ReachPlaying(app, lm, 3000));
  auto* first = dynamic_cast<FieldBoard*>(lm->boards()[0]);
  auto* second = dynamic_cast<FieldBoard*>(lm->boards()[1]);
  const TargetCounter& blocks = lm->levelData->TargetCounters.front();
  const int onFirst = blocks.GetCountForSquares(true);
  ASSERT_GT(onFirst, 0);
  ASSERT_GT(blocks.GetCountForSquares(false), onFirst) << "the level counts both fields";

  // Field 1 cleared: its own count is met, the level's is not; the turn's end flies on.
  BreakSolidBlocks(*first);
  EXPECT_TRUE(lm->levelData->IsTargetReachedSublevel());
  EXPECT_FALSE(lm->levelData->IsTotalTargetReached());
  ASSERT_EQ(first->Swap(first->core().LegalMoves().front()), Board::SwapResult::Accepted);
  ASSERT_TRUE(RunUntil(
      app, [&] { return lm->gameStatus() == GameState::ChangeSubLevel; }, 1200));
  EXPECT_EQ(lm->CurrentSubLevel(), 2);
  EXPECT_EQ(lm->levelData->currentSublevelIndex, 1);
  EXPECT_EQ(lm->field(), second);
  EXPECT_FALSE(lm->levelData->IsTargetReachedSublevel()) << "the second field counts for itself";
  ASSERT_TRUE(RunUntil(
      app, [&] { return lm->gameStatus() == GameState::Playing; }, 1200));
  EXPECT_EQ(changed, 1);
  EXPECT_NEAR(scene.camera->transform()->position().x, second->GetFieldRect().center().x, 1e-3);

  BreakSolidBlocks(*second);
  ASSERT_EQ(second->Swap(second->core().LegalMoves().front()), Board::SwapResult::Accepted);
  ASSERT_TRUE(RunUntil(
      app, [&] { return lm->gameStatus() == GameState::PreWinAnimations; }, 1200));
  EXPECT_TRUE(RunUntil(
      app, [&] { return lm->gameStatus() == GameState::Win; }, 6000));
}

bool IsBonus(ItemsTypes t) {
  return t == ItemsTypes::MULTICOLOR || t == ItemsTypes::MARMALADE || t == ItemsTypes::PACKAGE ||
         t == ItemsTypes::VERTICAL_STRIPED || t == ItemsTypes::HORIZONTAL_STRIPED;
}

TEST(LevelScene, AWinWithMovesLeftSendsATrailPerMoveAndItsBlastsScoreBeforeTheStars) {
  engine::App app(Seeded(11));
  LevelScene scene = BuildLevelScene(false);
  app.StepFrames(1);
  LevelManager* lm = scene.manager;
  lm->flow = std::make_shared<WinFlow>(lm->flow);
  ASSERT_TRUE(StartLevel(*lm, 4));
  ASSERT_TRUE(ReachPlaying(app, lm, 3000));
  auto* board = dynamic_cast<FieldBoard*>(lm->field());
  // A colour bomb left on the board goes off too, on a colour of the board.
  auto items = board->GetRandomItems(1);
  ASSERT_EQ(items.size(), 1u);
  items.front()->BecomeBonus(ItemsTypes::MULTICOLOR);
  lm->levelData->limit = 7;
  const int before = lm->Score;
  // The first star lies beyond what the board holds now: only the blasts can bring it.
  lm->levelData->star1 = before + 1;
  lm->levelData->star2 = lm->levelData->star3 = 1 << 30;
  lm->stars = 0;
  std::vector<int> limits{7};
  lm->SetGameStatus(GameState::PreWinAnimations);
  EXPECT_NE(engine::GameObject::Find("TapToSkip(Clone)"), nullptr) << "the skip hint shows";
  for (int f = 0; f < 60 * 60 && lm->gameStatus() != GameState::Win; ++f) {
    app.StepFrames(1);
    if (limits.back() != lm->levelData->limit) limits.push_back(lm->levelData->limit);
  }
  ASSERT_EQ(lm->gameStatus(), GameState::Win);
  EXPECT_EQ(WinSequence::TrailsSent(), 7);
  EXPECT_EQ(limits, (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0})) << "one move less per landing";
  EXPECT_GT(lm->Score, before + 7 * 50) << "each striped item and the bomb cleared their lines and colour";
  EXPECT_EQ(lm->stars, 1);
  EXPECT_EQ(engine::io::Prefs::Current().GetInt("Level.004.StarsCount", 0), 1) << "stored after the blasts";
  for (IItem* item : board->GetItems()) EXPECT_FALSE(IsBonus(item->currentType())) << "every bonus went off";
  EXPECT_TRUE(board->IsSettled());
}

TEST(LevelScene, ATurnThatLeavesNoMoveTheReshuffleCanMendLosesTheLevelWithOneError) {
  engine::App app(Seeded(5));
  engine::LogCapture log;
  LevelScene scene = BuildLevelScene(false);
  app.StepFrames(1);
  LevelManager* lm = scene.manager;
  ASSERT_TRUE(StartLevel(*lm, 4));
  ASSERT_TRUE(ReachPlaying(app, lm, 3000));
  // A board that does not regenerate and has nothing falling in: its one move leaves none.
  auto* board = dynamic_cast<FieldBoard*>(lm->field());
  Board::BoardLayout layout;
  std::string error;
  ASSERT_TRUE(Board::ParseBoardText("r r g r\ng b y b", "", "", layout, error)) << error;
  for (auto& cell : layout.cells) cell.enterSquare = false;
  layout.noRegenLevel = true;
  board->Build(layout, *board->design(), Match3Random::Logic(), Board::Match3Core::Fill::Exact);
  ASSERT_EQ(board->core().LegalMoves().size(), 1u);
  ASSERT_EQ(board->Swap(board->core().LegalMoves().front()), Board::SwapResult::Accepted);
  ASSERT_TRUE(RunUntil(
      app, [&] { return lm->gameStatus() != GameState::Playing; }, 600));
  EXPECT_EQ(lm->gameStatus(), GameState::GameOver) << NameOf(lm->gameStatus());
  int said = 0;
  for (const auto& e : log.Entries()) said += e.message.find("no move on the board") != std::string::npos;
  EXPECT_EQ(said, 1);
}

TEST(LevelScene, AMatchShowsEachItemsScoreWhereItWas) {
  engine::App app(Seeded(5));
  LevelScene scene = BuildLevelScene(true);
  app.StepFrames(1);
  LevelManager* lm = scene.manager;
  ASSERT_NE(lm->popupScore, nullptr);
  ASSERT_TRUE(StartLevel(*lm, 4));
  ASSERT_TRUE(ReachPlaying(app, lm, 3000));
  auto* board = dynamic_cast<FieldBoard*>(lm->field());
  ASSERT_EQ(board->Swap(board->core().LegalMoves().front()), Board::SwapResult::Accepted);
  engine::GameObject* popup = nullptr;
  ASSERT_TRUE(RunUntil(
      app, [&] { return (popup = engine::GameObject::Find("PopupScore(Clone)")) != nullptr; }, 60));
  auto* text = popup->GetComponentInChildren<engine::canvas::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "10");
  // Close to a square of the board, and gone shortly after.
  const Vector3 at = popup->transform()->position();
  const Vector2 origin = board->GetPosition();
  EXPECT_NEAR(at.x - origin.x, std::round(at.x - origin.x), 1e-3);
  EXPECT_TRUE(RunUntil(
      app,
      [&] {
        return engine::GameObject::Find("PopupScore(Clone)") == nullptr ||
               lm->gameStatus() != GameState::Playing;
      },
      600));
}

// The store's port, noting the boosts spent.
class NotedStore : public ILevelStore {
 public:
  std::vector<BoostType> spent;
  void SpendBoost(BoostType type) override { spent.push_back(type); }
};

TEST(LevelScene, TheBoosterBarArmsABombAndTheNextTouchBlastsThatItem) {
  engine::App app(Seeded(4));
  engine::io::Prefs::Current().SetInt("Bomb", 2);
  LevelScene scene = BuildLevelScene(true);
  app.StepFrames(1);
  LevelManager* lm = scene.manager;
  auto store = std::make_shared<NotedStore>();
  lm->store = store;
  auto* hud = scene.camera->GetComponent<LevelHud>();
  ASSERT_NE(hud, nullptr);
  ASSERT_EQ(hud->boosts.size(), 5u);
  EXPECT_EQ(lm->InGameBoosts.size(), 5u);
  ASSERT_TRUE(StartLevel(*lm, 7));
  ASSERT_TRUE(ReachPlaying(app, lm, 3000));
  app.StepFrames(1);
  auto* bar = dynamic_cast<engine::ui::GComponent*>(hud->view()->GetChild("Boosters"));
  ASSERT_NE(bar, nullptr);
  auto shown = [&](const std::string& path) {
    engine::ui::GObject* o = bar->GetChildByPath(path);
    return o && o->visible;
  };
  // A moves level: the extra moves button, not the extra time one; the count from the saved boosts.
  EXPECT_TRUE(shown("ExtraMoves"));
  EXPECT_FALSE(shown("ExtraTime"));
  EXPECT_EQ(bar->GetChildByPath("Bomb/count")->text(), "2");
  EXPECT_TRUE(shown("FreeMove/plus"));  // none saved: the shop's plus

  ASSERT_TRUE(engine::ui::UIHarness::TapOn(bar->GetChild("Bomb")));
  app.StepFrames(1);
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::Bomb);
  EXPECT_TRUE(shown("Bomb/check"));
  EXPECT_TRUE(shown("ExplodeArea/Lock"));
  EXPECT_FALSE(shown("Bomb/Lock"));

  auto* board = dynamic_cast<FieldBoard*>(lm->field());
  ASSERT_NE(board, nullptr);
  const int sq = board->core().Index(3, 3);
  const Board::Item* before = board->core().ItemOn(sq);
  ASSERT_NE(before, nullptr);
  const uint32_t id = before->id;
  const int score = lm->Score;
  lm->Touch(board->SquarePosition(sq));
  lm->Release();
  EXPECT_NE(engine::GameObject::Find("simple_explosion(Clone)"), nullptr);
  EXPECT_EQ(lm->ActivatedBoostType(), BoostType::None);
  ASSERT_EQ(store->spent, std::vector<BoostType>{BoostType::Bomb});
  // The blast goes off when its effect ends: the item leaves with its score and the board settles.
  ASSERT_TRUE(RunUntil(
      app,
      [&] {
        const Board::Item* now = board->core().ItemOn(sq);
        return engine::GameObject::Find("simple_explosion(Clone)") == nullptr && board->IsSettled() &&
               !lm->DragBlocked() && now && now->id != id;
      },
      600));
  EXPECT_GT(lm->Score, score);
  EXPECT_FALSE(shown("ExplodeArea/Lock"));
  EXPECT_FALSE(shown("Bomb/check"));
}

TEST(LevelBot, ASeedPlaysTheSameLevelTheSameWay) {
  // The final board of three seeds on level 1, played through the whole level and its tutorial
  // (decision 24).
  struct Case {
    uint64_t seed;
    uint64_t hash;
  } cases[] = {{1, 0x211a194f0f7ff08dull}, {2, 0x4e5ebedbc41ea03dull}, {3, 0x63dee9525094ac28ull}};
  for (const Case& c : cases) {
    LevelBotResult first, again;
    for (LevelBotResult* r : {&first, &again}) {
      engine::App app(Seeded(c.seed));
      LevelBotOptions o;
      o.level = 1;
      o.seed = c.seed;
      // The game's win sequence: the result comes once the moves left have gone off.
      o.setUp = [](LevelScene& s) { s.manager->flow = std::make_shared<WinFlow>(s.manager->flow); };
      *r = PlayLevelBot(o);
    }
    ASSERT_TRUE(first.decided) << c.seed << ": " << first.summary;
    EXPECT_EQ(first.line, again.line) << c.seed;
    EXPECT_EQ(first.summary, again.summary) << c.seed;
    EXPECT_GT(first.moves, 0);
    EXPECT_EQ(first.boardHash, c.hash) << c.seed << ": " << first.summary << " / " << first.line;
  }
}

TEST(LevelBot, ACappedRunGivesNoResult) {
  engine::App app;
  LevelBotOptions o;
  o.frameCap = 30;
  LevelBotResult r = PlayLevelBot(o);
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.decided);
  EXPECT_EQ(r.line, "no result");
  EXPECT_EQ(r.frames, 30);
}

}  // namespace
}  // namespace board_test
