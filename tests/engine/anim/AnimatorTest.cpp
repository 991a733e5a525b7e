#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/App.h"

namespace {

using namespace engine;
using namespace engine::anim;

// An item's animator: idle loops, "bonus_appear" plays once and goes back, "disappear" ends there.
std::shared_ptr<AnimatorController> ItemController() {
  auto c = std::make_shared<AnimatorController>();
  c->states = {
      {"idle", 1.0f, 1, true, {{0.5f, "blink"}}},
      {"appear", 0.4f, 1, false, {{0, "appear_start"}, {0.2f, "sparkle"}, {0.4f, "appear_end"}}},
      {"disappear", 0.3f, 2, false, {{0.3f, "gone"}}},
      {"falling", 1, 1, true, {}},
  };
  c->transitions = {
      {"", "appear", "bonus_appear", "", true, false}, {"appear", "idle", "", "", true, true},
      {"", "disappear", "disappear", "", true, false}, {"", "falling", "", "fall", true, false},
      {"falling", "idle", "", "fall", false, false},
  };
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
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
  EXPECT_NEAR(anim->stateTime(), 0.6f, 1e-4);

  events.clear();
  anim->SetTrigger("bonus_appear");
  Frames(1);  // entered at the end of this frame's advance
  EXPECT_EQ(anim->currentState(), "appear");
  EXPECT_FALSE(anim->IsTriggerSet("bonus_appear")) << "a transition uses its trigger";
  Frames(4);
  EXPECT_EQ(events, (std::vector<std::string>{"appear:appear_start", "appear:sparkle", "appear:appear_end"}));
  EXPECT_EQ(anim->currentState(), "idle") << "the end of a one-shot state takes its exit";

  // Speed: the animator's times the state's; "disappear" (speed 2) ends in 0.15 s and stays.
  events.clear();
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
  Frames(6);
  EXPECT_EQ(blinks, 2);
}

}  // namespace
