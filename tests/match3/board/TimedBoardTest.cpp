// The timed object layer against the instant core: for one seed and move list both end with the same
// board, score and moves, and every item object stands on the square the core has it on.
#include <algorithm>
#include <sstream>

#include "BoardSupport.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "match3/board/FieldBoard.h"
#include "match3/board/LevelLayout.h"
#include "match3/board/LevelScene.h"
#include "match3/levels/LevelLoader.h"
#include "match3/services/ObjectPooler.h"

namespace board_test {
namespace {

using Fernlace::Scripts::Core::FieldBoard;
using Fernlace::Scripts::Core::LevelData;
using Fernlace::Scripts::Core::LoadingManager;

// The instant run's record, which the timed board replays. Entry i of both lists belongs to the
// same move, and the lists are shorter than asked for when the board runs out of legal moves.
struct Played {
  std::vector<Move> moves;
  std::vector<uint64_t> hashes;  // after each move's settle
};

// The core and the bot draw from separate streams, so choosing a move never shifts what the core
// draws. Seed 1, for example, gives the bot seed 32. The timed run can then replay the moves with
// the logic seed alone.
Played PlayInstant(const LevelData& level, uint64_t seed, int moves) {
  engine::Random logic(seed), bot(seed * 31 + 1);
  Match3Core core(LayoutFromField(level, level.fields[0]), Design(), logic);
  Played p;
  for (int i = 0; i < moves; ++i) {
    auto legal = core.LegalMoves();
    // With no legal move there is nothing to index, so the game ends here and the lists stay
    // short.
    if (legal.empty()) break;
    Move m = legal[bot.Range(0, static_cast<int>(legal.size()))];
    core.Swap(m);
    core.Settle();
    p.moves.push_back(m);
    p.hashes.push_back(core.StateHash());
  }
  return p;
}

// Frames until the board has nothing left to show; false at the cap.
bool RunUntilSettled(engine::App& app, FieldBoard* board, int cap) {
  // The test comes before the step, so a board that is already settled costs no frame.
  for (int f = 0; f < cap; ++f) {
    if (board->IsSettled()) return true;
    app.StepFrames(1);
  }
  // Asked once more because the board may have settled in the last frame the cap allows.
  return board->IsSettled();
}

// Goes from the core to the view: each item on a square is looked up by its id, and its object
// must stand there and carry that square's index. Call it on a settled board, as moving objects
// stand between squares. A failed ASSERT leaves this helper but not the calling test.
void ExpectViewMatchesCore(FieldBoard* board, const std::string& where) {
  const Match3Core& core = board->core();
  int items = 0;
  for (int sq = 0; sq < core.Cols() * core.Rows(); ++sq) {
    const Item* it = core.ItemOn(sq);
    if (!it) continue;
    ++items;
    auto* obj = board->ItemObject(it->id);
    ASSERT_NE(obj, nullptr) << where << " square " << sq;
    auto at = obj->position();
    auto want = board->SquarePosition(sq);
    EXPECT_NEAR(at.x, want.x, 1e-3) << where << " square " << sq;
    EXPECT_NEAR(at.y, want.y, 1e-3) << where << " square " << sq;
    EXPECT_EQ(obj->squareIndex, sq) << where;
  }
  // The loop finds missing or misplaced objects; comparing the counts also finds objects left over
  // for items the core no longer has.
  EXPECT_EQ(static_cast<int>(board->GetItems().size()), items) << where;
}

// Three levels with fifty seeds each, up to four moves a game. Hashes are compared after each
// move, so a failure names the move where the two runs part.
TEST(TimedBoard, TimedAndInstantEndWithTheSameBoard) {
  engine::App app;
  for (int levelNum : {1, 2, 3}) {
    auto level = LoadingManager::LoadlLevel(levelNum);
    ASSERT_TRUE(level) << levelNum;
    for (uint64_t seed = 1; seed <= 50; ++seed) {
      Played instant = PlayInstant(*level, seed, 4);
      // The same seed as the logic stream in PlayInstant, started afresh; both cores must draw the
      // same values in the same order for the hashes to agree.
      engine::Random logic(seed);
      auto* obj = engine::GameObject::Create("Field");
      auto* board = obj->AddComponent<FieldBoard>();
      board->Build(*level, level->fields[0], Design(), logic);
      std::string where = "level " + std::to_string(levelNum) + " seed " + std::to_string(seed);
      for (size_t i = 0; i < instant.moves.size(); ++i) {
        // The instant core accepted this move as legal, so any other answer means the boards
        // already differ and going on would tell nothing.
        ASSERT_EQ(board->Swap(instant.moves[i]), SwapResult::Accepted) << where;
        ASSERT_TRUE(RunUntilSettled(app, board, 20000)) << where << " move " << i;
        EXPECT_EQ(board->core().StateHash(), instant.hashes[i]) << where << " move " << i;
      }
      ExpectViewMatchesCore(board, where);
      engine::Object::Destroy(obj);
      app.StepFrames(1);
    }
  }
}

// The core answers Refused at once, while the objects still have to travel there and back. The
// test counts the frames of that travel and then checks that objects and core agree again.
TEST(TimedBoard, ARefusedSwapPlaysForthAndBackInTwiceTheSwapTime) {
  engine::App app;
  BoardLayout layout;
  std::string error;
  ASSERT_TRUE(ParseBoardText("r g b y\nb y r g\ng b y r", "", "", layout, error));
  engine::Random logic(3);
  auto* obj = engine::GameObject::Create("Field");
  auto* board = obj->AddComponent<FieldBoard>();
  Fernlace::Scripts::Core::LevelData level;
  level.colorLimit = 5;
  Fernlace::Scripts::Core::FieldData field;
  field.maxCols = 4;
  field.maxRows = 3;
  field.levelSquares.assign(12, {});
  for (int i = 0; i < 12; ++i) {
    auto& c = field.levelSquares[i];
    Fernlace::Scripts::Core::SquareTypeLayer plain;
    plain.squareType = Fernlace::Scripts::Core::SquareTypes::EmptySquare;
    c.blocks = {plain};
    c.enterSquare = i < 4;
    // The parsed text serves as a source of colours here; the field itself is put together cell by
    // cell and goes through the Build that takes a level and a field.
    const CellLayout& src = layout.cells[i];
    c.item = Fernlace::Scripts::Core::ItemForEditor{};
    c.item->Color = src.color;
    c.item->Texture = "placed";
  }
  board->Build(level, field, Design(), logic);
  std::string before = board->core().ItemsText();
  ASSERT_EQ(board->Swap({0, 1}), SwapResult::Refused);
  int frames = 0;
  // The cap keeps a board that never settles from hanging the test; the upper bound below then
  // fails.
  while (!board->IsSettled() && frames < 100) {
    app.StepFrames(1);
    ++frames;
  }
  // 0.1 s forth and 0.1 s back at 60 frames a second.
  EXPECT_GE(frames, 11);
  // 0.2 s at 60 frames a second is 12 frames. The bounds allow one less and two more for where the
  // steps fall.
  EXPECT_LE(frames, 14);
  EXPECT_EQ(board->core().ItemsText(), before);
  ExpectViewMatchesCore(board, "refused");
}

// Two striped items are accepted without a match, so this starts the combined effect directly. The
// cap of 600 frames is ten seconds at 60 frames a second.
TEST(TimedBoard, TwoBonusItemsSwappedSettleWithinAFrameCap) {
  engine::App app;
  Fernlace::Scripts::Core::LevelData level;
  level.colorLimit = 5;
  Fernlace::Scripts::Core::FieldData field;
  const char* tokens[] = {"rH", "gV", "b", "y", "b", "y", "r", "g", "g", "b", "y", "r"};
  field.maxCols = 4;
  field.maxRows = 3;
  field.levelSquares.assign(12, {});
  for (int i = 0; i < 12; ++i) {
    auto& c = field.levelSquares[i];
    Fernlace::Scripts::Core::SquareTypeLayer plain;
    plain.squareType = Fernlace::Scripts::Core::SquareTypes::EmptySquare;
    c.blocks = {plain};
    c.enterSquare = i < 4;
    c.item = Fernlace::Scripts::Core::ItemForEditor{};
    // The position in the string is the colour number: r is 0, g is 1, b is 2, y is 3.
    c.item->Color = std::string("rgbypo").find(tokens[i][0]);
    // A one-letter token such as "b" has its terminating zero at index 1, so reading it is valid
    // and gives NONE.
    c.item->ItemType = tokens[i][1] == 'H'   ? ItemsTypes::HORIZONTAL_STRIPED
                       : tokens[i][1] == 'V' ? ItemsTypes::VERTICAL_STRIPED
                                             : ItemsTypes::NONE;
  }
  engine::Random logic(5);
  auto* obj = engine::GameObject::Create("Field");
  auto* board = obj->AddComponent<FieldBoard>();
  board->Build(level, field, Design(), logic);
  ASSERT_EQ(board->Swap({0, 1}), SwapResult::Accepted);
  EXPECT_TRUE(RunUntilSettled(app, board, 600));
  EXPECT_FALSE(board->core().Busy());
  EXPECT_FALSE(board->core().DragBlocked());
  EXPECT_EQ(board->core().MoveID(), 1);
  ExpectViewMatchesCore(board, "two bonus items");
}

}  // namespace
}  // namespace board_test

namespace board_test {
namespace {

// Counted items fly 0.5 s to the panel; the level's counter goes down as each lands, and the targets
// are reached only when the last one has landed.
TEST(TimedBoard, TargetsAreMetWhenTheLastCountedItemLands) {
  engine::App app;
  auto level = LoadingManager::LoadForPlay(2, true);
  ASSERT_TRUE(level);
  // The test relies on what level 2 ships with; if its first target is not the green items, it
  // stops here rather than failing later for an unclear reason.
  ASSERT_EQ(level->TargetCounters[0].GetTargetName(), "CollectItems");
  ASSERT_EQ(level->TargetCounters[0].extraObject, "Item_green");
  // One target is kept, so that reaching it is the whole condition. Its count of 3 equals the
  // single match made below.
  level->TargetCounters.resize(1);
  level->TargetCounters[0].count = 3;
  BoardLayout layout;
  std::string error;
  ASSERT_TRUE(ParseBoardText("g g r g\nb y b y\nr b y r", "", "", layout, error));
  engine::Random logic(4);
  auto* obj = engine::GameObject::Create("Field");
  auto* board = obj->AddComponent<FieldBoard>();
  board->Build(layout, Design(), logic, Match3Core::Fill::Exact);
  // Targets and callbacks are attached before the swap, so that the first landing is already
  // counted and reported.
  board->BindTargets(level);
  std::vector<int> landed;
  // The callback stores the loop's frame, which counts from 0, and -1 means it has not come. A
  // swap of 6 frames and a flight of 30 end in the 36th frame, stored as 35, which is the bound
  // checked below.
  int reachedAt = -1, frame = 0;
  board->onTargetLanded = [&](int i, int remaining) {
    EXPECT_EQ(i, 0);
    landed.push_back(remaining);
  };
  board->onTargetsReached = [&] { reachedAt = frame; };
  // The top row g g r g becomes g g g r, which clears exactly the three greens wanted.
  ASSERT_EQ(board->Swap({2, 3}), SwapResult::Accepted);
  for (; frame < 600 && !board->IsSettled(); ++frame) {
    app.StepFrames(1);
    // Checked after the step: as long as the callback has not come, the board must not claim the
    // targets either, even with items already in flight.
    if (reachedAt < 0) {
      EXPECT_FALSE(board->TargetsReached()) << frame;
    }
  }
  // Each landing reports what is left after it, so a count of 3 gives 2, 1, 0, with no extra call
  // once zero is reached.
  EXPECT_EQ(landed, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(level->TargetCounters[0].count, 0);
  ASSERT_GE(reachedAt, 0);
  // The swap (0.1 s), then the fly's 0.5 s.
  EXPECT_GE(reachedAt, 6 + 29);
  EXPECT_TRUE(board->TargetsReached());
}

TEST(TimedBoard, AStarTargetIsMetWhenTheScoreReachesIt) {
  engine::App app;
  auto level = LoadingManager::LoadForPlay(1, true);
  ASSERT_TRUE(level);
  ASSERT_TRUE(level->TargetCounters[0].IsTargetStars());
  level->TargetCounters.resize(1);
  level->TargetCounters[0].count = 30;  // one match of three
  BoardLayout layout;
  std::string error;
  ASSERT_TRUE(ParseBoardText("g g r g\nb y b y\nr b y r", "", "", layout, error));
  engine::Random logic(4);
  auto* board = engine::GameObject::Create("Field")->AddComponent<FieldBoard>();
  board->Build(layout, Design(), logic, Match3Core::Fill::Exact);
  board->BindTargets(level);
  // Shows that the target is open before the swap; otherwise the last check could pass without any
  // score.
  EXPECT_FALSE(level->IsTotalTargetReached());
  ASSERT_EQ(board->Swap({2, 3}), SwapResult::Accepted);
  ASSERT_TRUE(RunUntilSettled(app, board, 600));
  ASSERT_GE(board->core().Score(), 30);
  // The score may go past 30 if the refill matches, yet the remaining count must stop at 0.
  EXPECT_EQ(level->TargetCounters[0].count, 0);
  EXPECT_TRUE(level->IsTotalTargetReached());
}

// A field from text: per cell "." a square falling down, "^" one falling up, "#" a hole; "E" after the
// mark makes it an enter square.
Fernlace::Scripts::Core::FieldData FieldFromRows(const std::vector<std::string>& rows) {
  Fernlace::Scripts::Core::FieldData field;
  field.maxRows = static_cast<int>(rows.size());
  std::vector<std::vector<std::string>> cells;
  for (const auto& r : rows) {
    // Tokens are split at white space, so the extra blanks in the callers' rows just line up the
    // columns.
    std::istringstream in(r);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    cells.push_back(tokens);
  }
  // The width comes from the first row. There must be at least one row, and all rows need the same
  // number of tokens, since the squares are stored row after row and found by position.
  field.maxCols = static_cast<int>(cells[0].size());
  field.levelSquares.clear();
  for (const auto& row : cells)
    for (const auto& t : row) {
      Fernlace::Scripts::Core::SquareBlocks c;
      // A hole keeps its list of blocks empty; that is what sets it apart from a plain square.
      if (t[0] != '#') {
        Fernlace::Scripts::Core::SquareTypeLayer plain;
        plain.squareType = Fernlace::Scripts::Core::SquareTypes::EmptySquare;
        c.blocks = {plain};
      }
      // Falling up is direction (0, 1); a "." keeps the default direction.
      if (t[0] == '^') c.direction = {0, 1};
      c.enterSquare = t.size() > 1 && t[1] == 'E';
      field.levelSquares.push_back(c);
    }
  return field;
}

TEST(TimedBoard, TheIdleHintWigglesChainByChainTallestFirst) {
  engine::App app;
  Fernlace::Scripts::Core::LevelData level;
  level.colorLimit = 5;
  // Column 0 is the short chain but holds the first item; columns 1 and 2 tie, in item order.
  auto field = FieldFromRows({".E ^  .E", ".  ^  . ", "#  ^E . "});
  engine::Random logic(4);
  auto* obj = engine::GameObject::Create("Field");
  auto* board = obj->AddComponent<FieldBoard>();
  board->Build(level, field, Design(), logic);
  // The field mixes directions and has a hole, so the layout is checked before the groups are read
  // from it.
  ASSERT_TRUE(board->core().Valid()) << board->core().Error();
  EXPECT_TRUE(board->HasSeveralDirections());
  auto groups = board->IdleHintGroups();
  ASSERT_EQ(groups.size(), 3u);
  std::vector<int> columns;
  // A group is a list of items; the square index of its first item gives the column it stands in.
  for (const auto& g : groups) columns.push_back(board->core().SquareAt(g.front()->squareIndex).col);
  EXPECT_EQ(columns, (std::vector<int>{1, 2, 0}));
  // Column 0 has a hole at the bottom, which leaves two items in its chain against three in the
  // others.
  EXPECT_EQ(groups[2].size(), 2u);

  // The counterpart: a board whose squares all fall down must not report several directions.
  auto* plain = engine::GameObject::Create("Plain")->AddComponent<FieldBoard>();
  plain->Build(level, FieldFromRows({".E .E", ".  . "}), Design(), logic);
  EXPECT_FALSE(plain->HasSeveralDirections());
}

TEST(TimedBoard, AWiggleGoesOutTowardsTheFallAndEndsWhereItBegan) {
  engine::App app;
  Fernlace::Scripts::Core::LevelData level;
  level.colorLimit = 5;
  engine::Random logic(4);
  auto* obj = engine::GameObject::Create("Field");
  auto* board = obj->AddComponent<FieldBoard>();
  // The left column falls down from its enter square at the top, the right one falls up from its
  // enter square at the bottom, so one board covers both signs.
  board->Build(level, FieldFromRows({".E ^ ", ".  ^E"}), Design(), logic);
  for (int col : {0, 1}) {
    auto* item = dynamic_cast<Fernlace::Scripts::Core::Item*>(board->GetSquare(col, 0, false)->item());
    ASSERT_NE(item, nullptr);
    auto start = item->position();
    int calls = 0;
    // The callback is expected within the first six frames, while the item is still away from its
    // start. The counter is captured by reference and lives until the end of this loop pass.
    item->DirectionAnimation([&calls] { ++calls; });
    app.StepFrames(6);  // 0.1 s: five fixed steps
    // Down the screen for a downward fall, up for an upward one.
    float dy = item->position().y - start.y;
    EXPECT_TRUE(col == 0 ? dy < -0.01f : dy > 0.01f) << col << " " << dy;
    EXPECT_GT(calls, 0);
    // One more second lets the wiggle run out. The item must then be back at its start to within
    // float rounding, or repeated hints would slowly shift it.
    app.StepFrames(60);
    EXPECT_FLOAT_EQ(item->position().x, start.x);
    EXPECT_FLOAT_EQ(item->position().y, start.y);
  }
}

TEST(TimedBoard, AnIdleItemSquashesWithinAFiftiethOfItsScale) {
  engine::App app;
  Fernlace::Scripts::Core::LevelData level;
  level.colorLimit = 5;
  engine::Random logic(4);
  auto* board = engine::GameObject::Create("Field")->AddComponent<FieldBoard>();
  board->Build(level, FieldFromRows({".E .E", ".  . "}), Design(), logic);
  auto* item = dynamic_cast<Fernlace::Scripts::Core::Item*>(board->GetSquare(0, 1, false)->item());
  ASSERT_NE(item, nullptr);
  engine::Transform* body = item->itemAnimTransform();
  // The squash belongs to a separate body transform. If it were the item's own, the scaling would
  // act on the object that the board places on its square.
  ASSERT_NE(body, item->transform());
  float lowest = 1;
  // Ten seconds are sampled frame by frame, so the limits hold throughout the motion and not just
  // at its ends.
  for (int f = 0; f < 600; ++f) {
    app.StepFrames(1);
    auto s = body->localScale();
    ASSERT_GE(s.x, 0.95f - 1e-5f);
    ASSERT_LE(s.x, 1.0f + 1e-5f);
    // What the width loses the height gains: at 0.97 wide the item is 1.03 high.
    EXPECT_NEAR(s.x + s.y, 2.0f, 1e-4f);
    lowest = std::min(lowest, s.x);
  }
  EXPECT_LT(lowest, 0.999f);  // it moved
}

}  // namespace
}  // namespace board_test

namespace board_test {
namespace {

// A level with a marmalade from the start: 30 bot moves give the same board in two runs, also when
// the second creates unrelated objects and draws from the cosmetic stream between moves.
TEST(TimedBoard, AMarmaladeLevelReplaysWhateverElseIsCreated) {
  engine::App app;
  auto level = LoadingManager::LoadlLevel(3);
  ASSERT_TRUE(level);
  level->enableMarmalade = true;
  // Each run seeds its three streams anew: logic for the board, picks for the moves, cosmetic for
  // the noise. The runs can agree only if the noise reaches neither the board's draws nor the list
  // of legal moves.
  auto run = [&](bool noise) {
    engine::Random logic(11), picks(12), cosmetic(13);
    auto* obj = engine::GameObject::Create("Field");
    auto* board = obj->AddComponent<FieldBoard>();
    board->Build(*level, level->fields[0], Design(), logic);
    std::vector<uint64_t> hashes;
    for (int i = 0; i < 30; ++i) {
      auto legal = board->core().LegalMoves();
      if (legal.empty()) break;
      EXPECT_EQ(board->Swap(legal[picks.Range(0, static_cast<int>(legal.size()))]), SwapResult::Accepted);
      if (noise)
        for (int k = 0; k < 5; ++k) {
          // These boards are never built and stay alive for the rest of the run, five more after
          // each move, so later moves are played with many foreign objects around.
          engine::GameObject::Create("unrelated")->AddComponent<FieldBoard>();
          cosmetic.Range(0, 100);
        }
      EXPECT_TRUE(RunUntilSettled(app, board, 20000)) << i;
      hashes.push_back(board->core().StateHash());
    }
    engine::Object::Destroy(obj);
    app.StepFrames(1);
    return hashes;
  };
  auto a = run(false);
  auto b = run(true);
  // Without this, two runs that both stopped early would still compare equal.
  EXPECT_EQ(a.size(), 30u);
  EXPECT_EQ(a, b);
}

TEST(TimedBoard, ABombGainsTurnsThroughTheBoardAndGoesOffAfterItsShake) {
  engine::App app;
  BoardLayout layout;
  std::string error;
  ASSERT_TRUE(ParseBoardText("r g b\ng b r\nb r pT", "", "", layout, error)) << error;
  // The timer belongs to the layout and has to be set before Build, which makes the bomb from it.
  layout.bombTimer = 1;
  engine::Random logic(5);
  auto* board = engine::GameObject::Create("Field")->AddComponent<FieldBoard>();
  board->Build(layout, Design(), logic, Match3Core::Fill::Exact);
  Fernlace::Scripts::Core::IItem* bomb = nullptr;
  // An item without a timer gives null, so the bomb is the one item that passes.
  for (auto* item : board->GetItems())
    if (item->bombTimer()) bomb = item;
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(*bomb->bombTimer(), 1);
  static_cast<Fernlace::Scripts::Core::IFieldBoard*>(board)->AddBombTurns(5);
  // 1 turn and 5 more make 6, both in the view's item here and in the core's item on square 8, the
  // bottom right of the 3 by 3 board.
  EXPECT_EQ(*bomb->bombTimer(), 6);
  EXPECT_EQ(board->core().ItemOn(8)->timer, 6);

  auto* item = dynamic_cast<Fernlace::Scripts::Core::Item*>(bomb);
  // The scale is read before the animation starts, because the growth to 1.3 is measured against
  // it.
  const float scale = item->itemAnimTransform()->localScale().x;
  int done = 0;
  bomb->ExlodeAnimation(false, [&] { ++done; });
  // Its way to the origin is sqrt(8) units: 0.28 s of growth, then the 1 s shake.
  app.StepFrames(30);
  EXPECT_NEAR(item->itemAnimTransform()->localScale().x, 1.3f * scale, 1e-3);
  app.StepFrames(30);
  // Growth and shake take 1.28 s, about 77 frames. At frame 60 the bomb must still be whole; by
  // frame 90 it must have gone off.
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(item->exploded);
  app.StepFrames(30);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(item->exploded);
  auto at = item->itemAnimTransform()->position();
  // The body ends on the bomb's own square: column 2 and row 2 are x 2 and y -2, since rows go
  // down.
  EXPECT_NEAR(at.x, 2, 1e-4);
  EXPECT_NEAR(at.y, -2, 1e-4);
  // Another second passes to show that the callback does not come a second time.
  app.StepFrames(60);
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace board_test

namespace board_test {
namespace {

// What the frame draws, as the main camera sees the scene: picture names, and "text N" per label.
std::vector<std::string> Drawn() {
  engine::render::DrawList list;
  engine::render::Renderer::Get().Build(list);
  std::vector<std::string> out;
  for (const auto& c : list.commands) {
    // One command can add both its picture name and its labels. Repeats are kept, as the tests
    // count how often something is drawn.
    if (!c.name.empty()) out.push_back(c.name);
    for (const auto& r : c.runs) out.push_back("text " + r.text);
  }
  return out;
}

template <typename F>
bool RunUntil(engine::App& app, F done, int cap) {
  // The condition is asked before each step and once more at the end, so it should have no side
  // effects.
  for (int f = 0; f < cap && !done(); ++f) app.StepFrames(1);
  return done();
}

// Whole strings are compared, so "text 1" does not count a label reading 10.
int CountOf(const std::vector<std::string>& drawn, const std::string& what) {
  return static_cast<int>(std::count(drawn.begin(), drawn.end(), what));
}

void AddCamera() {
  auto* cam = engine::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  // The middle of a board of 4 columns and 3 rows with squares one unit apart: x runs from 0 to 3,
  // y from 0 to -2.
  cam->transform()->SetPosition({1.5f, -1, -10});
  cam->AddComponent<engine::render::Camera>();
}

// The bomb's number is the core's count of turns left, through turn ends and added turns; when the bomb
// goes off the number goes, and its wave shows at the origin, grows, and goes before the callback.
TEST(TimedBoard, ABombShowsTheCoresTurnsLeftAndItsWaveWhenItGoesOff) {
  engine::App app;
  AddCamera();
  auto* templates = engine::GameObject::Create("templates");
  // The templates hang under an inactive object, so they are not drawn themselves and do not
  // disturb the counts below.
  templates->SetActive(false);
  auto* pooler =
      engine::GameObject::Create("ObjectPooler")->AddComponent<Fernlace::Scripts::Core::ObjectPooler>();
  for (const char* pool : {"Item", "TimeBomb"}) {
    auto* t = Fernlace::Scripts::Core::MakeItemTemplate(pool, true);
    t->transform()->SetParent(templates->transform(), false);
    pooler->AddItem({t, pool, 4, true});
  }
  app.StepFrames(1);
  BoardLayout layout;
  std::string error;
  // Swapping squares 1 and 5 clears the two top rows; the bomb stays.
  ASSERT_TRUE(ParseBoardText("r g r b\ng r g y\nb y b pT", "", "", layout, error)) << error;
  // Two turns let the bomb outlive the single move played here, which takes it down to 1.
  layout.bombTimer = 2;
  engine::Random logic(5);
  auto* board = engine::GameObject::Create("Field")->AddComponent<FieldBoard>();
  board->Build(layout, Design(), logic, Match3Core::Fill::Exact);
  Fernlace::Scripts::Core::Item* bomb = nullptr;
  for (auto* item : board->GetItems())
    if (item->bombTimer()) bomb = dynamic_cast<Fernlace::Scripts::Core::Item*>(item);
  ASSERT_NE(bomb, nullptr);
  ASSERT_NE(bomb->wave(), nullptr);
  // The id is kept so that the bomb can be found in the core again after the board has settled.
  const uint32_t id = bomb->id;
  app.StepFrames(1);
  EXPECT_EQ(CountOf(Drawn(), "text 2"), 1);

  ASSERT_EQ(board->Swap({1, 5}), SwapResult::Accepted);
  ASSERT_TRUE(RunUntilSettled(app, board, 20000));
  ASSERT_NE(board->core().ItemById(id), nullptr);
  EXPECT_EQ(board->core().ItemById(id)->timer, 1);
  app.StepFrames(1);
  EXPECT_EQ(CountOf(Drawn(), "text 1"), 1);
  static_cast<Fernlace::Scripts::Core::IFieldBoard*>(board)->AddBombTurns(5);
  app.StepFrames(1);
  auto drawn = Drawn();
  EXPECT_EQ(CountOf(drawn, "text 6"), 1);
  // The old number must be gone as well: the label changes its text and no second one appears
  // beside it.
  EXPECT_EQ(CountOf(drawn, "text 1"), 0);
  EXPECT_EQ(CountOf(drawn, "BombWave"), 0);

  int done = 0;
  static_cast<Fernlace::Scripts::Core::IItem*>(bomb)->ExlodeAnimation(false, [&] { ++done; });
  app.StepFrames(1);
  // The number disappears in the first frame of the animation, well before the bomb counts as
  // exploded.
  EXPECT_EQ(CountOf(Drawn(), "text 6"), 0);
  ASSERT_TRUE(RunUntil(
      app, [&] { return bomb->exploded; }, 200));
  engine::Transform* wave = bomb->wave()->transform();
  EXPECT_TRUE(bomb->wave()->activeInHierarchy());
  // The bomb stands in the bottom right corner, so a wave at (0, 0) shows that it starts from the
  // origin and not from the bomb.
  EXPECT_NEAR(wave->position().x, 0, 1e-4);
  EXPECT_NEAR(wave->position().y, 0, 1e-4);
  EXPECT_EQ(CountOf(Drawn(), "BombWave"), 1);
  // Half its time on: 25 a second bigger, 150 a second deeper (a fixed step either way).
  app.StepFrames(30);
  // With five fixed steps in 0.1 s, a step is 0.02 s. The scale is then 13.5 give or take 0.5, and
  // the depth 75 give or take 3.
  const float step = engine::Time::fixedDeltaTime();
  EXPECT_NEAR(wave->localScale().x, 1 + 25 * 0.5f, 25 * step + 1e-3);
  EXPECT_NEAR(wave->position().z, 150 * 0.5f, 150 * step + 1e-3);
  EXPECT_EQ(done, 0);
  // The other half takes about 30 frames; the cap of 40 leaves some room.
  ASSERT_TRUE(RunUntil(
      app, [&] { return done == 1; }, 40));
  EXPECT_FALSE(bomb->wave()->activeSelf());
  EXPECT_EQ(CountOf(Drawn(), "BombWave"), 0);
}

// The box shows a part per layer it still has and its hits left, as the core has them after each hit
// (a horizontal line through its row is one hit).
TEST(TimedBoard, AnAnimalBoxShowsTheLayersAndHealthTheCoreLeavesIt) {
  struct Case {
    int animalHealth;
    const char* layers;
    int parts;          // drawn after the hit
    const char* shown;  // the number drawn after the hit, "" for none
  } cases[] = {
      {9, "2A", 2, "8"},  // a layer goes every third hit
      {2, "2A", 1, "1"},  // a layer a hit
      {1, "A", 0, ""},    // the last layer goes, and the number with it
  };
  for (const Case& c : cases) {
    // A new app for each row, so that nothing from the previous board is drawn or counted.
    engine::App app;
    AddCamera();
    BoardLayout layout;
    std::string error;
    ASSERT_TRUE(ParseBoardText(". rH g b\ng b y r\nb y r g",
                               std::string(c.layers) + " . . .\n. . . .\n. . . .", "", layout, error))
        << error;
    layout.animalHealth = c.animalHealth;
    engine::Random logic(5);
    auto* board = engine::GameObject::Create("Field")->AddComponent<FieldBoard>();
    board->Build(layout, Design(), logic, Match3Core::Fill::Exact);
    // The number of layers is taken from the core, so the picture is compared with the core's
    // state and not with the layer text.
    const int layers = board->core().LayerCount(0);
    app.StepFrames(1);
    auto before = Drawn();
    EXPECT_EQ(CountOf(before, "Blocks/SolidAnimalBlock"), layers) << c.layers;
    EXPECT_EQ(CountOf(before, "text " + std::to_string(c.animalHealth)), 1) << c.layers;

    // Setting off the striped item on square 1 directly needs no swap. Its line runs along the top
    // row and reaches the box on square 0.
    ASSERT_TRUE(board->Detonate(1));
    ASSERT_TRUE(RunUntilSettled(app, board, 20000));
    // One hit takes one health: 9 becomes 8, 2 becomes 1, and 1 becomes 0.
    EXPECT_EQ(board->core().SquareAt(0).health, std::max(0, c.animalHealth - 1));
    app.StepFrames(1);
    auto after = Drawn();
    EXPECT_EQ(CountOf(after, "Blocks/SolidAnimalBlock"), c.parts) << c.animalHealth;
    EXPECT_EQ(CountOf(after, "text " + std::to_string(c.animalHealth)), 0) << c.animalHealth;
    if (*c.shown) {
      EXPECT_EQ(CountOf(after, std::string("text ") + c.shown), 1) << c.animalHealth;
    }
    // The health picture comes and goes with the number: one while hits are left, none once the
    // box is gone.
    EXPECT_EQ(CountOf(after, "AnimalHealth"), *c.shown ? 1 : 0) << c.animalHealth;
  }
}

}  // namespace
}  // namespace board_test
