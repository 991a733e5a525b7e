/*
 * Checks the game's services, from pure camera arithmetic to parts that need running frames. Plain
 * tests build their own engine::App before any object and step it by hand. Tests on BoardFixture
 * share its level manager, sound player and journal, and move time on with Advance, where sixty
 * frames make one second. Singletons are tested by adding a second component and finding the first
 * still in place. The camera is covered twice: by the fitting functions on plain numbers, then by
 * the handle that applies them when the screen turns.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/pool/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/GRoot.h"
#include "match3/services/CameraFit.h"
#include "match3/services/IColorableComponent.h"
#include "match3/services/LinqUtils.h"
#include "match3/services/LocalizationManager.h"
#include "match3/services/ObjectPooler.h"
#include "match3/services/SoundBase.h"
#include "match3/services/TemplateComponents.h"
#include "match3/services/Waits.h"
#include "tests/match3/BoardFixture.h"

namespace m3test {
namespace {

TEST(CameraFit, TheWiderSideSetsTheSizeNeverBelowThree) {
  struct Case {
    const char* what;
    int w, h;
    FieldRect field;
    float size;
  } cases[] = {
      // Portrait: max(width × H / W / 2 + 1.5, (height + 2 × panel) / 2 + 1.5); the panel is 1 high.
      {"a tall screen: the width of a square board", 720, 1280, {0, 0, 8, 8}, 8 * 1280.f / 720 / 2 + 1.5f},
      {"a tall board on a square screen: its height", 1000, 1000, {0, 0, 4, 12}, (12 + 2) / 2.f + 1.5f},
      {"a tiny board: three", 720, 1280, {0, 0, 0.5f, 0.5f}, 3},
      // Landscape: max(height / 2 + 0.5, width × H / W / 2 + 2.0).
      {"a very wide screen: the board's height", 2560, 1080, {0, 0, 8, 8}, 8 / 2.f + 0.5f},
      {"a wide board on a wide screen: its width", 1300, 1280, {0, 0, 9, 6}, 9 * 1280.f / 1300 / 2 + 2.0f},
      {"a tiny board on a wide screen: three", 1280, 720, {0, 0, 1, 1}, 3},
  };
  // In the first case the width gives 8 * 1280 / 720 / 2 + 1.5 = 8.61 and the height only (8 + 2)
  // / 2 + 1.5 = 6.5, so the width wins. The tiny portrait board reaches 2.75 at most and is raised
  // to 3.
  for (const auto& c : cases) {
    CameraFitInput in;
    in.field = c.field;
    in.screenWidth = static_cast<float>(c.w);
    in.screenHeight = static_cast<float>(c.h);
    in.firstPanel = {-5, 5, 10, 1};
    in.lastPanel = {-5, -6, 10, 1};
    ScreenOrientation o = OrientationOf(c.w, c.h);
    // Equal sides do not count as landscape, so the 1000 x 1000 case goes through the portrait
    // formula, where the panels count.
    EXPECT_EQ(o == ScreenOrientation::LandscapeLeft, c.w > c.h) << c.what;
    EXPECT_NEAR(Fit(o, in).size, c.size, 1e-4) << c.what;
  }
  // The centre: landscape, the board moved by the centre offset; portrait, into the free area.
  CameraFitInput in;
  in.boardPosition = {3, -1};
  in.screenCenterWorld = {0, 0};
  in.layoutCenter = {1, 0.5f};
  in.offsetFieldPosition = {0, 0.25f};
  in.firstPanel = {-5, 4, 10, 2};  // the top panel: 4 to 6
  in.lastPanel = {-5, -6, 10, 1};  // the bottom panel: -6 to -5
  // Landscape takes the layout centre from the board, (3, -1) - (1, 0.5) = (2, -1.5), and leaves
  // out the 0.25 field offset. Portrait keeps x at 3 and lowers y by 0.5 and 0.25 to -1.75.
  EXPECT_EQ(FitLandscape(in).position, Vector2(2, -1.5f));
  EXPECT_EQ(FitPortrait(in).position, Vector2(3, -1 - 0.5f - 0.25f));
}

TEST(CameraFit, ABoardOfSevenToNineRowsStandsBetweenTheScreensPanels) {
  // The level HUD's panels: 250 units over the top, 180 under the bottom of a 720-wide screen.
  struct Case {
    const char* what;
    float screenHeight;
    FieldRect field;
  } cases[] = {
      // Squares across x down: the rectangle between the outer squares' centres.
      {"7 x 7", 1280, {-3, -3, 6, 6}},
      {"9 x 8", 1280, {-4, -3.5f, 8, 7}},
      {"8 x 9", 1280, {-3.5f, -4, 7, 8}},
      {"9 x 9 off the origin", 1280, {2, 10, 8, 8}},
      {"9 x 9 on a taller screen", 1560, {-4, -4, 8, 8}},
  };
  for (const Case& c : cases) {
    CameraFitInput in;
    in.field = c.field;
    in.screenWidth = 720;
    in.screenHeight = c.screenHeight;
    // These panels are in screen pixels with y down from the top, unlike the world-space panels of
    // the test above, so the bottom one starts at the screen height less 180.
    in.topPanel = {0, 0, 720, 250};
    in.bottomPanel = {0, c.screenHeight - 180, 720, 180};
    CameraParameters p = FitPortrait(in);
    // World y of a screen row (y down from the top).
    auto worldY = [&](float row) { return p.position.y + p.size - 2 * p.size * row / c.screenHeight; };
    // A quarter of a unit must stay free between the outer squares' centres and the panel. The
    // 1e-4 only absorbs float rounding.
    EXPECT_LE(c.field.y + c.field.height, worldY(250) - 0.25f + 1e-4f) << c.what << ": under the HUD";
    EXPECT_GE(c.field.y, worldY(c.screenHeight - 180) + 0.25f - 1e-4f)
        << c.what << ": under the bottom panel";
    // The size is half the visible height, so 2 * size * 720 / screenHeight is the visible width.
    // The field runs between centres, hence one more unit for the two outer half squares.
    EXPECT_LE(c.field.width + 1, 2 * p.size * 720 / c.screenHeight + 1e-4f) << c.what << ": off the sides";
    EXPECT_NEAR(p.position.x, c.field.center().x, 1e-4f) << c.what;
    // Tight: the band or the width is filled.
    const float band = worldY(250) - worldY(c.screenHeight - 180);
    // A camera that is merely far enough away would pass the checks above, so one direction must
    // fit exactly, with 1.6 units beyond the field. For 7 x 7, filling the 850-pixel band would
    // show only 6.44 units across, too few for 7 squares, so the width decides: 7.6 * 1280 / 720 /
    // 2 = 6.76.
    EXPECT_TRUE(std::abs(band - c.field.height - 1.6f) < 1e-3f ||
                std::abs(2 * p.size * 720 / c.screenHeight - c.field.width - 1.6f) < 1e-3f)
        << c.what;
  }
}

// A pooled item that can refuse to be handed out.
class PoolItem : public engine::Cloneable<PoolItem, engine::Behaviour>, public IPoolable {
 public:
  bool pooledOk = true;
  // Counted apart because a reused object is enabled at each hand-out but started only once.
  int enables = 0, starts = 0;
  bool canBePooled() const override { return pooledOk; }
  void OnEnable() override { ++enables; }
  void Start() override { ++starts; }
};

TEST(ObjectPoolerTest, HandsOutInCreationOrderAndPutsBackAsNew) {
  engine::App app;
  auto* templ = engine::GameObject::Create("Item");
  // Switched off before PoolItem is added, so that enables counts hand-outs alone and can be
  // compared with an exact number below.
  templ->SetActive(false);
  templ->AddComponent<PoolItem>();
  engine::GameObject::Create("Sprite")->transform()->SetParent(templ->transform());
  auto* pooler = engine::GameObject::Create("Pooler")->AddComponent<ObjectPooler>();
  EXPECT_EQ(ObjectPooler::Instance(), pooler);
  // Three copies under a parent called "Items", and no growth beyond them.
  pooler->AddItem({templ, "Items", 3, false});
  app.StepFrames(1);  // the pooler starts: prewarmed
  auto made = pooler->pooledObjects("Item");
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0]->transform()->parent()->gameObject()->name(), "Items");
  auto* first = pooler->GetPooledObject("Item");
  EXPECT_EQ(first, made[0]);
  // With the first copy out and the second refusing, the third is next. After that the pool is
  // exhausted for the caller, although the second copy still lies in it.
  made[1]->GetComponent<PoolItem>()->pooledOk = false;
  EXPECT_EQ(pooler->GetPooledObject("Item"), made[2]) << "one that may not be pooled is passed over";
  EXPECT_EQ(pooler->GetPooledObject("Item"), nullptr) << "a pool that may not expand";
  EXPECT_EQ(pooler->GetPooledObject("MULTICOLOR"), nullptr) << "a kind with no pool";
  // Stands for an item shrunk in play: PutBack has to restore the child's scale as well, or the
  // next user would get a small sprite.
  first->transform()->GetChild(0)->SetLocalScale({0.2f, 0.2f, 1});
  // Gives the copy a frame to run Start before it goes back. Without it the later count of one
  // start would not show that a second hand-out skips Start.
  app.StepFrames(1);
  pooler->PutBack(first);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(first->transform()->GetChild(0)->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(pooler->GetPooledObject("Item"), first);
  app.StepFrames(1);
  // Two hand-outs, two enables.
  EXPECT_EQ(first->GetComponent<PoolItem>()->enables, 2);
  EXPECT_EQ(first->GetComponent<PoolItem>()->starts, 1) << "a pooled object starts once in its life";
  pooler->HideObjects("Item");
  EXPECT_FALSE(first->activeSelf());
  pooler->CleanPool();
  app.StepFrames(1);
  EXPECT_TRUE(pooler->pooledObjects("Item").empty());
  EXPECT_EQ(pooler->transform()->childCount(), 0);
}

class WaitsTest : public BoardFixture {
 protected:
  // A step on the level manager that waits and then notes the frame it went on.
  template <class W>
  static engine::Step WaitThenNote(W* wait, int* doneAt) {
    // The wait is awaited through a pointer and not copied, so the caller must keep both it and
    // doneAt alive until the step has gone on.
    co_await *wait;
    *doneAt = static_cast<int>(engine::Time::frameCount());
  }
};

TEST_F(WaitsTest, WaitWhileDestroyingForcesStuckItemsThroughThePoolAfterOneSecond) {
  Start(FromGrid("E E E\n"));
  FakeBoard* board = Board();
  FakeItem* stuck = board->Item(0, 0);
  FakeItem* animating = board->Item(1, 0);
  FakeItem* done = board->Item(2, 0);
  stuck->isDestroying = animating->isDestroying = true;
  // The running effect is what sets this item apart from the stuck one: both stay in destruction
  // past the limit, but only the one without an effect may be forced.
  animating->effect = true;
  done->isDestroying = true;
  WaitWhileDestroying wait({stuck, animating, done});
  int doneAt = -1;
  lm->StartCoroutine(WaitThenNote(&wait, &doneAt));
  Advance(30);
  done->isDestroying = false;  // it ended on its own
  // Drops whatever was noted so far, so the exact comparison below sees only what the time limit
  // causes.
  journal.clear();
  Advance(29);  // 0.98 s: nothing forced yet
  EXPECT_TRUE(journal.empty());
  // Now 30 + 29 + 4 = 63 frames, or 1.05 s, have passed since the wait began, just over the limit.
  Advance(4);
  EXPECT_EQ(journal, (Journal{"item_0_0 forced"})) << "only the one with no effect running";
  EXPECT_FALSE(stuck->gameObject()->activeSelf()) << "put back";
  EXPECT_EQ(doneAt, -1) << "the running effect is waited for";
  animating->effect = false;
  animating->isDestroying = false;
  Advance(2);
  EXPECT_GT(doneAt, 0);
}

TEST_F(WaitsTest, EventWaitsEndOnTheirEventAndLetGo) {
  // Other parts may already listen to OnTurnEnd, so the count is compared with this starting value
  // and not with zero.
  int before = LevelManager::Events().OnTurnEnd.Count();
  // Held by unique_ptr so that the test can destroy the waits itself and look at the subscriptions
  // afterwards.
  auto move = std::make_unique<WaitForNextMove>();
  auto field = std::make_unique<WaitForSubLevelChange>();
  int moveAt = -1, fieldAt = -1;
  lm->StartCoroutine(WaitThenNote(move.get(), &moveAt));
  lm->StartCoroutine(WaitThenNote(field.get(), &fieldAt));
  Advance(3);
  EXPECT_EQ(moveAt, -1);
  // Raising one event must release its own wait only; the field wait stays at -1 until
  // OnSublevelChanged.
  LevelManager::Events().OnTurnEnd.Raise();
  Advance(1);
  EXPECT_GT(moveAt, 0);
  EXPECT_EQ(fieldAt, -1);
  LevelManager::Events().OnSublevelChanged.Raise();
  Advance(1);
  EXPECT_GT(fieldAt, 0);
  // Released only after both steps have gone on, since the steps hold bare pointers to these
  // waits.
  move.reset();
  field.reset();
  EXPECT_EQ(LevelManager::Events().OnTurnEnd.Count(), before) << "released waits unsubscribe";
  EXPECT_EQ(LevelManager::Events().OnSublevelChanged.Count(), 0);

  // Seconds of game time counted by a step of its own; a list that empties; falls that end.
  WaitForSecCustom half(lm, 0.5f);
  EXPECT_TRUE(half.keepWaiting());
  // 31 frames are about 0.517 s, one frame past the half second, so the result does not hang on
  // rounding at the limit.
  Advance(31);
  EXPECT_FALSE(half.keepWaiting());
  auto* a = engine::GameObject::Create("a");
  WaitForListNull list({a});
  EXPECT_TRUE(list.keepWaiting());
  // The list still holds its entry for a; the wait has to notice that the object is gone, without
  // anyone removing the entry.
  engine::Object::DestroyImmediate(a);
  EXPECT_FALSE(list.keepWaiting());
  Start(FromGrid("E E\n"));
  // One falling item among the two is enough to hold the wait.
  Board()->Item(1, 0)->isFalling = true;
  WaitWhileFall fall({Board()->Item(0, 0), Board()->Item(1, 0)});
  EXPECT_TRUE(fall.keepWaiting());
  Board()->Item(1, 0)->isFalling = false;
  EXPECT_FALSE(fall.keepWaiting());
  bool handed = false;
  std::function<void()> callBack;
  WaitWhileDestroyPipeline pipe(
      [&](std::vector<IItem*> items, std::vector<float>, std::function<void()> cb) {
        handed = items.size() == 1;
        // Keeps the completion callback, so the test decides when the pipeline is done. The
        // function runs within the wait's constructor, which is why handed is already true on the
        // next check.
        callBack = cb;
      },
      {Board()->Item(0, 0)}, {0.f});
  EXPECT_TRUE(handed);
  EXPECT_TRUE(pipe.keepWaiting());
  callBack();
  EXPECT_FALSE(pipe.keepWaiting());
}

TEST(TemplateComponentsTest, DesignFilesMayHoldSpriteRenderers) {
  engine::App app;
  // Makes the SpriteRenderer type known to the template builder, so it must come before Build.
  RegisterTemplateComponents();
  std::string error;
  auto* t = engine::pool::Templates::Build(
      R"({"components": [{"type": "SpriteRenderer", "sprite": "Blocks/jelly", "sortingOrder": 3, "size": [1.95, 1.95]}]})",
      "JellyBlock", error);
  ASSERT_NE(t, nullptr) << error;
  auto* r = t->GetComponent<engine::render::SpriteRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sprite, "Blocks/jelly");
  EXPECT_EQ(r->sortingOrder, 3);
  EXPECT_FLOAT_EQ(r->size.x, 1.95f);
  // One field of the wrong kind refuses the whole template: the result is null and the reason
  // comes back through error.
  EXPECT_EQ(engine::pool::Templates::Build(
                R"({"components": [{"type": "SpriteRenderer", "sortingOrder": "x"}]})", "Bad", error),
            nullptr);
  EXPECT_NE(error.find("sortingOrder is not a whole number"), std::string::npos) << error;
}

TEST(Localization, BadLinesAreSkippedAndTheWholeTextAfterTheFirstColonKept) {
  engine::App app;
  engine::LogCapture log;
  auto dic = LocalizationManager::ParseTable(
      "1: Collect the items\r\n"
      "2:Time: 30 s left\n"
      "no colon here\n"
      "x3: not an index\n"
      "\n"
      "4:   \n"
      "1: Collect them all\n"
      " 5 : padded \n",
      "Localization/Test");
  std::map<int, std::string> expected = {
      {1, "Collect them all"}, {2, "Time: 30 s left"}, {4, ""}, {5, "padded"}};
  // Only the first colon splits, so text 2 keeps "Time: 30 s left". Index 4 stays as an empty
  // text, and spaces around both index and text of 5 are cut.
  EXPECT_EQ(dic, expected);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Localization/Test line 3: no colon; skipped"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "line 4: \"x3\" is no index"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "line 7: index 1 again; the later text serves"));

  auto* manager = engine::GameObject::Create("Localization")->AddComponent<LocalizationManager>();
  EXPECT_EQ(LocalizationManager::THIS(), manager);
  ASSERT_TRUE(manager->loaded()) << "the shipped English table";
  EXPECT_EQ(manager->GetText(20, "x"), "Collect the items");
  EXPECT_EQ(manager->GetText(999, "the default"), "the default");
  CrosssceneData::Get().selectedLanguage = "Klingon";
  EXPECT_EQ(manager->GetSystemLanguage(), "Klingon");
  EXPECT_TRUE(manager->LoadLanguage("Klingon")) << "English stands in";
  // A Ref reads as null once its object is destroyed, so it can still be asked after the frame in
  // which the second manager goes.
  engine::Ref<engine::GameObject> second(engine::GameObject::Create("Localization2"));
  second->AddComponent<LocalizationManager>();
  app.StepFrames(1);
  EXPECT_FALSE(second) << "one manager for the game";
  EXPECT_EQ(LocalizationManager::THIS(), manager);
}

TEST(Colourable, ColoursFollowTheSpritesAndANonCombinableHasNone) {
  engine::App app;
  auto* obj = engine::GameObject::Create("item");
  // Kept inactive while its fields are filled, so that activation already finds the sprites and
  // the combinable rule.
  obj->SetActive(false);
  auto* c = obj->AddComponent<IColorableComponent>();
  // The keys are levels, and the highest key not above the current level serves: level 5 uses set
  // 1, level 25 uses set 20.
  c->Sprites = {{1, {"red", "green", "blue"}}, {20, {"r2", "g2", "b2", "y2"}}};
  c->combinable = [] { return false; };
  obj->SetActive(true);
  EXPECT_EQ(c->color, IColorableComponent::kNoColor);
  struct Case {
    int level, set, color;
    const char* sprite;
  } cases[] = {{1, 2, 2, "blue"}, {1, 3, 2, "blue"}, {25, 3, 3, "y2"}, {25, -1, 3, "y2"}, {5, 0, 0, "red"}};
  auto* renderer = obj->AddComponent<engine::render::SpriteRenderer>();
  c->spriteRenderer = renderer;
  int level = 1;
  c->currentLevel = [&] { return level; };
  // The order matters, since the component carries its colour from case to case: -1 leaves the 3
  // set just before. With only three sprites at level 1, asking for 3 ends as 2.
  for (const auto& k : cases) {
    level = k.level;
    c->SetColor(k.set);
    EXPECT_EQ(c->color, k.color) << k.level << "/" << k.set;
    EXPECT_EQ(renderer->sprite, k.sprite) << k.level << "/" << k.set;
  }
  // A multicolour bonus shows the sprite and keeps its colour; RandomizeColor colours the children too.
  c->multicolor = [] { return true; };
  c->SetColor(1);
  EXPECT_EQ(c->color, 0);
  c->multicolor = nullptr;
  auto* child = engine::GameObject::Create("part")->AddComponent<IColorableComponent>();
  child->Sprites = c->Sprites;
  c->iColorableComponents = {child};
  // Replaces the random choice by a fixed one. It is handed 6 colours here, giving 6 - 4 = 2 for
  // the component and its child.
  c->colorRule = [](int colors) { return colors - 4; };
  c->RandomizeColor();
  EXPECT_EQ(c->color, 2);
  EXPECT_EQ(child->color, 2);
}

TEST_F(WaitsTest, LimitSoundsAreNotDoubledWhilePlaying) {
  AudioClip alarm{"alarm", 0.5f};
  sound->PlayLimitSound(alarm);
  sound->PlayLimitSound(alarm);
  // The clip lasts 0.5 s, or 30 frames. At frame 20 it still plays and the request is dropped; at
  // frame 35 it has ended and sounds again.
  Advance(20);
  sound->PlayLimitSound(alarm);
  EXPECT_EQ(std::count(sound->played.begin(), sound->played.end(), "alarm"), 1);
  Advance(15);
  sound->PlayLimitSound(alarm);
  EXPECT_EQ(std::count(sound->played.begin(), sound->played.end(), "alarm"), 2);
  auto* second = engine::GameObject::Create("Sound2")->AddComponent<SoundBase>();
  (void)second;
  EXPECT_EQ(SoundBase::Instance(), sound) << "the first player stays the one";
}

TEST(LinqUtilsTest, RandomPicksDrawFromTheLevelsLogicStream) {
  engine::App app;
  std::vector<int> values{10, 20, 30, 40, 50};
  Match3Random::Get().BeginLevel(4);
  std::vector<int> picks;
  for (int i = 0; i < 50; ++i) picks.push_back(*LinqUtils::NextRandom(values));
  Match3Random::Get().BeginLevel(4);
  // Replays the same seed and draws directly, so each pick must use exactly one draw over the
  // indices 0 to 4. An extra draw would shift all later picks, and with them a level's repeatable
  // course.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(values[Match3Random::Logic().Range(0, 5)], picks[i]);
  EXPECT_FALSE(LinqUtils::NextRandom(std::vector<int>{}));
  auto some = LinqUtils::SelectRandom(values, 3);
  EXPECT_EQ(some.size(), 3u);
  // The first value of each key stays: 11 and 21 share the last digit 1 with the leading 1.
  EXPECT_EQ(LinqUtils::DistinctBy(std::vector<int>{1, 11, 2, 21, 3}, [](int v) { return v % 10; }),
            (std::vector<int>{1, 2, 3}));
  // As a grid two wide, (1, 1) is index 1 * 2 + 1 = 3, the value 40. In the next call the 2 lies
  // outside that width, and the default 0 comes back instead of another row's element.
  EXPECT_EQ(LinqUtils::GetElement(values, 2, 1, 1), 40);
  EXPECT_EQ(LinqUtils::GetElement(values, 2, 2, 0), 0);
}

}  // namespace
}  // namespace m3test

namespace m3test {
namespace {

class CameraHandleTest : public BoardFixture {};

TEST_F(CameraHandleTest, ATurnOfTheScreenRefitsOnlyWhileALevelRuns) {
  auto* handle = lm->gameObject()->AddComponent<OrientationGameCameraHandle>();
  // Must be set before the first frame, because the level manager passes its board and rules on
  // when it starts.
  lm->orientationGameCameraHandle = handle;
  auto* cam = lm->gameObject()->AddComponent<engine::render::Camera>();
  Advance(1);  // the level manager starts and hands the handle its board and rules
  Start(FromGrid("E E E E\n. . . .\n. . . .\n"));
  EXPECT_TRUE(handle->levelLoaded);
  float before = cam->orthographicSize;
  lm->SetGameStatus(GameState::Playing);
  engine::ui::GRoot::inst().SetScreenSize(1920, 1080);  // the screen turns
  Advance(40);                                          // 0.3 s, then the zoom
  EXPECT_EQ(OrientationGameCameraHandle::currentOrientation(), ScreenOrientation::LandscapeLeft);
  EXPECT_NE(cam->orthographicSize, before);
  // The zoom must have arrived at the fitted size, not merely be on its way there.
  EXPECT_FLOAT_EQ(cam->orthographicSize, handle->GetCameraParameters().size);
  // At the home a turn is only remembered.
  lm->SetGameStatus(GameState::Map);
  float held = cam->orthographicSize;
  engine::ui::GRoot::inst().SetScreenSize(720, 1280);
  Advance(40);
  // Compared exactly, since even the first step of a zoom would change the size. The orientation
  // is still updated.
  EXPECT_EQ(cam->orthographicSize, held);
  EXPECT_EQ(OrientationGameCameraHandle::currentOrientation(), ScreenOrientation::Portrait);
}

}  // namespace
}  // namespace m3test
