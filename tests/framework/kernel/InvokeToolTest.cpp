#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/kernel/InvokeTool.h"

namespace {

using BaseFramework::InvokeTool;

struct Host : engine::Behaviour {};

// Frames of 1/60 s, as the game runs; notes the frame numbers (1-based) in which the counter grew.
struct Rig {
  engine::App app;
  Host* host = engine::GameObject::Create("host")->AddComponent<Host>();
  int count = 0;
  std::vector<int> frames;
  void Step(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) {
      int before = count;
      app.Step(dt);
      if (count != before) frames.push_back(static_cast<int>(app.time().frameCount));
    }
  }
};

TEST(InvokeTool, DelayedActionsInGameAndRealTime) {
  struct Case {
    const char* what;
    float timer;
    bool realTime;
    float timeScale;
    int expectFrame;  // frame in which the action ran; 0 = at once (inside Invoke); -1 = never
  } cases[] = {
      {"game time", 0.5f, false, 1, 30},
      {"game time, half speed", 0.5f, false, 0.5f, 60},
      {"game time frozen", 0.5f, false, 0, -1},
      {"real time ignores the scale", 0.5f, true, 0, 30},
      {"real time, two seconds", 2.0f, true, 1, 120},
      {"real time, no delay: at once", 0, true, 1, 0},
      {"game time, no delay: a frame later", 0, false, 1, 1},
  };
  for (auto& c : cases) {
    Rig r;
    engine::Time::SetTimeScale(c.timeScale);
    InvokeTool tool;
    tool.Invoke(
        r.host, [&] { ++r.count; }, c.timer, c.realTime);
    EXPECT_EQ(tool.isIgnoreTimeScale(), c.realTime) << c.what;
    int atOnce = r.count;
    r.Step(150);
    if (c.expectFrame == 0) {
      EXPECT_EQ(atOnce, 1) << c.what;
      EXPECT_TRUE(r.frames.empty()) << c.what;
    } else if (c.expectFrame < 0) {
      EXPECT_EQ(r.count, 0) << c.what;
    } else {
      EXPECT_EQ(r.frames, std::vector<int>{c.expectFrame}) << c.what;
    }
  }
}

TEST(InvokeTool, ArgumentAndUnstartedSteps) {
  Rig r;
  InvokeTool tool;
  std::string got;
  tool.Invoke<std::string>(
      r.host, [&](std::string s) { got = s; }, std::string("boxed"), 0.2f, false);
  engine::Step later = tool.DoAction([&] { ++r.count; }, 0, true);
  EXPECT_FALSE(tool.isIgnoreTimeScale());  // an unstarted step changes nothing yet
  r.Step(11);
  EXPECT_EQ(got, "");
  r.Step(1);  // 0.2 s
  EXPECT_EQ(got, "boxed");
  EXPECT_EQ(r.count, 0);
  r.host->StartCoroutine(later);
  EXPECT_EQ(r.count, 1);
  EXPECT_TRUE(tool.isIgnoreTimeScale());
}

TEST(InvokeTool, RepeatsUntilStoppedAndResumesWhereItStood) {
  for (bool realTime : {false, true}) {
    SCOPED_TRACE(realTime ? "real time" : "game time");
    Rig r;
    InvokeTool tool;
    auto rep = tool.InvokeRepeat(
        r.host, [&] { ++r.count; }, 2.0f, 0.5f, realTime);
    EXPECT_FLOAT_EQ(tool.updateTimer(), 0.5f);
    r.Step(240);  // 4 s: at 2.0, 2.5, 3.0, 3.5, 4.0
    EXPECT_EQ(r.frames, (std::vector<int>{120, 150, 180, 210, 240}));
    tool.StopRepeat(r.host, rep);
    r.Step(60);
    EXPECT_EQ(r.count, 5);
    // Started again, the step leaves the wait it stood in at once and runs the action.
    r.frames.clear();
    rep = tool.ResumeRepeat(r.host, rep);
    EXPECT_EQ(r.count, 6);
    r.Step(60);
    EXPECT_EQ(r.frames, (std::vector<int>{330, 360}));
    // Disabling the behaviour ends it for good.
    r.host->SetEnabled(false);
    r.Step(120);
    EXPECT_EQ(r.count, 8);
  }
}

TEST(InvokeTool, ARealTimeInvokeSwitchesRunningRepeatsOfTheTool) {
  Rig r;
  InvokeTool tool;
  tool.InvokeRepeat(
      r.host, [&] { ++r.count; }, 0.5f, 0.5f, false);
  r.Step(30);
  EXPECT_EQ(r.frames, std::vector<int>{30});
  engine::Time::SetTimeScale(0);
  r.Step(120);
  EXPECT_EQ(r.count, 1);  // game time stands still
  tool.Invoke(
      r.host, [] {}, 0.1f, true);
  EXPECT_TRUE(tool.isIgnoreTimeScale());
  r.Step(60);  // the repeat's pending game-time wait never ends at scale 0 ...
  EXPECT_EQ(r.count, 1);
  engine::Time::SetTimeScale(1);
  r.Step(60);  // ... until half a second of game time has passed; from then on it counts real time
  EXPECT_EQ(r.frames, (std::vector<int>{30, 240, 270}));

  // A non-positive interval in real time runs once per frame, not endlessly.
  Rig q;
  InvokeTool fast;
  fast.InvokeRepeat(
      q.host, [&] { ++q.count; }, 0, 0, true);
  q.Step(5);
  EXPECT_EQ(q.count, 6);  // at once, then once in each of the 5 frames
}

}  // namespace
