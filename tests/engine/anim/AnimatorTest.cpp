/*
 * Drives animators through hand-built controllers and checks which state is current, how long it
 * has run and which events fired. The first two tests share one item and advance it with whole App
 * frames of 0.1 s, noting each event together with the state it fired in. The last test builds its
 * own block face, fetches the controller by path and advances the animator directly. Parameters
 * are set between frames and change the state when the animator next advances, so each state check
 * needs an advance before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace {

using namespace engine;
using namespace engine::anim;

// An item's animator: idle loops, "bonus_appear" plays once and goes back, "disappear" ends there.
std::shared_ptr<AnimatorController> ItemController() {
  // A state lists its name, length in seconds, speed, whether it loops, and its events as time and
  // name. With no transition taken the animator sits in the first one, "idle".
  auto c = std::make_shared<AnimatorController>();
  c->states = {
      {"idle", 1.0f, 1, true, {{0.5f, "blink"}}},
      {"appear", 0.4f, 1, false, {{0, "appear_start"}, {0.2f, "sparkle"}, {0.4f, "appear_end"}}},
      {"disappear", 0.3f, 2, false, {{0.3f, "gone"}}},
      {"falling", 1, 1, true, {}},
  };
  // An empty source matches whatever state is current. The sixth value, true just for appear to
  // idle, makes that exit wait for the end of the state. The last two rows share the bool "fall":
  // true enters the state, false leaves it.
  c->transitions = {
      {"", "appear", "bonus_appear", "", true, false, ""}, {"appear", "idle", "", "", true, true, ""},
      {"", "disappear", "disappear", "", true, false, ""}, {"", "falling", "", "fall", true, false, ""},
      {"falling", "idle", "", "fall", false, false, ""},
  };
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  // Members initialise in order, so the App must stand before the item that is created in it.
  App app;
  Animator* anim = GameObject::Create("item")->AddComponent<Animator>();
  std::vector<std::string> events;
  void SetUp() override {
    anim->SetController(ItemController());
    anim->onEvent = [this](const std::string& e) { events.push_back(anim->currentState() + ":" + e); };
  }
  void Frames(int n, double dt = 0.1) { app.StepFrames(n, dt); }
};

TEST_F(AnimatorTest, StatesRunTheirLengthsAndFireEventsAtTheirTimes) {
  Frames(1);
  EXPECT_EQ(anim->currentState(), "idle");
  Frames(15);  // 1.5 s of a 1 s loop: the blink at 0.5 twice
  EXPECT_EQ(events, (std::vector<std::string>{"idle:blink", "idle:blink"}));
  // One frame and then fifteen make 1.6 s, which the loop wraps to 0.6.
  EXPECT_NEAR(anim->stateTime(), 0.6f, 1e-4);

  events.clear();
  anim->SetTrigger("bonus_appear");
  Frames(1);  // entered at the end of this frame's advance
  EXPECT_EQ(anim->currentState(), "appear");
  EXPECT_FALSE(anim->IsTriggerSet("bonus_appear")) << "a transition uses its trigger";
  // Four frames cover the 0.4 s of the state. Its last event still carries "appear", so events
  // fire before the exit to idle is taken.
  Frames(4);
  EXPECT_EQ(events, (std::vector<std::string>{"appear:appear_start", "appear:sparkle", "appear:appear_end"}));
  EXPECT_EQ(anim->currentState(), "idle") << "the end of a one-shot state takes its exit";

  // Speed: the animator's times the state's; "disappear" (speed 2) ends in 0.15 s and stays.
  events.clear();
  // 0.5 times the state's speed of 2 gives 1, so here the 0.3 s state needs three frames after the
  // one that enters it.
  anim->speed = 0.5f;
  anim->SetTrigger("disappear");
  Frames(1);
  Frames(2);
  EXPECT_TRUE(events.empty());
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"disappear:gone"}));
  Frames(5);
  EXPECT_EQ(anim->currentState(), "disappear");
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 1);
}

TEST_F(AnimatorTest, BoolsHoldStatesAndRebindOrStopFreezeOrReset) {
  anim->SetBool("fall", true);
  Frames(1);
  EXPECT_EQ(anim->currentState(), "falling");
  Frames(3);
  EXPECT_EQ(anim->currentState(), "falling") << "a bool holds its state, no re-entry";
  anim->SetBool("fall", false);
  Frames(1);
  EXPECT_EQ(anim->currentState(), "idle");

  anim->Stop();
  float at = anim->stateTime();
  Frames(5);
  EXPECT_EQ(anim->stateTime(), at);
  anim->SetBool("fall", true);
  anim->SetTrigger("disappear");
  // Clears the bool and the trigger set while stopped, and sets the animator running again from
  // its default state; two frames later it is 0.2 s into idle.
  anim->Rebind();
  EXPECT_FALSE(anim->GetBool("fall"));
  EXPECT_FALSE(anim->IsTriggerSet("disappear"));
  Frames(2);
  EXPECT_EQ(anim->currentState(), "idle");
  EXPECT_NEAR(anim->stateTime(), 0.2f, 1e-4);

  // A handler by name; taking the controller away freezes the animator.
  int blinks = 0;
  anim->On("blink", [&] { ++blinks; });
  Frames(4);
  EXPECT_EQ(blinks, 1);
  auto held = anim->controller();
  anim->SetController(nullptr);
  Frames(10);
  EXPECT_EQ(blinks, 1);
  anim->SetController(held);  // reattached: from the default state again
  // Six frames from zero pass the blink at 0.5. Had the time gone on from 0.6, they would have
  // ended at 1.2 with no blink.
  Frames(6);
  EXPECT_EQ(blinks, 2);
}

// A block face: its health parameter picks the stage; the controller comes by path.
TEST_F(AnimatorTest, AnIntegerPicksTheStateAndControllersComeByPath) {
  auto c = std::make_shared<AnimatorController>();
  c->states = {{"health3", 1, 1, true, {}}, {"health2", 1, 1, true, {}}, {"health1", 1, 1, true, {}}};
  using Test = AnimatorTransition::IntTest;
  auto when = [](const char* to, Test test, int value) {
    AnimatorTransition t;
    t.to = to;
    t.intName = "health";
    t.intTest = test;
    t.intValue = value;
    return t;
  };
  // The three tests split the integers without overlap: above 2, exactly 2, below 2. The step from
  // 0 to 5 also shows that a stage can be reached without passing through the one between.
  c->transitions = {when("health3", Test::Greater, 2), when("health2", Test::Equals, 2),
                    when("health1", Test::Less, 2)};
  AnimatorControllers::Register("sorvel/blockAse/chart01_anim_cube_red", c);
  auto* face = GameObject::Create("face")->AddComponent<Animator>();
  LogCapture log;
  EXPECT_FALSE(face->SetControllerByPath("sorvel/blockAse/chart09_anim_cube_red"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no controller 'sorvel/blockAse/chart09_anim_cube_red'"));
  EXPECT_EQ(face->controller(), nullptr);
  ASSERT_TRUE(face->SetControllerByPath("sorvel/blockAse/chart01_anim_cube_red"));
  struct Step {
    int health;
    const char* state;
  };
  face->SetInteger("health", 3);
  for (Step s :
       {Step{3, "health3"}, Step{2, "health2"}, Step{1, "health1"}, Step{0, "health1"}, Step{5, "health3"}}) {
    face->SetInteger("health", s.health);
    face->Advance(0.05f);
    EXPECT_EQ(face->currentState(), s.state) << s.health;
  }
  EXPECT_EQ(face->GetInteger("health"), 5);
  face->Rebind();
  EXPECT_EQ(face->GetInteger("health"), 0);  // unset reads 0
}

}  // namespace
