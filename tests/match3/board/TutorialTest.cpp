// The level tutorial: its kinds, shown once, ended by the first touch, the single tutorial after it and
// level 5's colour guide.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "match3/BoardFixture.h"
#include "match3/board/BoardText.h"
#include "match3/board/DesignData.h"
#include "match3/board/Tutorial.h"
#include "match3/services/LevelEvents.h"

namespace m3test {
namespace {

using Fernlace::Scripts::Core::FieldBoard;
using Fernlace::Scripts::Core::KindOfTutorial;
using Fernlace::Scripts::Core::LevelEvents;
using Fernlace::Scripts::Core::TutorialManager;
namespace B = Fernlace::Scripts::Core::Board;

// The cases run one step past both ends: 0 and 7 give a kind marked none, with no item and an
// empty text, while 1 to 6 give real ones. A kind can be real and still have no item, as 1, 5 and
// 6 show, so none and item are checked apart.
TEST(Tutorial, EachNumberNamesItsKindAndTexts) {
  struct Case {
    int n;
    bool none;
    ItemsTypes item;
    const char* text;
  } cases[] = {
      {0, true, ItemsTypes::NONE, ""},
      {1, false, ItemsTypes::NONE, "Drag the fruit to line it up"},
      {2, false, ItemsTypes::HORIZONTAL_STRIPED, "Four fruit composite lines will make up the ray prop"},
      {3, false, ItemsTypes::PACKAGE, "This combination will become a bomb prop"},
      {4, false, ItemsTypes::MULTICOLOR,
       "Combine five fruits of the same color to make an all-purpose rainbow"},
      {5, false, ItemsTypes::NONE, "Time bomb should be destroyed before the counter reaches 0"},
      {6, false, ItemsTypes::NONE, "Unlock the box to save your friend."},
      {7, true, ItemsTypes::NONE, ""}};
  for (const Case& c : cases) {
    auto k = KindOfTutorial(c.n);
    EXPECT_EQ(k.none, c.none) << c.n;
    EXPECT_EQ(k.item, c.item) << c.n;
    EXPECT_EQ(k.mainText, c.text) << c.n;
  }
  EXPECT_TRUE(KindOfTutorial(6).animalBox);
  EXPECT_EQ(KindOfTutorial(3).singleText, "Drag and drop items can also be used");
}

class TutorialTest : public BoardFixture {
 protected:
  // Builds a board from the text in items and hooks a tutorial to it. The 3x3 level only carries
  // selectedTutorial; the squares come from the parsed text, so a test can lay out the exact move
  // it needs. Calling it again replaces the fixture's board and level data.
  TutorialManager* Make(const std::string& items, int selected, int levelNum = 1) {
    auto level = FromGrid(". . .\n. . .\n. . .\n");
    level->selectedTutorial = selected;
    lm->levelData = level;
    lm->currentLevel = levelNum;
    B::BoardLayout layout;
    std::string error;
    EXPECT_TRUE(B::ParseBoardText(items, "", "", layout, error)) << error;
    // The layouts in these tests use six colour letters: r, g, b, y, o and p.
    layout.colorLimit = 6;
    auto* obj = engine::GameObject::Create("Field");
    board = obj->AddComponent<FieldBoard>();
    board->Build(layout, B::DesignData::Shipped(KV_RESOURCES_DIR), logic, B::Match3Core::Fill::Exact);
    auto* t = engine::GameObject::Create("Tutorial")->AddComponent<TutorialManager>();
    // The board is set before the events are hooked, so no handler runs without one.
    t->field = board;
    t->AddEvent();
    return t;
  }
  // A fixed seed, so that what the board draws from it is the same on each run.
  engine::Random logic{5};
  FieldBoard* board = nullptr;
};

TEST_F(TutorialTest, ShownOnceAndTheFirstTouchEndsIt) {
  auto* t = Make("r r g b\ny o r p\nb g y o\np y o g", 1);
  // The tests start a tutorial through the game state, as the level does, rather than by calling
  // the check.
  lm->SetGameStatus(GameState::Tutorial);  // raises the wait for the tutorial
  EXPECT_TRUE(t->tutorialShown);
  EXPECT_EQ(t->text, "Drag the fruit to line it up");
  // The three reds of the predicted match: two lie in the top row and the third moves up beside
  // them.
  EXPECT_EQ(t->items.size(), 3u);
  EXPECT_EQ(lm->gameStatus(), GameState::Tutorial);
  LevelEvents::Get().OnStartPlay.Raise();  // the first touch
  EXPECT_FALSE(t->tutorialShown);
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  // Unhooked: another touch or wait leaves the state and shows nothing again.
  lm->SetGameStatus(GameState::Tutorial);
  // The state was set back to Tutorial by hand; had the handler still been hooked, this touch
  // would have turned it to Playing.
  LevelEvents::Get().OnStartPlay.Raise();
  EXPECT_EQ(lm->gameStatus(), GameState::Tutorial);
  EXPECT_FALSE(t->tutorialShown);
}

TEST_F(TutorialTest, ALevelWithoutATutorialPlaysAtOnce) {
  Make("r r g b\ny o r p\nb g y o\np y o g", 0);
  // Selected tutorial 0 has nothing to show, so the wait is answered by going straight to Playing.
  lm->SetGameStatus(GameState::Tutorial);
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
}

TEST_F(TutorialTest, TheSingleTutorialFollowsASecondLaterAndTheNextTouchEndsIt) {
  // A striped item stands at (3,3); a row of four can be made by the swap at the top.
  auto* t = Make("r r g r p\ny o r p b\nb g y o g\np y o gH r\ny b p g o", 2);
  lm->SetGameStatus(GameState::Tutorial);
  ASSERT_TRUE(t->tutorialShown) << "the board predicts no striped item";
  LevelEvents::Get().OnStartPlay.Raise();
  // At 60 frames a second this is half a second, still too early. The 35 frames below bring it to
  // 65, just past the second.
  Advance(30);
  EXPECT_FALSE(t->singleShown);
  Advance(35);
  EXPECT_TRUE(t->singleShown);
  // The single tutorial points at the striped item already on the board, not at the squares of the
  // move shown before it.
  EXPECT_EQ(t->singleItems, (std::vector<int>{board->core().Index(3, 3)}));
  EXPECT_EQ(lm->gameStatus(), GameState::Tutorial);
  t->DisableSingleTutorial();
  EXPECT_FALSE(t->singleShown);
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
}

// Index takes the column first, then the row. The package at (1,1) therefore has (2,1) as its
// neighbour, and column 3, the last of this four-wide board, has none and gives -1.
TEST_F(TutorialTest, APackagesNeighbourIsTheSquareToItsRight) {
  auto* t = Make("r g b y\ny rP o p\nb g y o", 3);
  EXPECT_EQ(t->selectAroundItem(board->core().Index(1, 1)), board->core().Index(2, 1));
  EXPECT_EQ(t->selectAroundItem(board->core().Index(3, 1)), -1);  // the edge
}

TEST_F(TutorialTest, LevelFivesColourGuidePointsAtAMulticolour) {
  // No tutorial is selected here; the level number 5 alone brings the guide. The wait is raised
  // directly, without a change of state.
  auto* t = Make("r g b y\ny * o p\nb g y o", 0, 5);
  LevelEvents::Get().OnWaitForTutorial.Raise();
  EXPECT_TRUE(t->singleShown);
  EXPECT_EQ(t->singleItems, (std::vector<int>{board->core().Index(1, 1)}));
  EXPECT_EQ(t->singleText, "Double click the item to use");
  // The same layout with a plain b where the multicolour stood: with nothing to point at, no guide
  // may show.
  auto* u = Make("r g b y\ny b o p\nb g y o", 0, 5);
  LevelEvents::Get().OnWaitForTutorial.Raise();
  EXPECT_FALSE(u->singleShown);
}

TEST_F(TutorialTest, ATutorialShownAfterAnEarlyTouchIsEndedByTheNextTouch) {
  // The check finds the move while the sub-level changes, so it waits for a move; a touch comes first.
  auto* t = Make("r r g b\ny o r p\nb g y o\np y o g", 1);
  lm->SetGameStatus(GameState::ChangeSubLevel);
  // The check is called by hand in a state where it must not show anything yet.
  t->Check();
  EXPECT_FALSE(t->tutorialShown);
  LevelEvents::Get().OnStartPlay.Raise();
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
  // The early touch must not have used up the tutorial: the end of a turn still brings it and puts
  // the state back to Tutorial.
  LevelEvents::Get().OnTurnEnd.Raise();  // after the move it shows
  ASSERT_TRUE(t->tutorialShown);
  EXPECT_EQ(lm->gameStatus(), GameState::Tutorial);
  EXPECT_TRUE(t->tutorialObject()->activeSelf());
  // The red in column 2 of row 1 goes up to row 0, which turns r r g into r r r. The move's first
  // square is the item to drag, its second the goal.
  EXPECT_EQ(t->move, (B::Move{board->core().Index(2, 1), board->core().Index(2, 0)}));  // the red up
  LevelEvents::Get().OnStartPlay.Raise();
  EXPECT_FALSE(t->tutorialShown);
  EXPECT_FALSE(t->tutorialObject()->activeSelf());
  EXPECT_EQ(lm->gameStatus(), GameState::Playing);
}

TEST_F(TutorialTest, WhileShownOnlyTheMovesItemIsTouchableAndTheItemsStandAboveTheDimming) {
  auto* t = Make("r r g b\ny o r p\nb g y o\np y o g", 1);
  lm->SetGameStatus(GameState::Tutorial);
  ASSERT_TRUE(t->tutorialShown);
  EXPECT_TRUE(lm->tutorialTime);
  // Sixteen squares, the whole 4x4 board, so items outside the combination are checked too.
  for (int sq = 0; sq < 16; ++sq) {
    // Item objects are found by the id of the item on a square, not by the square itself.
    auto* item = board->ItemObject(board->core().ItemOn(sq)->id);
    bool inCombination = std::find(t->items.begin(), t->items.end(), sq) != t->items.end();
    // Lifted and touchable are different sets: the three items of the match are lifted, but only
    // the one that has to be dragged takes a touch.
    EXPECT_EQ(item->tutorialUsableItem(), sq == t->move.a) << sq;
    EXPECT_EQ(item->lifted(), inCombination) << sq;
  }
  LevelEvents::Get().OnStartPlay.Raise();
  // Ending the tutorial must undo both marks on the whole board, or items would stay raised or
  // touchable out of turn.
  for (int sq = 0; sq < 16; ++sq) {
    auto* item = board->ItemObject(board->core().ItemOn(sq)->id);
    EXPECT_FALSE(item->tutorialUsableItem()) << sq;
    EXPECT_FALSE(item->lifted()) << sq;
  }
}

// The hand is drawn 0.82 to the left of and 0.82 above its item, so (2,2) gives (1.18, 2.82). With
// two items it covers the distance in one second: at 0.5 s x is 1.68, at 1 s it is 2.18, and it
// stays there with over set. With one item it does not move and over stays false, even at 5 s.
TEST(Tutorial, TheSingleHandStandsByOneItemOrGoesFromTheFirstToTheSecondAndHolds) {
  using Fernlace::Scripts::Core::HandSingleTutorial;
  std::vector<Vector2> one{{2, 2}}, two{{2, 2}, {3, 2}};
  struct Case {
    const std::vector<Vector2>* positions;
    float t, x, y;
    bool over;
  } cases[] = {{&one, 0, 1.18f, 2.82f, false},   {&one, 5, 1.18f, 2.82f, false},
               {&two, 0, 1.18f, 2.82f, false},   {&two, 0.5f, 1.68f, 2.82f, false},
               {&two, 1.0f, 2.18f, 2.82f, true}, {&two, 3.0f, 2.18f, 2.82f, true}};
  for (const Case& c : cases) {
    bool over = false;
    auto p = HandSingleTutorial::At(*c.positions, c.t, &over);
    EXPECT_NEAR(p.x, c.x, 1e-4) << c.t;
    EXPECT_NEAR(p.y, c.y, 1e-4) << c.t;
    EXPECT_EQ(over, c.over) << c.t;
  }
}

TEST_F(TutorialTest, TheArrowsPulseInHalfSecondStepsAndStartOver) {
  using Fernlace::Scripts::Core::BanDirection;
  auto* obj = engine::GameObject::Create("BanDirection");
  auto* ban = obj->AddComponent<BanDirection>();
  for (bool left : {true, false}) {
    auto* arrow = engine::GameObject::Create(left ? "Left" : "Right");
    arrow->transform()->SetParent(obj->transform(), false);
    // The arrows start mirrored about the middle, so one expected x serves both, with its sign
    // turned for the left one.
    arrow->transform()->SetLocalPosition({left ? -0.82f : 0.82f, 0, 0});
    (left ? ban->Left : ban->Right) = arrow->transform();
  }
  Advance(1);  // starts; the tweens count from the next frame, midway through each step below
  // In the first half second the scale goes from 1 to 0.9 and x from 0.82 to 0.9, so frame 15
  // finds 0.95 and 0.86. Frame 75 finds the same values again, 60 frames later, which shows that
  // the cycle lasts one second.
  struct Case {
    int frames;  // since the start
    float scale, x;
  } cases[] = {{15, 0.95f, 0.86f}, {30, 0.9f, 0.9f}, {45, 0.875f, 0.86f}, {75, 0.95f, 0.86f}};
  int at = 0;
  for (const Case& c : cases) {
    // The frames in the table count from the start, so only the difference to the last case is
    // run.
    Advance(c.frames - at);
    at = c.frames;
    EXPECT_NEAR(ban->Left->localScale().x, c.scale, 0.01f) << c.frames;
    EXPECT_NEAR(ban->Right->localScale().x, c.scale, 0.01f) << c.frames;
    EXPECT_NEAR(ban->Left->localPosition().x, -c.x, 0.01f) << c.frames;
    EXPECT_NEAR(ban->Right->localPosition().x, c.x, 0.01f) << c.frames;
  }
}

TEST(Tutorial, TheHandGoesFromBesideTheTipToItsSwapAtOneUnitASecondAndStartsOver) {
  using Fernlace::Scripts::Core::HandTutorial;
  engine::Vector2 tip{2, -3}, right{1, 0};
  // From (2.5, -3.5) to (3, -3): 0.707 units, so a pass takes 0.707 s.
  struct Case {
    float t, x, y;
  } cases[] = {{0, 2.5f, -3.5f}, {0.3535534f, 2.75f, -3.25f}, {0.7071068f + 0.1767767f, 2.625f, -3.375f}};
  // The last time is one and a quarter passes. A quarter of the way from (2.5, -3.5) to (3, -3) is
  // (2.625, -3.375), which shows that the hand jumps back to its start rather than returning along
  // its path.
  for (const Case& c : cases) {
    auto p = HandTutorial::At(tip, right, c.t);
    EXPECT_NEAR(p.x, c.x, 1e-4) << c.t;
    EXPECT_NEAR(p.y, c.y, 1e-4) << c.t;
  }
}

}  // namespace
}  // namespace m3test
