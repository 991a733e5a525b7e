// The battle's controls: the joystick's events and angles, the battle page's reading of them (sectors,
// strict thresholds, the first touch), the control step, the control mode, the buttons the hero set-up
// binds, and the game-master button.
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/Input.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/Qzstick.h"
#include "player/PlayerInfo.h"

namespace {

using Qz::ControlAction;
using Qz::NoticeArgs;
using Qz::NoticeID;

// Checks the controls from both ends. The sticks are driven with pointer calls and the notices
// they send are recorded, while the page is fed control events directly through its handler. The
// handler turns an event into a direction and a jump wish, and the control step inside Frame
// applies them to the hero. Tests that look at the hero's movement after a control event therefore
// run a frame first. The buttons and keys reach the hero by their own routes.
constexpr double kFrame = 1.5 / 45.0;

// A three-item control event unpacked: what the finger did, the angle in degrees from straight up,
// and the knob's offset from the touch.
struct Sent {
  ControlAction action;
  float angle;
  engine::Vector3 offset;
};

class ControlTest : public ::testing::Test {
 protected:
  engine::App app;
  Qz::BattleRandom rnd{&app.random()};
  Qz::GamePage page{rnd};
  std::vector<Sent> sent;
  std::vector<NoticeArgs> raw;
  void SetUp() override {
    Qz::NoticeUI::RegisterNotice(
        NoticeID::HANDLE_CONTROL, Qz::NoticeCall::From([this](NoticeID, const NoticeArgs& a) {
          raw.push_back(a);
          // The size is checked before the items are read, because the event also exists in a
          // two-item form and a[2] would then lie past the end.
          if (a.size() == 3)
            sent.push_back({std::any_cast<ControlAction>(a[0]), std::any_cast<float>(a[1]),
                            std::any_cast<engine::Vector3>(a[2])});
        }));
    ASSERT_TRUE(page.InitGameHandler({1001}));
    // The set-up leaves the page waiting. Without this start, the first control event of a test
    // would be spent on starting the run.
    page.StartByTouch();
    page.hero.fireInterval = page.hero.originFireInterval = 1000;  // no shots in the way
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) page.Frame(kFrame);
  }
  // The items must be exactly a ControlAction, a float and a Vector3, since any_cast does not
  // convert between types.
  void Control(ControlAction a, float angle, float x, float y) {
    page.HandleControlHandler(NoticeID::HANDLE_CONTROL, {a, angle, engine::Vector3{x, y, 0}});
  }
};

TEST_F(ControlTest, TheStickSendsDragThenBeginAndAnglesFromStraightUp) {
  Qz::Qzstick stick;
  stick.radius = 40;
  const struct {
    // The angles match atan2(dy, dx) in degrees minus 90. A drag to the left gives 180 - 90 = 90,
    // one straight down gives -90 - 90 = -180, and a zero offset gives 0 - 90 = -90.
    float dx, dy, angle;
  } cases[] = {{20, 0, -90}, {0, 20, 0}, {-20, 0, 90}, {0, -20, -180}, {0, 0, -90}};
  for (const auto& k : cases) {
    sent.clear();
    stick.OnPointerDown({100, 100}, 3);
    stick.OnDrag({100 + k.dx, 100 + k.dy}, 3);
    stick.OnPointerUp({100 + k.dx, 100 + k.dy}, 3);
    // The touch sends two events, the drag one and the release one.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].action, ControlAction::Drag);
    EXPECT_EQ(sent[0].angle, -90.0f);  // the touch itself: zero offset
    EXPECT_EQ(sent[1].action, ControlAction::Begin);
    // Begin carries 30 and End carries 20 whatever the finger did, so only a Drag's angle tells a
    // direction.
    EXPECT_EQ(sent[1].angle, 30.0f);
    EXPECT_NEAR(sent[2].angle, k.angle, 1e-4) << k.dx << "," << k.dy;
    EXPECT_EQ(sent[3].action, ControlAction::End);
    EXPECT_EQ(sent[3].angle, 20.0f);
  }
  // After the release the background is back at its resting height.
  EXPECT_EQ(stick.bgPos.y, -45.0f);
}

TEST_F(ControlTest, TheOffsetStopsAtTheRadiusAndTheKnobAtFourteenPerAxis) {
  Qz::Qzstick stick;
  stick.radius = 40;
  stick.OnPointerDown({0, 0}, 1);
  stick.OnDrag({300, 400}, 1);
  // The drag is 500 long and is cut to the radius of 40 along its own direction: 40 * 300 / 500 =
  // 24 and 40 * 400 / 500 = 32.
  EXPECT_NEAR(sent.back().offset.x, 24, 1e-4);
  EXPECT_NEAR(sent.back().offset.y, 32, 1e-4);
  // The drawn knob is limited on each axis by itself, so 24 and 32 both become 14. The knob then
  // sits on the diagonal while the offset sent keeps the true direction.
  EXPECT_EQ(stick.stickPos.x, 14);
  EXPECT_EQ(stick.stickPos.y, 14);
  // Another finger: its drag is ignored; its release clears control and sends nothing.
  const size_t n = sent.size();
  // The stick belongs to pointer 1, which touched it first.
  stick.OnDrag({-300, 0}, 2);
  stick.OnPointerUp({-300, 0}, 2);
  EXPECT_EQ(sent.size(), n);
  EXPECT_FALSE(stick.IsControlling());
}

TEST_F(ControlTest, TheSectorsAndTheStrictThresholdsOfTheDefaultZones) {
  const struct {
    float angle, x, y;
    int dir;
    bool jump;
  } cases[] = {
      {-90, 20, 0, 1, false},                              // -90 is 270: right
      {270, 5, 0, 0, false},                               // x equal to offsetX: nothing
      {270, 5.01f, 0, 1, false}, {90, -20, 0, -1, false},  // left
      {90, -5, 0, 0, false},     {90, 20, 0, 0, false},    // the left sector with the knob right
      {0, 0, 15, 0, false},                                // y equal to offsetY: no jump
      {0, 0, 16, 0, true},       {320, 8, 16, 1, true},    // up and right together
      {180, 0, -20, 0, false},   {30, 0, 0, 0, false},     // the Begin angle with no offset
  };
  for (const auto& k : cases) {
    page.isJump = false;
    // No case expects 7, so a handler that left the direction untouched would fail even where 0 is
    // expected.
    page.controlDir = 7;
    Control(ControlAction::Drag, k.angle, k.x, k.y);
    EXPECT_EQ(page.controlDir, k.dir) << k.angle << " " << k.x << "," << k.y;
    EXPECT_EQ(page.isJump, k.jump) << k.angle << " " << k.x << "," << k.y;
  }
}

TEST_F(ControlTest, TheFirstTouchBeforeTheRunOnlyStartsIt) {
  // The fixture has already started a run, so the page is set up again to return it to waiting.
  ASSERT_TRUE(page.InitGameHandler({1001}));
  EXPECT_FALSE(page.isPageRunning);
  Control(ControlAction::Drag, -90, 30, 0);
  EXPECT_TRUE(page.isPageRunning);
  EXPECT_EQ(page.controlDir, 0);
  // The same event as before, now read as a direction because the run is going.
  Control(ControlAction::Drag, -90, 30, 0);
  EXPECT_EQ(page.controlDir, 1);
}

// A thumb still on the stick when the run ends: its moves and its lift start nothing, and the page
// change to the result (or the hub) comes 60 frames after the end.
TEST_F(ControlTest, AFingerHeldThroughTheRunsEndStartsNothingAndThePageChangeComes) {
  for (const int type : {0, Qz::GamePage::OPTIONQUIT}) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(page.InitGameHandler({1001}));
    page.StartByTouch();
    Control(ControlAction::Begin, 30, 0, 0);
    page.gameEnd(type);
    ASSERT_FALSE(page.isPageRunning);
    // The drag is repeated before each frame of the wait, so an event that restarted the run at
    // any point in it would show up.
    for (int i = 0; i < Qz::GamePage::gameEndShowTime; ++i) {
      Control(ControlAction::Drag, -90, 30, 0);
      Frames(1);
    }
    Control(ControlAction::End, 20, 0, 0);
    Control(ControlAction::Begin, 20, 0, 0);
    EXPECT_FALSE(page.isPageRunning) << "the ended run started again";
    EXPECT_TRUE(page.leftToResult || page.leftToHub);
  }
}

TEST_F(ControlTest, TheControlStepRunsOnceAFrameFromBeginToEnd) {
  // Auto-fire depends on the control mode, so the mode is fixed first: mode 0 switches it on and
  // mode 1 off.
  Qz::PlayerInfo::SetControlMode(0);
  Control(ControlAction::Begin, 30, 0, 0);  // its zero offset leaves the direction 0
  EXPECT_TRUE(page.isAutoShoot);
  Control(ControlAction::Drag, -90, 30, 0);
  Frames(1);
  EXPECT_TRUE(page.hero.isMoving);
  EXPECT_EQ(page.hero.GetDirect(), page.hero.faceRight);
  EXPECT_TRUE(page.stick().rightShown);
  EXPECT_TRUE(page.hero.isFiring);
  // Straight up with x at 0 asks for a jump and also sets the direction to 0, which stops the run.
  Control(ControlAction::Drag, 0, 0, 30);
  Frames(1);
  EXPECT_EQ(page.hero.jumpCount >= 1, true);
  // The control step uses the jump wish up, so one drag does not go on jumping in later frames.
  EXPECT_FALSE(page.isJump);
  EXPECT_FALSE(page.hero.isMoving);
  Control(ControlAction::End, 20, 0, 0);
  // The release stops the firing at once, with no frame needed.
  EXPECT_FALSE(page.isAutoShoot);
  EXPECT_FALSE(page.hero.isFiring);
  Control(ControlAction::Drag, 90, -30, 0);  // a drag without a Begin: no step
  Frames(3);
  EXPECT_FALSE(page.hero.isMoving);
}

TEST_F(ControlTest, AControlEventOfAnotherFormChangesNothing) {
  engine::LogCapture log;
  page.controlDir = 0;
  for (int i = 0; i < 3; ++i)
    page.HandleControlHandler(NoticeID::HANDLE_CONTROL, {ControlAction::Begin, engine::Vector2{-30, 0}});
  // A double in the angle's place is not read as a float, so the event counts as malformed.
  page.HandleControlHandler(NoticeID::HANDLE_CONTROL,
                            {ControlAction::Begin, 1.0, engine::Vector3{}});  // a double
  page.HandleControlHandler(NoticeID::HANDLE_CONTROL, {});
  Frames(2);
  EXPECT_FALSE(page.controlRepeating);
  EXPECT_EQ(page.controlDir, 0);
  // Three two-item events give one warning, so it is not repeated per event. The double and the
  // empty list account for the two errors.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST_F(ControlTest, TheControlModeSwitchesAutoFireAndTheStickHome) {
  Qz::Qzstick stick;
  // The page only points to this stick, so the stick has to live as long as the page uses it.
  page.stickController = &stick;
  page.HandleChangeControlHandler(NoticeID::CHANGECONTROLMODE, {1});
  EXPECT_FALSE(page.isAutoShoot);
  EXPECT_TRUE(page.twoHandShown);
  EXPECT_EQ(stick.objectPos.x, -40);
  EXPECT_EQ(stick.bgPos.y, -46.6f);
  page.HandleChangeControlHandler(NoticeID::CHANGECONTROLMODE, {0});
  EXPECT_TRUE(page.isAutoShoot);
  EXPECT_TRUE(page.singleHandShown);
  EXPECT_EQ(stick.objectPos.x, 0);
}

TEST_F(ControlTest, FiveSetUpsLeaveOneBindingPerButton) {
  // Each set-up has to replace the earlier bindings. If they added up, one press would jump or
  // fire several times.
  for (int i = 0; i < 5; ++i) page.InitHero();
  EXPECT_EQ(page.jumpBtn.entries.size(), 1u);
  // The two entries are the press and the release, which start and stop the run; the jump needs
  // only a press.
  EXPECT_EQ(page.leftBtn.entries.size(), 2u);
  EXPECT_EQ(page.leftBtn.clicks.size(), 1u);
  EXPECT_EQ(page.fireBtn.entries.size(), 2u);
  // Cleared so that the count of 1 below comes from this press alone.
  page.hero.jumpCount = 0;
  page.jumpBtn.PointerDown();
  EXPECT_EQ(page.hero.jumpSmokes, 1);
  EXPECT_EQ(page.hero.jumpCount, 1);
  page.leftBtn.PointerDown();
  EXPECT_TRUE(page.hero.isMoving);
  page.leftBtn.PointerUp();
  EXPECT_FALSE(page.hero.isMoving);
}

// The guide buttons start a run that waits for its start; in play they change nothing, so tapping them
// does not restart the run and renew the hero's start invincibility.
TEST_F(ControlTest, TheGuideButtonsStartAWaitingRunOnlyAndLeavePlayAsItIs) {
  for (Qz::BattleButton* btn : {&page.guideBtn, &page.guide3Btn}) {
    for (const bool waiting : {true, false}) {
      // Set again on each pass, because the waiting pass ends with the flag cleared.
      Qz::PlayerInfo::SetFirstGamePlay(true);
      ASSERT_TRUE(page.InitGameHandler({1001, 3}));
      if (!waiting) page.StartByTouch();
      // StartByTouch has made the hero invincible. Taking away both the ticks and the layer means
      // that any invincibility seen after the press comes from the press.
      page.hero.invincibleTick = 0;
      page.hero.body->SetLayer(page.hero.origLayer);
      btn->PointerDown();
      EXPECT_TRUE(page.isPageRunning) << waiting;
      EXPECT_TRUE(page.pauseBtn.interactable) << waiting;
      EXPECT_EQ(page.hero.isInvincible(), waiting) << "only a start makes the hero invincible";
      EXPECT_EQ(Qz::PlayerInfo::GetFirstGamePlay(), !waiting)
          << "the third stage's guide ends the first play";
    }
  }
}

TEST_F(ControlTest, OneGameMasterTouchOpensThePageOnceWithTheHero) {
  std::vector<NoticeArgs> opened;
  Qz::NoticeUI::RegisterNotice(NoticeID::INITGMPAGE, Qz::NoticeCall::From([&](NoticeID, const NoticeArgs& a) {
                                 opened.push_back(a);
                               }));
  // A real tap reaches the button as press, release and click, and only one of the three may open
  // the page.
  page.gmBtn.PointerDown();
  page.gmBtn.PointerUp();
  page.gmBtn.Click();
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(opened[0].size(), 2u);
  EXPECT_EQ(std::any_cast<int>(opened[0][0]), 1001);
  // The hero travels as a plain pointer to the page's own object, so the receiver works on the
  // live hero.
  EXPECT_EQ(std::any_cast<Qz::Hero*>(opened[0][1]), &page.hero);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(ControlTest, KeysRunFireAndJump) {
  auto& in = engine::render::InputState::Get();
  // Begins a new input frame, so that the key changes after it count as this frame's.
  in.BeginFrame();
  in.KeyDown("A");
  in.KeyDown("K");
  Frames(1);
  EXPECT_TRUE(page.hero.isMoving);
  EXPECT_EQ(page.hero.GetDirect(), page.hero.faceLeft);
  EXPECT_TRUE(page.hero.isFiring);
  in.BeginFrame();
  in.KeyUp("A");
  in.KeyUp("K");
  in.KeyDown("J");
  Frames(1);
  EXPECT_FALSE(page.hero.isMoving);
  EXPECT_FALSE(page.hero.isFiring);
  EXPECT_EQ(page.hero.jumpSmokes, 1);
  // J is still held down here. A new input frame without a new press must not jump again.
  in.BeginFrame();
  Frames(1);
  EXPECT_EQ(page.hero.jumpSmokes, 1);  // J pressed once
}

// Stands outside the fixture because it needs no battle page and its events have two items, with a
// Vector2 in place of the angle and the offset.
TEST(NewPlayerstickTest, TheKnobMovesAlongXAndSendsTheTwoItemForm) {
  engine::App app;
  std::vector<NoticeArgs> got;
  Qz::NoticeUI::RegisterNotice(
      NoticeID::HANDLE_CONTROL,
      Qz::NoticeCall::From([&](NoticeID, const NoticeArgs& a) { got.push_back(a); }));
  Qz::NewPlayerstick s;
  s.radius = 30;
  s.bgPos = {0, 10, 0};
  s.OnPointerDown({0, 10}, 1);
  s.OnDrag({300, 410}, 1);  // far outside: bounded, then flattened onto x
  s.OnDrag({5, 5}, 2);      // another finger
  s.OnPointerUp({0, 0}, 1);
  // Press, drag and release send one event each; the second finger's drag sends none.
  ASSERT_EQ(got.size(), 3u);
  for (const auto& a : got) EXPECT_EQ(a.size(), 2u);
  const auto drag = std::any_cast<engine::Vector2>(got[1][1]);
  // The offset of 300 by 400 is 500 long and is bounded to 30, which gives 18 for x. The y is then
  // the negative of bgPos.y, not the bounded 24.
  EXPECT_NEAR(drag.x, 30 * 300 / 500.0, 1e-3);
  EXPECT_EQ(drag.y, -10);
  EXPECT_EQ(s.stickAlpha, 0);
}

}  // namespace
