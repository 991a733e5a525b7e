// The battle page's scene: its handlers on the bus, blocks shown as bodies on the real contact layer,
// contact reports turned into hits and blasts, the run's control zones and the fragment figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "config/BlockInfo.h"
#include "config/PropData.h"
#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/physics/Physics.h"
#include "engine/render/Sprite.h"
#include "hero/battle/BattleLayers.h"
#include "hero/battle/BattleSceneParts.h"
#include "hero/battle/BlockFrag.h"
#include "hero/battle/GamePageScene.h"
#include "hero/battle/TrueBombHurt.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"
#include "tests/hero/battle/BattleSceneFixture.h"
#include "tests/hero/battle/BoardText.h"
#include "tests/hero/battle/TablesFixture.h"

namespace {

using namespace engine;
using Qz::NoticeArgs;
using Qz::NoticeID;
using Qz::NoticeUI;

using battle_test::kFrame;

// A level row of the mode with a goal of 90 and the fruit quotas given.
GameConf GoalRow(int id, int mode, const char* quota) {
  GameConf r = battle_test::LevelRow(id);
  // The 90 is the goal the boards show, as fruits or as seconds depending on the mode; the quota
  // string matters in LIMITEDMODE.
  r.gameMode = mode, r.levelUpScore = 90, r.limitedCondition = quota;
  return r;
}

// Gives each test the built scene, shots of a known power and a log to check. Contacts come from
// stepping the App; changes made directly on the page show in the scene's objects after SyncScene.
class BattleScene : public battle_test::BattleSceneFixture {
 protected:
  // Built after the fixture's App and before SetUp, so it also holds what building the scene logs.
  LogCapture log;

  void SetUp() override {
    // An ASSERT inside BuildScene returns from BuildScene alone; this wrapper makes SetUp stop
    // too, so no test runs on a null scene.
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    // A hero shot's power, as the hero's shots give it.
    scene->shotPower = [](GameObject& g) -> std::optional<int> {
      // No value means the object is not a hero shot; a shot made here has a power of 1, enough
      // for a one-heart block.
      if (!g.CompareTag("Bullet")) return std::nullopt;
      return 1;
    };
  }

  // A hero shot standing on the point, on the shots' layer.
  GameObject* Shot(float x, float y) {
    GameObject* g = GameObject::Create("shot");
    g->SetTag("Bullet");
    g->SetLayer(Qz::kLayerHeroShot);
    g->transform()->SetParent(scene->Part("allBullet"), false);
    g->transform()->SetLocalPosition({x, y, 0});
    auto* b = g->AddComponent<physics::Body>(physics::BodyKind::Dynamic, true);
    b->SetBox({6, 3});
    // Without gravity the shot stays on the point it was given, so it still overlaps the block
    // when the physics step runs.
    b->SetGravityScale(0);
    return g;
  }

  int Count(NoticeID id, std::function<void()> during) {
    int n = 0;
    // Kept in a variable because the same handler has to be given back to be removed; it writes to
    // a local of this function and must not stay on the bus.
    auto counter = Qz::NoticeCall::From([&n](NoticeID, const NoticeArgs&) { ++n; });
    NoticeUI::RegisterNotice(id, counter);
    during();
    NoticeUI::UnRegisterNotice(id, counter);
    return n;
  }
};

TEST_F(BattleScene, ItsHandlersAreRegisteredOnceHoweverOftenThePageIsShown) {
  const auto& handlers = Qz::GamePageScene::Handlers();
  ASSERT_EQ(handlers.size(), 34u);
  EXPECT_EQ(handlers.front().id, NoticeID::HEROCOLL);
  EXPECT_EQ(handlers[21].id, NoticeID::INITGAMEPAGE);
  EXPECT_EQ(handlers.back().id, NoticeID::CHANGECONTROLMODE);
  // Switching the page off and on must not add its handlers a second time, or one contact would be
  // handled twice.
  for (int i = 0; i < 3; ++i) {
    pageObject->SetActive(false);
    pageObject->SetActive(true);
  }
  std::set<NoticeID> ids;
  for (const auto& h : handlers) {
    ids.insert(h.id);
    EXPECT_EQ(NoticeUI::HandlerCount(h.id), 1u) << h.name;
  }
  // As many distinct ids as entries, so no notice has two handlers in the list.
  EXPECT_EQ(ids.size(), 34u);
  EXPECT_FALSE(NoticeUI::HasNotice(NoticeID::AWLBLOCKCOLL));
}

TEST_F(BattleScene, TheLastHandlerBuiltEndsTheRunWithoutAWarning) {
  // ENDGAMEPAGE was the last handler without its work: it now stops the run and logs nothing.
  NoticeUI::Broadcast(NoticeID::INITGAMEPAGE, {1001});
  page().StartByTouch();
  for (int i = 0; i < 3; ++i) NoticeUI::Broadcast(NoticeID::ENDGAMEPAGE, {});
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_FALSE(page().isPageRunning);
  EXPECT_EQ(page().hero.position().x, 1000);
}

TEST_F(BattleScene, TwoShotsOnOneBlockInOnePhysicsStepRemoveAndRewardItOnce) {
  battle_test::Lay(page(), "R1 B1");
  // The blocks laid on the page get their objects here, so ViewOf must come after it.
  scene->SyncScene();
  Qz::Block* red = page().blocks[0][0];
  GameObject* view = scene->ViewOf(red);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->layer(), Qz::kLayerBlock);
  const Vector3 at = view->transform()->localPosition();
  Shot(at.x, at.y);
  // One unit higher, so both shots overlap the same block and physics has two pairs to report in a
  // single step.
  Shot(at.x, at.y + 1);
  // The first pair removes the one-heart block, so the second must be dropped before it reaches
  // the bus, or the flash, the hit count and the combo would count twice.
  const int reports = Count(NoticeID::BLOCKCOLL, [&] { app.Step(kFrame); });
  EXPECT_EQ(reports, 1) << "the second pair of the step is skipped: its block is gone";
  EXPECT_EQ(page().flashes, 1);
  EXPECT_EQ(page().hitBlockCount, 1);
  EXPECT_EQ(page().comboTopNum, 1);
  EXPECT_EQ(battle_test::Show(page(), 2), ". B1\n");
  EXPECT_FALSE(view->activeSelf()) << "the removed block's object went back to its pool";
}

TEST_F(BattleScene, ARemovedBlockLeavesAPuffAndThreeThrownPiecesThatGoBackToTheirPools) {
  Time::SetTimeScale(1.5f);
  battle_test::Lay(page(), "R1");
  scene->SyncScene();
  Qz::Block* red = page().blocks[0][0];
  page().BlockShotHandler(red, 1);
  scene->SyncScene();
  // Takes active children only, since an object back in its pool is inactive; BlockFrag tells the
  // thrown pieces from the rest.
  auto live = [&](const char* container, bool pieces) {
    std::vector<GameObject*> out;
    for (Transform* t : scene->Part(container)->children())
      if (t->gameObject()->activeSelf() &&
          (t->gameObject()->GetComponent<Qz::BlockFrag>() != nullptr) == pieces)
        out.push_back(t->gameObject());
    return out;
  };
  ASSERT_EQ(live("allEffect", false).size(), 1u) << "the removal puff";
  auto pieces = live("allItem", true);
  ASSERT_EQ(pieces.size(), 3u);
  for (GameObject* p : pieces) {
    // Ranges and not exact figures: a piece is thrown upwards at 30 to 300, with less than 100 to
    // either side.
    const Vector2 v = p->GetComponent<physics::Body>()->velocity();
    EXPECT_LT(std::abs(v.x), 100.0f);
    EXPECT_GE(v.y, 30.0f);
    EXPECT_LT(v.y, 300.0f);
    EXPECT_EQ(p->layer(), Qz::kLayerDebris);
  }
  // 3.7 s of game time at scale 1.5 is 111 frames, with two to spare; by then the puff's 2 s and
  // the pieces' 3.6 s are both over.
  app.StepFrames(static_cast<int>(3.7 * 45 / 1.5) + 2, kFrame);
  EXPECT_TRUE(live("allEffect", false).empty()) << "the puff went back after 2 s";
  EXPECT_TRUE(live("allItem", true).empty()) << "the pieces went back after about 3.6 s";
}

TEST_F(BattleScene, ARemovalShowsItsScoreInDigitsAtTheBlockAndCountsTheCombo) {
  battle_test::Lay(page(), ". . R1 R1 R1");
  scene->SyncScene();
  // The middle of the group in columns 2 to 4, so the place of the digits shows whether the hit
  // block or the group's edge sets it.
  Qz::Block* hit = page().blocks[3][0];
  // Read before the hit, because the removed block's own fields may no longer hold its place
  // afterwards.
  const float x = hit->x, y = hit->y;
  page().BlockShotHandler(hit, 3);  // the group's three hearts
  scene->SyncScene();
  auto text = [&](const char* name) {
    return scene->Part(name)->gameObject()->GetComponent<canvas::Text>()->text();
  };
  EXPECT_EQ(text("comboTopText"), "1");
  // The first slot carries the sign, so the number itself starts at num1.
  EXPECT_EQ(text("num0"), "+");
  EXPECT_EQ(text("num1"), "3") << "three blocks score 3";
  const Vector3 at = scene->Part("comboBase")->localPosition();
  EXPECT_EQ(at.x, x);
  EXPECT_EQ(at.y, y);
  EXPECT_EQ(scene->Part("comboNumBase")->localPosition().y, 27.0f)
      << "a score of 3 or more raises the digits";
}

TEST_F(BattleScene, ABlastCountsForTheContactsBeforeItsFirstUpdateOnly) {
  battle_test::Lay(page(), "B9 . . B9");
  scene->SyncScene();
  Qz::Block* first = page().blocks[0][0];
  const Vector3 at = scene->ViewOf(first)->transform()->localPosition();
  page().blasts.push_back({1, at.x, at.y});  // the bonus blast over column 0 only
  scene->SyncScene();
  // The blast hangs among the blocks, so its component is what tells it apart.
  Transform* blocks = scene->Part("allBlock");
  GameObject* blast = nullptr;
  for (Transform* t : blocks->children())
    if (t->gameObject()->GetComponent<Qz::TrueBombHurt>()) blast = t->gameObject();
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->tag(), "TrueBombHurt");
  // The contact is judged while the tag is still TrueBombHurt; the blast's first update then
  // changes the tag to UIComp, and later contacts no longer count as a blast.
  app.Step(kFrame);
  EXPECT_EQ(battle_test::Show(page(), 4), ". . . B9\n") << "the blast took the block under it";
  EXPECT_EQ(blast->tag(), "UIComp");
  // A block that comes under the blast afterwards meets a blast the page no longer knows.
  Qz::Block* late = battle_test::MakeBlock(page(), Qz::BLUE, 9);
  page().PutBlock(0, late, true);
  // Laid right on the blast. Nine hearts did not save the first block, so this one staying active
  // shows that the blast is spent.
  late->x = at.x, late->y = at.y;
  scene->SyncScene();
  app.Step(kFrame);
  EXPECT_TRUE(late->active);
  Ref<GameObject> gone(blast);
  app.StepFrames(50, kFrame);  // a second of game time
  EXPECT_FALSE(gone) << "a blast goes a second after its first frame";
}

TEST_F(BattleScene, OnlyALiveTrueBombGoesOffAndLeavesItsBlast) {
  battle_test::Lay(page(), "T1 T1");
  scene->SyncScene();
  Qz::Block* spent = page().blocks[1][0];
  Qz::Block* live = page().blocks[0][0];
  // Removed first, so that its notice arrives for a bomb already gone, as when a contact is
  // reported late.
  page().removeBlock(spent);
  scene->SyncScene();
  NoticeUI::Broadcast(NoticeID::TRUEBOMBBOMB, {spent});
  auto blasts = [&] {
    int n = 0;
    for (Transform* t : scene->Part("allBlock")->children())
      n += t->gameObject()->GetComponent<Qz::TrueBombHurt>() != nullptr;
    return n;
  };
  EXPECT_EQ(blasts(), 0) << "a returned bomb's late report does nothing";
  // The live bomb proves that the notice works; without it the zero above could mean that nothing
  // was handled.
  NoticeUI::Broadcast(NoticeID::TRUEBOMBBOMB, {live});
  EXPECT_FALSE(live->active);
  EXPECT_EQ(blasts(), 1);
}

TEST_F(BattleScene, ALandedTurretFiresOnceACycleAtFrameSixOrSevenOfItsGunsAnimator) {
  Time::SetTimeScale(1.5f);
  battle_test::Lay(page(), "F20~");
  auto* turret = dynamic_cast<Qz::FortBlock*>(page().blocks[0][0]);
  ASSERT_NE(turret, nullptr);
  turret->events = scene;  // as the spawner gives it
  turret->InitFromInfo(*BlockInfo::GetData(Qz::FORT), 0);
  scene->SyncScene();
  auto* gun = scene->ViewOf(turret)->transform()->Find("shot")->gameObject()->GetComponent<anim::Animator>();
  ASSERT_NE(gun, nullptr);
  ASSERT_EQ(turret->gun() != nullptr, true) << "the turret reads the scene's gun";
  for (int i = 0; i < 60; ++i) app.Step(kFrame);
  EXPECT_EQ(gun->speed, 0.0f) << "a falling turret's gun stands still";
  turret->SetIsStop(true);
  std::vector<int> fireFrames;
  std::vector<int> gunFrames;
  auto onFire = Qz::NoticeCall::From([&](NoticeID, const NoticeArgs&) {
    // The whole part of normalizedTime counts finished plays, so the fraction times the 12 frames
    // is the frame within the play: 2.55 gives 0.55 * 12 = 6.6, so frame 6.
    gunFrames.push_back(
        static_cast<int>((gun->normalizedTime() - std::floor(gun->normalizedTime())) * turret->animFrameLen));
  });
  NoticeUI::RegisterNotice(NoticeID::BLOCKFIRE, onFire);
  // Three cycles of 119 frames and 30 more. Exactly three shots fit if the first comes after frame
  // 30 and by frame 149, as a fourth would come 357 frames after it.
  for (int frame = 1; frame <= 119 * 3 + 30; ++frame) {
    const size_t before = gunFrames.size();
    app.Step(kFrame);
    // Notes the step in which the handler added to the list. Two shots in one step would enter
    // here as one, which the page's own count of 3 below would show.
    if (gunFrames.size() != before) fireFrames.push_back(frame);
  }
  ASSERT_EQ(fireFrames.size(), 3u) << "once a cycle";
  EXPECT_EQ(fireFrames[1] - fireFrames[0], 119);
  EXPECT_EQ(fireFrames[2] - fireFrames[1], 119);
  EXPECT_EQ(turret->animFrameLen, 12);
  for (int f : gunFrames) EXPECT_TRUE(f == 6 || f == 7) << f;
  EXPECT_EQ(page().turretFires, 3);
}

TEST_F(BattleScene, TheRunTakesThePlayersZonesOrTheSavedOnesOrTheDefaults) {
  const Qz::GameArgs defaults{};
  const Qz::GameArgs saved{80, 80, 40, 3, 10};
  const struct {
    const char* what;
    int stored;  // 0 none, 1 a good record, 2 a corrupt entry
    Qz::GameArgs expect;
    bool logged;
  } cases[] = {{"nothing saved", 0, defaults, false},
               {"a saved record", 1, saved, false},
               {"a corrupt save", 2, defaults, true}};
  for (const auto& k : cases) {
    // The store and the copy held in PlayerInfo are both cleared, or the record of the case before
    // could be read again.
    io::Prefs::Current().DeleteAll();
    Qz::PlayerInfo::S().gameArgs.reset();
    if (k.stored == 1) Qz::WriteKey(Qz::Keys::GameArgsKey, saved);
    if (k.stored == 2) io::Prefs::Current().SetString("GameArgs", "not a record");
    log.Clear();
    NoticeUI::Broadcast(NoticeID::INITGAMEPAGE, {1001});
    EXPECT_EQ(scene->args, k.expect) << k.what;
    // The set-up also reads the hero's record (a new player has none saved): only the zones' line counts.
    EXPECT_EQ(log.Contains(LogLevel::Error, "GameArgs"), k.logged) << k.what;
    // A corrupt entry is logged and the run takes the defaults, but the saved text is not
    // overwritten; the other cases check that this text is not there.
    EXPECT_EQ(io::Prefs::Current().GetString("GameArgs") == "not a record", k.stored == 2)
        << k.what << ": the save stays as it was";
  }
}

TEST_F(BattleScene, TheSetUpShowsTheGoalBoardOfTheModeAndTheFruitQuotasCells) {
  Qz::PlayerInfo::SetLangType(1);  // the goal sentences in English, as written
  // A quota string lists pairs of fruit and count: "1,5|3,2" asks for 5 of fruit 1 and 2 of fruit
  // 3, and gives the cells StageCell1 and StageCell3.
  battle_test::SetLevels({GoalRow(1001, Qz::PATTERNNUMMODE, ""), GoalRow(1002, Qz::TIMEMODE, ""),
                          GoalRow(1003, Qz::LIMITEDMODE, "1,5|3,2"), GoalRow(1004, Qz::LIMITEDMODE, "2,4")});
  auto shown = [&](const char* name) { return scene->Part(name)->gameObject()->activeSelf(); };
  auto text = [&](const std::string& name) {
    return scene->Part(name)->gameObject()->GetComponent<canvas::Text>()->text();
  };
  auto cells = [&] {
    std::vector<std::string> out;
    for (Transform* t : scene->Part("stageLimitScrollContent")->children())
      out.push_back(t->gameObject()->name());
    return out;
  };
  const struct {
    int game;
    bool score, time, limit;
    const char* logo;
    std::vector<std::string> cells;
  } cases[] = {
      {1001, true, false, false, "Blast <color=#ff2727>90</color> fruits to win.", {}},
      {1002, false, true, false, "Survive for <color=#ff2727>90</color> seconds to win.", {}},
      {1003,
       false,
       false,
       true,
       "Blast <color=#ff2727>those</color> fruits to win.",
       {"StageCell1", "StageCell3"}},
      {1004, false, false, true, "Blast <color=#ff2727>those</color> fruits to win.", {"StageCell2"}},
  };
  for (const auto& k : cases) {
    // The 7 passes through the notice to the score board's text, even in the modes where that
    // board is hidden.
    NoticeUI::Broadcast(NoticeID::INITGAMEPAGE, {k.game, 7});
    app.Step(kFrame);  // the cells of the run before go at the frame's end
    EXPECT_EQ(shown("stageScoreBoard"), k.score) << k.game;
    EXPECT_EQ(shown("stageTimeBoard"), k.time) << k.game;
    EXPECT_EQ(shown("stageLimitBoard"), k.limit) << k.game;
    EXPECT_EQ(text("stageLogoLevelText"), k.logo) << k.game;
    EXPECT_EQ(text("stageScoreBoardText"), "7") << k.game;
    EXPECT_EQ(cells(), k.cells) << k.game << ": the earlier run's cells are gone";
  }
  Transform* cell = scene->Part("stageLimitScrollContent")->Find("StageCell2");
  EXPECT_EQ(cell->localScale().x, 1.0f);
  EXPECT_EQ(cell->Find("num")->gameObject()->GetComponent<canvas::Text>()->text(), "4");
  EXPECT_FALSE(cell->Find("done")->gameObject()->activeSelf());
  EXPECT_FALSE(cell->Find("RoundHitBlue")->gameObject()->activeSelf());
}

// What a player reads as the run goes: the pattern count over its goal with its bar (held at 0.99 at the
// goal), the seconds left with their bar, the quota cells side by side with the fruit left of its count;
// the logo until play starts; never the debug line nor the score board, whose figure no gain reaches.
TEST_F(BattleScene, TheGoalBoardsReadAsTheRunGoes) {
  battle_test::SetLevels({GoalRow(1001, Qz::PATTERNNUMMODE, ""), GoalRow(1002, Qz::TIMEMODE, ""),
                          GoalRow(1003, Qz::LIMITEDMODE, "1,5|3,2|2,4")});
  // Asks the whole chain of parents, since a part can be active itself and still be hidden by its
  // board.
  auto shown = [&](const char* name) { return scene->Part(name)->gameObject()->activeInHierarchy(); };
  auto text = [&](const char* name) {
    return scene->Part(name)->gameObject()->GetComponent<canvas::Text>()->text();
  };
  // A bar grows by its sprite's width; 40 is the full width.
  auto bar = [&](const char* name) {
    return scene->Part(name)->gameObject()->GetComponent<render::SpriteRenderer>()->size.x;
  };
  for (int game : {1001, 1002, 1003}) {
    NoticeUI::Broadcast(NoticeID::INITGAMEPAGE, {game, 1});
    app.Step(kFrame);
    EXPECT_TRUE(shown("stageLogoLevelText")) << game;
    page().StartByTouch();
    app.Step(kFrame);
    EXPECT_FALSE(shown("stageLogoLevelText")) << game << ": the logo leaves when play starts";
    EXPECT_FALSE(shown("stageLogoStageText")) << game;
    for (const char* hidden : {"gameDebugInfo", "scoreBoardText", "bigScoreBoardText", "scoreBoard"})
      EXPECT_FALSE(shown(hidden)) << game << " " << hidden;
    if (game == 1001) {
      EXPECT_EQ(text("secDesText"), "0/90");
      // 30 of 90 fills a third of the 40 units, 13.33. At 90 of 90 the bar stops at 0.99 of them,
      // 39.6, while the text shows the full count.
      for (auto [count, line, width] :
           {std::tuple{30, "30/90", 40.0f / 3}, std::tuple{90, "90/90", 40 * 0.99f}}) {
        page().hitBlockCount = count;
        page().ComputeHitBlockCount();
        app.Step(kFrame);
        EXPECT_EQ(text("secDesText"), line);
        EXPECT_NEAR(bar("stageScoreBoardProgress"), width, 1e-4);
      }
    } else if (game == 1002) {
      // 30 s played of a goal of 90 leaves 60, and the bar shows the share left: 40 * 60 / 90 =
      // 26.67.
      page().gcInit.gamePlayTime = 30;
      app.Step(kFrame);
      EXPECT_EQ(text("stageTimeText"), "60");
      EXPECT_NEAR(bar("stageTimeBoardProgress"), 40 * 60.0f / 90, 1e-4);
    } else {
      // Far to the left, so the first cell passes and the others are measured against the one
      // before.
      float last = -1000;
      // The cells stand in the order of the quota string, 1, 3, 2, not by id.
      for (const char* name : {"StageCell1", "StageCell3", "StageCell2"}) {
        Transform* cell = scene->Part("stageLimitScrollContent")->Find(name);
        ASSERT_NE(cell, nullptr) << name;
        EXPECT_GT(cell->localPosition().x, last + 8) << name << " stands clear of the cell before";
        last = cell->localPosition().x;
        EXPECT_LT(cell->Find("Image")->localPosition().x, cell->Find("num")->localPosition().x) << name;
        auto* picture = cell->Find("Image")->gameObject()->GetComponent<canvas::Image>();
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_NE(picture->sprite, nullptr) << name;
      }
    }
  }
}

TEST_F(BattleScene, TheResultTakesTheShownFragmentFigureOrElseTheRunsCount) {
  page().fragNum = 4;
  auto* text = scene->Part("FragNums")->gameObject()->GetComponent<canvas::Text>();
  ASSERT_NE(text, nullptr);
  // A text that is wholly a number in range is taken, including 0. "7 bottles" and 99999999999,
  // which is past a 32-bit int, fall back to the run's count of 4 and log an error.
  const struct {
    const char* shown;
    int expect;
  } cases[] = {{"12", 12}, {"0", 0}, {"", 4}, {"7 bottles", 4}, {"99999999999", 4}};
  for (const auto& k : cases) {
    text->SetText(k.shown);
    EXPECT_EQ(scene->ReadFragNums(), k.expect) << "'" << k.shown << "'";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(BattleScene, AWonRunLeavesForTheResultWithTheShownFragments) {
  page().fragNum = 6;
  page().endInfo.isWin = true;
  page().isPageRunning = false;
  // One tick short of the end show, so the next step is the one that leaves.
  page().gameTick = Qz::GamePage::gameEndShowTime - 1;
  Qz::GameEndInfo sent;
  int pages = 0;
  auto onResult = Qz::NoticeCall::From(
      [&sent](NoticeID, const NoticeArgs& a) { sent = Qz::NoticeArg<Qz::GameEndInfo>(a, 0); });
  auto onPage = Qz::NoticeCall::From([&pages](NoticeID, const NoticeArgs&) { ++pages; });
  NoticeUI::RegisterNotice(NoticeID::INITGAMEENDPAGE, onResult);
  NoticeUI::RegisterNotice(NoticeID::CHANGEPAGE, onPage);
  app.Step(kFrame);
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(sent.fragmentInc, 6);
  app.StepFrames(5, kFrame);
  EXPECT_EQ(pages, 1) << "the page leaves once";
}

TEST_F(BattleScene, AComboShowPlaysTheCounterTheUsedDigitsAndTheLevelAtHalfSpeed) {
  NoticeUI::Broadcast(NoticeID::INITGAMEPAGE, {1001});
  auto anim = [&](const std::string& name) {
    return scene->Part(name)->gameObject()->GetComponent<anim::Animator>();
  };
  EXPECT_EQ(anim("comboTopGO")->currentState(), "end") << "the set-up closes the counter";
  EXPECT_EQ(anim("stageLogo")->currentState(), "stagelogo_start");
  // 12 uses the sign slot and two digits, num0 to num2; num3 and num4 must not play.
  page().ShowCombo(10, 20, 12);  // two digits and a level
  scene->SyncScene();
  EXPECT_EQ(anim("comboTopGO")->currentState(), "start");
  for (int i = 0; i < 5; ++i) {
    anim::Animator* digit = anim("num" + std::to_string(i));
    EXPECT_EQ(digit->speed, 0.5f) << i;
    EXPECT_EQ(digit->currentState(), i <= 2 ? "start" : "") << i << ": the lead sign and the two used";
  }
  EXPECT_EQ(anim("comboAnim1")->currentState(), "idle");
  EXPECT_EQ(anim("comboAnim0")->currentState(), "");
  page().ShowCombo(10, 20, 2);  // no level rise: the level's animation is left as it is
  scene->SyncScene();
  EXPECT_EQ(anim("comboAnim2")->currentState(), "");
  // The special total shows in one of its three looks by its size.
  const struct {
    int add;
    int shown;
  } totals[] = {{5, 0}, {20, 1}, {6, 2}};
  for (const auto& k : totals) {
    // The amounts add up to 5, 25 and 31, which is why adding 6 gives the third look and not the
    // first.
    page().ShowSpecialCombo(k.add);
    scene->SyncScene();
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(scene->Part("spComboNums" + std::to_string(i))->gameObject()->activeSelf(), i == k.shown)
          << page().spComboScores[0] << " " << i;
  }
}

TEST_F(BattleScene, TheStripShowsTheRunsPropsOnlyAndHidesWithNone) {
  // The empty list between two filled ones shows that the strip and its pictures are hidden again,
  // and 102 comes last because its effect is checked after the loop.
  const struct {
    std::vector<int32_t> used;
    bool shown;
  } cases[] = {{{101, 103}, true}, {{}, false}, {{102}, true}};
  for (const auto& k : cases) {
    // Saved before the notice, as the set-up reads the run's props from the player's store.
    Qz::PlayerInfo::SaveUsedProp(k.used);
    NoticeUI::Broadcast(NoticeID::INITGAMEPAGE, {1001});
    scene->SyncScene();
    EXPECT_EQ(scene->Part("useProp")->gameObject()->activeSelf(), k.shown) << k.used.size();
    for (int id : {101, 102, 103}) {
      const bool listed = std::find(k.used.begin(), k.used.end(), id) != k.used.end();
      EXPECT_EQ(scene->Part("p" + std::to_string(id))->gameObject()->activeSelf(), listed) << id;
    }
  }
  EXPECT_FLOAT_EQ(page().gcInit.HeroSpeedPer, 1 + PropData::GetData(102)->value) << "the prop took effect";
}

// The score hint is part of the design file and shows on the very first battle only, with its text.
TEST_F(BattleScene, TheScoreHintShowsOnTheFirstBattleOnly) {
  Transform* hint = scene->Part("scoreInstruct");
  ASSERT_NE(hint, nullptr);
  auto* text = hint->Find("text")->gameObject()->GetComponent<canvas::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->text().empty());
  for (const auto& [played, shown] : {std::pair{0, true}, std::pair{1, false}}) {
    // The count of plays is stored before the set-up, which decides by it: 0 shows the hint, 1
    // hides it.
    Qz::WriteKey(Qz::Keys::Stage1PlayTimes, played);
    NoticeUI::Broadcast(NoticeID::INITGAMEPAGE, {1001});
    scene->SyncScene();
    EXPECT_EQ(hint->gameObject()->activeInHierarchy(), shown) << played;
  }
}

TEST_F(BattleScene, TheNextHerosFieldLosesItsPickUpsAndShotsButKeepsTheBoardAndItsDebris) {
  Time::SetTimeScale(1.5f);
  NoticeUI::Broadcast(NoticeID::INITGAMEPAGE, {1001});
  page().StartByTouch();
  // An interval of about a billion, so no new blocks join the laid row while the test runs.
  page().blockInterval = 1 << 30;
  battle_test::Lay(page(), "R1 B2 B2");
  scene->SyncScene();
  page().BlockShotHandler(page().blocks[0][0], 1);  // a puff and debris
  scene->SyncScene();
  GameObject* item = scene->Part("allTemplate")->Find("GamePageObjPool/coin")->gameObject();
  // Copied from its template instead of being taken from a pool, so the clean-up has to find it in
  // the container.
  GameObject* coin = GameObject::Instantiate(item, scene->Part("allItem"));
  coin->SetActive(true);
  GameObject* effect = GameObject::Create("hpEffect");
  effect->transform()->SetParent(scene->Part("allEffect"), false);
  auto activeIn = [&](const char* container) {
    int n = 0;
    for (Transform* t : scene->Part(container)->children()) n += t->gameObject()->activeSelf();
    return n;
  };
  const int pieces = activeIn("allItem") - 1;
  ASSERT_EQ(pieces, 3);
  page().InitForNextHero();
  scene->SyncScene();
  // Objects marked for destruction leave at the end of a frame, so this step has to come before
  // the counts.
  app.Step(kFrame);
  EXPECT_EQ(activeIn("allItem"), 3) << "the debris stays, the copied coin went";
  EXPECT_EQ(scene->Part("allEffect")->Find("hpEffect"), nullptr);
  EXPECT_EQ(battle_test::Show(page(), 3), ". B2 B2\n") << "the board stays";
  EXPECT_NE(scene->ViewOf(page().blocks[1][0]), nullptr);
  EXPECT_TRUE(scene->ViewOf(page().blocks[1][0])->activeSelf());
  EXPECT_EQ(page().rebornTimes, 1);
}

}  // namespace
