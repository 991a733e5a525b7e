// The hero's skeletal figure: which fades its requests make, how the blocking states hold run and idle
// back, and what the three animation events release.
#include <gtest/gtest.h>

#include <map>

#include "engine/anim/Armature.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "hero/battle/Character.h"

namespace {

using Qz::AnimStateRef;

// The tests drive a Character through a recording display instead of a real armature. The
// character asks for fades, which the display logs as text, and registers listeners, which Raise
// calls by hand, so a test decides when a fade counts as done. Take empties the log, so each
// expectation sees only what came since the last look. The final test uses ArmatureDisplay
// instead, where Advance moves the time and the events follow from it.
class FakeDisplay : public Qz::CharacterDisplay {
 public:
  std::vector<std::string> fades;  // "name/group/plays"
  // Holds the newest state per animation name. It is the same shared object the character
  // received, so Raise hands back the very state the character is holding.
  std::map<std::string, AnimStateRef> last;
  std::vector<std::pair<std::string, Listener>> listeners;
  bool flip = false;
  std::vector<std::string> slots;
  AnimStateRef FadeIn(const std::string& name, float, int playTimes, int layer,
                      const std::string& group) override {
    fades.push_back(name + "/" + group + "/" + std::to_string(playTimes));
    auto s = std::make_shared<Qz::AnimState>();
    // The fade time is fixed at 0.1 s because the attack test compares autoFadeOutTime with it.
    s->name = name, s->playTimes = playTimes, s->layer = layer, s->group = group, s->fadeTotalTime = 0.1f;
    last[name] = s;
    return s;
  }
  bool flipX() const override { return flip; }
  void SetFlipX(bool f) override { flip = f; }
  void ReplaceSlotDisplay(const std::string& data, const std::string&, const std::string& slot,
                          const std::string& display, int) override {
    slots.push_back(data + ":" + slot + "=" + display);
  }
  float localX() const override { return 0; }
  void SetLocalPosition(engine::Vector3) override {}
  void AddEventListener(const std::string& type, Listener l) override { listeners.emplace_back(type, l); }
  void Raise(const std::string& type, const std::string& anim) {
    // An animation that was never faded gets a fresh state, so an event can be raised for it too.
    auto s = last.count(anim) ? last[anim] : std::make_shared<Qz::AnimState>();
    s->name = anim;
    // Listeners run at once, in the order they registered. One must not register another from
    // inside its call, since growing the vector would invalidate this loop.
    for (auto& [t, l] : listeners)
      if (t == type) l(type, s);
  }
  std::vector<std::string> Take() { return std::exchange(fades, {}); }
};

TEST(CharacterTest, RequestsFadeOnceAndRunPlaysReversedForTheFixedAim) {
  FakeDisplay d;
  Qz::Character c(&d);
  // The constructor itself fades to idle, so the other tests on the fake display call Take before
  // their first request.
  EXPECT_EQ(d.Take(), (std::vector<std::string>{"idle/normal/-1"}));
  EXPECT_EQ(d.listeners.size(), 3u);
  c.Update();
  EXPECT_EQ(c.faceDir(), -1);
  EXPECT_TRUE(d.flip);
  d.Take();
  c.Move(1);
  c.Move(1);  // the same direction again: nothing new
  EXPECT_EQ(d.Take(), (std::vector<std::string>{"run/normal/-1"}));
  c.Update();
  EXPECT_EQ(c.walkState()->timeScale, -1.0f);  // running left (+1) against the aim: reversed
  c.Move(-1);
  // Read with no Update in between: Move(-1) has already set the scale. Direction -1 agrees with
  // the facing of -1, so the run plays forwards at 1.4.
  EXPECT_FLOAT_EQ(c.walkState()->timeScale, 1.4f);
  d.Take();
  c.Move(0);
  EXPECT_EQ(d.Take(), (std::vector<std::string>{"idle/normal/-1"}));
  // Stopping drops the run state, so code that reads walkState has to allow for null.
  EXPECT_EQ(c.walkState(), nullptr);
}

TEST(CharacterTest, BlockingStatesHoldRunAndIdleUntilTheirEvents) {
  const struct {
    const char* name;
    void (Qz::Character::*request)();
    const char* releaseEvent;  // "" : only Reset releases
  } cases[] = {
      {"jump", &Qz::Character::Jump, "fadeInComplete"},
      {"jump", &Qz::Character::Jump, "complete"},
      {"be_injured", &Qz::Character::BeInjured, "fadeInComplete"},
      {"die", &Qz::Character::Die, ""},
  };
  for (const auto& k : cases) {
    FakeDisplay d;
    Qz::Character c(&d);
    d.Take();
    (c.*k.request)();
    (c.*k.request)();  // a second request while it holds fades nothing
    ASSERT_EQ(d.Take().size(), 1u) << k.name;
    c.Move(1);
    EXPECT_TRUE(d.Take().empty()) << k.name;
    if (*k.releaseEvent) {
      d.Raise(k.releaseEvent, k.name);
      // The run asked for during the block is not resumed. The direction is 0 and idle fades in,
      // so the caller has to ask for the run again.
      EXPECT_EQ(c.moveDir(), 0) << k.name;
      EXPECT_EQ(d.Take(), (std::vector<std::string>{"idle/normal/-1"})) << k.name;
    } else {
      // The event that ends a jump or an injury does not end a death.
      d.Raise("fadeInComplete", k.name);
      c.Move(1);
      c.Move(-1);
      EXPECT_TRUE(d.Take().empty());  // dead until Reset
      c.Reset();
      EXPECT_EQ(d.Take(), (std::vector<std::string>{"idle/normal/-1"}));
    }
  }
}

TEST(CharacterTest, AHeldAttackRestartsAfterEachFadeOutAndInjuryDropsTheWish) {
  FakeDisplay d;
  Qz::Character c(&d);
  d.Take();
  c.Attack(true);
  c.Update();
  EXPECT_EQ(d.Take(), (std::vector<std::string>{"attack/attack/1"}));
  ASSERT_TRUE(c.attackState());
  // Both are 0.1 here: the attack's fade-out takes as long as its fade-in.
  EXPECT_EQ(c.attackState()->autoFadeOutTime, c.attackState()->fadeTotalTime);
  c.Update();
  EXPECT_TRUE(d.Take().empty());  // still playing
  // This event lets the attack start again. The wish from Attack(true) is still set, so the next
  // Update fades it in without another call.
  d.Raise("fadeOutComplete", "attack");
  c.Update();
  EXPECT_EQ(d.Take(), (std::vector<std::string>{"attack/attack/1"}));
  c.Move(1);
  EXPECT_TRUE(d.Take().empty());  // attacking holds the run back
  c.BeInjured();
  d.Take();
  d.Raise("fadeInComplete", "be_injured");
  // The injury cancelled the wish to attack, so its end leads to idle and not to a new attack.
  EXPECT_FALSE(c.isAttacking());
  EXPECT_EQ(d.Take(), (std::vector<std::string>{"idle/normal/-1"}));
}

// The fake display ignores the armature name and the display index, so this checks only the data
// name, the slot and the display, in call order.
TEST(CharacterTest, ShoesSwapTheFootSlots) {
  FakeDisplay d;
  Qz::Character c(&d);
  c.DressShoes();
  c.UnDressShoes();
  EXPECT_EQ(d.slots,
            (std::vector<std::string>{"monkey_01:left_foot=left_shoes", "monkey_01:right_foot=right_shoes",
                                      "monkey_01:left_foot=left_foot", "monkey_01:right_foot=right_foot"}));
}

TEST(CharacterTest, OnTheArmatureStandInAJumpGivesWayOnceItHasFadedIn) {
  engine::App app;
  auto* go = engine::GameObject::Create("hero");
  auto* arm = go->AddComponent<engine::anim::ArmatureComponent>();
  arm->animation().lengths = {{"idle", 1},      {"run", 0.5f},        {"jump", 0.6f},
                              {"attack", 0.3f}, {"be_injured", 0.4f}, {"die", 1}};
  Qz::ArmatureDisplay display(arm);
  Qz::Character c(&display);
  c.Move(1);
  EXPECT_EQ(arm->animation().lastAnimationName(), "run");
  c.Jump();
  EXPECT_EQ(arm->animation().lastAnimationName(), "jump");
  // Three steps make 0.09375 s, just short of the 0.1 s fade-in; the fourth makes 0.125 s. Steps
  // of 1/32 add up exactly in binary, so rounding cannot move the boundary.
  for (int i = 0; i < 3; ++i) display.Advance(1.0 / 32);
  EXPECT_TRUE(c.isJumping());
  display.Advance(1.0 / 32);  // the 0.1 s fade-in has passed
  EXPECT_FALSE(c.isJumping());
  EXPECT_EQ(arm->animation().lastAnimationName(), "idle");
}

}  // namespace
