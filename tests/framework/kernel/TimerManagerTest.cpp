#include <gtest/gtest.h>

#include <functional>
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
  // The frames (1-based, of 0.1 s each) in which each target was told.
  std::vector<int> aFrames, bFrames;
  a->onUpdate = [&] { aFrames.push_back(static_cast<int>(engine::Time::frameCount()) + 1); };
  b->onUpdate = [&] { bFrames.push_back(static_cast<int>(engine::Time::frameCount()) + 1); };

  // The first frame's start hook starts the timer. Its pass "at once" runs in the next frame (nothing
  // invoked runs in the frame that asks), then once a second counted from the start.
  app.StepFrames(31, 0.1);
  EXPECT_FLOAT_EQ(timer->Interval(), 1.0f);
  EXPECT_EQ(aFrames, (std::vector<int>{2, 11, 21, 31}));
  EXPECT_EQ(bFrames, aFrames);
  EXPECT_EQ(ia->tick, 4);

  timer->StopTimerEvent(ia);
  app.StepFrames(20, 0.1);
  EXPECT_EQ(aFrames.size(), 4u);
  EXPECT_EQ(bFrames, (std::vector<int>{2, 11, 21, 31, 41, 51}));
  EXPECT_EQ(ia->tick, 4);
  timer->ResumeTimerEvent(ia);
  timer->RemoveTimerEvent(ib);
  app.StepFrames(10, 0.1);
  EXPECT_EQ(aFrames, (std::vector<int>{2, 11, 21, 31, 61}));
  EXPECT_EQ(bFrames.size(), 6u);
  EXPECT_EQ(timer->Objects().size(), 1u);  // the removed entry left after the pass

  timer->StopTimer();
  app.StepFrames(30, 0.1);
  EXPECT_EQ(aFrames.size(), 5u);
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
