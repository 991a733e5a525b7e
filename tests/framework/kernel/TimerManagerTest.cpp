#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/kernel/TimerManager.h"

namespace {

using BaseFramework::TimerInfo;

struct Ticker : engine::Behaviour, BaseFramework::ITimerBehaviour {
  int updates = 0;
  std::function<void()> onUpdate;
  void TimerUpdate() override {
    ++updates;
    if (onUpdate) onUpdate();
  }
};

TEST(TimerManager, PassesOncePerIntervalSkippingStoppedAndRemovedEntries) {
  engine::App app;
  auto* go = engine::GameObject::Create("GameMain");
  auto* timer = go->AddComponent<BaseFramework::TimerManager>();
  auto* a = engine::GameObject::Create("a")->AddComponent<Ticker>();
  auto* b = engine::GameObject::Create("b")->AddComponent<Ticker>();
  auto ia = std::make_shared<TimerInfo>("A", a);
  auto ib = std::make_shared<TimerInfo>("B", b);
  timer->AddTimerEvent(ia);
  timer->AddTimerEvent(ia);  // listed once
  timer->AddTimerEvent(ib);
  EXPECT_EQ(timer->Objects().size(), 2u);

  app.StepFrames(1, 0.1);  // Start: StartTimer(1)
  EXPECT_FLOAT_EQ(timer->Interval(), 1.0f);
  app.StepFrames(30, 0.1);  // 3 seconds
  int afterThree = a->updates;
  EXPECT_GE(afterThree, 3);
  EXPECT_LE(afterThree, 4);
  EXPECT_EQ(ia->tick, afterThree);

  timer->StopTimerEvent(ia);
  app.StepFrames(20, 0.1);
  EXPECT_EQ(a->updates, afterThree);
  timer->ResumeTimerEvent(ia);
  timer->RemoveTimerEvent(ib);
  int bBefore = b->updates;
  app.StepFrames(11, 0.1);
  EXPECT_GT(a->updates, afterThree);
  EXPECT_EQ(b->updates, bBefore);
  EXPECT_EQ(timer->Objects().size(), 1u);  // the removed entry left after the pass

  timer->StopTimer();
  int stopped = a->updates;
  app.StepFrames(30, 0.1);
  EXPECT_EQ(a->updates, stopped);
}

TEST(TimerManager, AGoneTargetIsLoggedAndSkipped) {
  engine::App app;
  auto* timer = engine::GameObject::Create("GameMain")->AddComponent<BaseFramework::TimerManager>();
  auto* a = engine::GameObject::Create("a")->AddComponent<Ticker>();
  auto* b = engine::GameObject::Create("b")->AddComponent<Ticker>();
  timer->AddTimerEvent(std::make_shared<TimerInfo>("A", a));
  timer->AddTimerEvent(std::make_shared<TimerInfo>("B", b));
  engine::Object::DestroyImmediate(a->gameObject());
  engine::LogCapture log;
  timer->Run();
  EXPECT_EQ(b->updates, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TimerManager"));
}

}  // namespace
