/*
 * Checks which events an armature's animation sends for a given play count, and what happens for
 * unknown names and removed listeners. Each test enters the animation lengths by hand, adds its
 * listeners before calling Play, and then lets App frames of 0.25 s move the time on.
 */
#include <gtest/gtest.h>

#include "engine/anim/Armature.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::anim {
namespace {

TEST(ArmatureTest, PlaysRunTheirCountAndTellTheirEvents) {
  // A count of 0 loops without end. The last counted round sends "complete" in place of
  // "loopComplete", so two plays give one of each. The finished cases run one frame past the end,
  // 1.25 s or 2.25 s, to show that nothing more is sent.
  struct Case {
    const char* what;
    int times;
    int frames;  // at 0.25 s each, of a 1 s animation
    std::vector<std::string> events;
    bool playing;
  } cases[] = {
      {"once", 1, 5, {"start", "complete"}, false},
      {"twice", 2, 9, {"start", "loopComplete", "complete"}, false},
      {"looping", 0, 9, {"start", "loopComplete", "loopComplete"}, true},
      {"not yet done", 1, 3, {"start"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    App app;
    auto* armature = GameObject::Create("prop")->AddComponent<ArmatureComponent>();
    armature->animation().lengths = {{"leaf1", 1.0f}};
    std::vector<std::string> seen;
    for (const char* type : {"start", "loopComplete", "complete"})
      armature->AddEventListener(type, [&](const std::string& t, const std::string& a) {
        EXPECT_EQ(a, "leaf1");
        seen.push_back(t);
      });
    armature->animation().Play("leaf1", c.times);
    app.StepFrames(c.frames, 0.25);
    EXPECT_EQ(seen, c.events);
    EXPECT_EQ(armature->animation().isPlaying(), c.playing);
  }
}

TEST(ArmatureTest, UnknownAnimationsAndRemovedListeners) {
  App app;
  auto* armature = GameObject::Create("prop")->AddComponent<ArmatureComponent>();
  armature->animation().lengths = {{"bottle", 0.5f}};
  EXPECT_FLOAT_EQ(armature->animation().Length("bottle"), 0.5f);
  EXPECT_FLOAT_EQ(armature->animation().Length("none"), -1);
  LogCapture log;
  armature->animation().Play("none", 1);
  EXPECT_FALSE(armature->animation().isPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no animation none"));
  int completes = 0;
  int id =
      armature->AddEventListener("complete", [&](const std::string&, const std::string&) { ++completes; });
  armature->animation().Play("bottle", 1);
  // 0.75 s for a 0.5 s animation: the time stops at the length and does not run on.
  app.StepFrames(3, 0.25);
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(armature->animation().currentTime(), 0.5f) << "a done play holds its last frame";
  // Removal takes both the event type and the id from AddEventListener. The same play is then
  // repeated, so an unchanged count proves the listener is gone.
  armature->RemoveEventListener("complete", id);
  armature->animation().Play("bottle", 1);
  app.StepFrames(3, 0.25);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(armature->listenerCount("complete"), 0);
}

}  // namespace
}  // namespace engine::anim
