#include <stdexcept>

#include "UITestKit.h"

namespace kvtest {

TEST_F(UITest, TimersFireInDueOrderInALaterFrameOnUnscaledTime) {
  std::vector<std::string> fired;
  Timers::Add(0.3f, [&] { fired.push_back("a 0.3"); });
  int b = Timers::Add(0.1f, [&] { fired.push_back("b 0.1"); });
  Timers::Add(0.1f, [&] { fired.push_back("c 0.1"); });  // same callback shape, its own timer
  Timers::Add(0.1f, [&] { fired.push_back("c 0.1"); });
  int removed = Timers::Add(0.05f, [&] { fired.push_back("removed"); });
  Timers::Add(0, [&] {
    fired.push_back("d 0");
    // Added from a callback: never in this frame, even with no delay.
    Timers::Add(0, [&] { fired.push_back("e nested"); });
  });
  EXPECT_NE(b, removed);
  Timers::Remove(removed);
  EXPECT_TRUE(fired.empty());  // never inside Add

  engine::Time::SetTimeScale(0);  // a paused game does not stop UI timers
  UIHarness::StepFrames(1, 0.05);
  EXPECT_EQ(fired, (std::vector<std::string>{"d 0"}));
  UIHarness::StepFrames(1, 0.05);  // 0.1: the nested one and the three 0.1 timers, in order of creation
  EXPECT_EQ(fired, (std::vector<std::string>{"d 0", "e nested", "b 0.1", "c 0.1", "c 0.1"}));
  UIHarness::StepFrames(1, 1.0);  // one long frame: everything due
  EXPECT_EQ(fired.back(), "a 0.3");
  EXPECT_EQ(Timers::Count(), 0);
  engine::Time::SetTimeScale(1);

  // A timer added inside a frame (here by another timer at the same due time) waits for the next.
  fired.clear();
  Timers::Add(0.1f, [&] {
    fired.push_back("first");
    Timers::Add(0, [&] { fired.push_back("second"); });
  });
  UIHarness::StepSeconds(0.1, 0.05);
  EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
  UIHarness::StepFrames(1, 0.05);
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "second"}));
}

TEST_F(UITest, AThrowingTimerCallbackIsLoggedAndTheOthersStillFire) {
  engine::LogCapture log;
  std::vector<std::string> fired;
  Timers::Add(0.1f, [] { throw std::runtime_error("timer broke"); });
  Timers::Add(0.1f, [] { throw 3; });
  Timers::Add(0.1f, [&] { fired.push_back("after"); });
  int frame = static_cast<int>(engine::Time::frameCount());
  UIHarness::StepFrames(1, 0.1);
  EXPECT_EQ(fired, std::vector<std::string>{"after"});
  EXPECT_EQ(engine::Time::frameCount(), frame + 1);
  EXPECT_EQ(Timers::Count(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "timer broke"));
}

TEST_F(UITest, TweensChainByCompletionAndDieWithTheirObject) {
  auto obj = std::make_unique<GObject>();
  obj->SetScale(0, 0);
  std::vector<float> steps;
  Tweens::Scale(obj.get(), {1.1f, 1.1f}, 0.15f, [&] {
    steps.push_back(obj->scaleX);
    Tweens::Scale(obj.get(), {0.9f, 0.9f}, 0.15f, [&] {
      steps.push_back(obj->scaleX);
      Tweens::Scale(obj.get(), {1, 1}, 0.15f, [&] { steps.push_back(obj->scaleX); });
    });
  });
  // Independent tweens on one object run side by side.
  Tweens::Move(obj.get(), {100, 50}, 0.3f, {}, Ease::Linear);
  UIHarness::StepFrames(1, 0.075);
  EXPECT_NEAR(obj->scaleX, 0.55f, 1e-4);
  EXPECT_NEAR(obj->x, 25, 1e-3);
  engine::Time::SetTimeScale(0);
  UIHarness::StepFrames(6, 0.075);
  engine::Time::SetTimeScale(1);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_NEAR(steps[0], 1.1f, 1e-5);
  EXPECT_NEAR(steps[1], 0.9f, 1e-5);
  EXPECT_NEAR(steps[2], 1.0f, 1e-5);
  EXPECT_NEAR(obj->x, 100, 1e-3);

  // A zero-length rotation lands in the next frame; killing stops the rest without callbacks.
  bool called = false;
  Tweens::Rotate(obj.get(), 45, 0);
  Tweens::Fade(obj.get(), 0, 1, [&] { called = true; });
  EXPECT_EQ(obj->rotation, 0);
  UIHarness::StepFrames(1, 0.1);
  EXPECT_EQ(obj->rotation, 45);
  Tweens::Kill(obj.get(), true);
  EXPECT_FLOAT_EQ(obj->alpha, 0);
  EXPECT_FALSE(Tweens::IsTweening(obj.get()));
  UIHarness::StepFrames(20, 0.1);
  EXPECT_FALSE(called);

  Tweens::Move(obj.get(), {0, 0}, 1, [&] { called = true; });
  obj.reset();
  UIHarness::StepFrames(20, 0.1);
  EXPECT_FALSE(called);
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(UITest, TransitionPlaysWithTimesDelayAndCompletionInALaterFrame) {
  auto main = Main();
  GObject* panel = main->GetChild("panel");
  Transition* t0 = main->GetTransition("t0");
  int done = 0;
  t0->Play(2, 0.25f, [&] { ++done; });
  EXPECT_TRUE(t0->playing());
  UIHarness::StepFrames(1, 0.25);  // the delay
  EXPECT_FLOAT_EQ(panel->x, 10);
  UIHarness::StepFrames(1, 0.25);
  EXPECT_NEAR(panel->x, 60, 1e-3);  // halfway from 10 to 110
  UIHarness::StepFrames(2, 0.25);   // end of the first time round
  EXPECT_EQ(done, 0);
  engine::Time::SetTimeScale(0);
  UIHarness::StepFrames(2, 0.25);
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t0->playing());
  EXPECT_FLOAT_EQ(panel->x, 110);
  EXPECT_FLOAT_EQ(panel->y, 220);

  // Back to the start once.
  t0->PlayReverse([&] { done += 10; });
  UIHarness::StepSeconds(0.5, 0.25);
  UIHarness::StepFrames(1, 0.25);
  EXPECT_EQ(done, 11);
  EXPECT_FLOAT_EQ(panel->x, 10);

  // A changed end value.
  t0->SetValue("move", 0, 0);
  t0->Play();
  UIHarness::StepSeconds(1.0, 0.25);
  EXPECT_FLOAT_EQ(panel->x, 0);
}

TEST_F(UITest, TransitionStopAndReplaySemantics) {
  struct Case {
    bool setToEnd;
    bool runCallback;
    float alpha;
    bool visible;
    int calls;
  };
  const Case cases[] = {
      {true, false, 0, false, 0},
      {true, true, 0, false, 1},
      {false, true, 0.6f, true, 1},
      {false, false, 0.6f, true, 0},
  };
  for (const Case& c : cases) {
    auto main = Main();
    Transition* blink = main->GetTransition("blink");
    int calls = 0;
    blink->Play([&] { ++calls; });
    UIHarness::StepFrames(1, 0.1);
    blink->Stop(c.setToEnd, c.runCallback);
    EXPECT_NEAR(main->GetChild("panel")->alpha, c.alpha, 1e-4) << c.setToEnd << c.runCallback;
    EXPECT_EQ(main->GetChild("story")->visible, c.visible);
    EXPECT_EQ(calls, c.calls);
    UIHarness::StepFrames(10, 0.1);
    EXPECT_EQ(calls, c.calls);  // nothing pending after a stop
  }

  // Playing a playing transition restarts it and drops the old callback.
  auto main = Main();
  Transition* blink = main->GetTransition("blink");
  std::vector<std::string> calls;
  blink->Play([&] { calls.push_back("old"); });
  UIHarness::StepFrames(2, 0.1);
  blink->Play([&] { calls.push_back("new"); });
  EXPECT_NEAR(main->GetChild("panel")->alpha, 0.2f, 1e-4);  // stopped where it was
  UIHarness::StepFrames(2, 0.1);
  EXPECT_TRUE(calls.empty());
  UIHarness::StepFrames(2, 0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"new"}));

  // A transition whose component is gone is dropped quietly.
  blink->Play([&] { calls.push_back("gone"); });
  main.reset();
  UIHarness::StepFrames(5, 0.1);
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace kvtest

namespace kvtest {

TEST_F(UITest, TweensOfSizeColourAndValueWithDelaysAndSequences) {
  GTextField text;
  text.color = "#000000";
  GObject box;
  std::vector<std::string> journal;
  Tweens::Size(&box, {100, 40}, 0.2f, {}, Ease::Linear);
  Tweens::Tint(&text, Color{1, 0, 0, 1}, 0.2f, {}, Ease::Linear);
  float seen = -1;
  Tweens::Value(
      nullptr, 10, 20, 0.2f, [&](float v) { seen = v; }, [&] { journal.push_back("value"); });
  TweenParams late;
  late.target = &box;
  late.property = ObjectProperty::Alpha;
  late.to.v[0] = 0;
  late.duration = 0.1f;
  late.delay = 0.2f;
  late.ease = Ease::Linear;
  Tweens::To(late);
  box.alpha = 0.5f;  // a delayed tween starts from the value its start finds

  UIHarness::StepFrames(1, 0.1);
  EXPECT_NEAR(box.width, 50, 1e-3);
  EXPECT_EQ(text.color, "#800000");
  EXPECT_NEAR(seen, 15, 1e-4);
  EXPECT_FLOAT_EQ(box.alpha, 0.5f);
  UIHarness::StepFrames(1, 0.1);
  EXPECT_EQ(journal, (std::vector<std::string>{"value"}));
  EXPECT_EQ(text.color, "#FF0000");
  UIHarness::StepFrames(1, 0.05);
  EXPECT_NEAR(box.alpha, 0.25f, 1e-4);

  // A sequence: one handle, steps one after another, each callback then the sequence's own.
  journal.clear();
  auto step = [&](ObjectProperty p, float a, float b, const char* tag) {
    TweenParams s;
    s.target = &box;
    s.property = p;
    s.to.v[0] = a;
    s.to.v[1] = b;
    s.duration = 0.1f;
    s.ease = Ease::Linear;
    s.onComplete = [&journal, tag] { journal.push_back(tag); };
    return s;
  };
  int seq =
      Tweens::Sequence({step(ObjectProperty::XY, 10, 0, "move"), step(ObjectProperty::Scale, 2, 2, "grow")},
                       [&] { journal.push_back("done"); });
  UIHarness::StepFrames(1, 0.1);
  EXPECT_EQ(journal, (std::vector<std::string>{"move"}));
  EXPECT_FLOAT_EQ(box.scaleX, 1);
  EXPECT_TRUE(Tweens::Exists(seq));
  UIHarness::StepFrames(1, 0.1);
  EXPECT_EQ(journal, (std::vector<std::string>{"move", "grow", "done"}));
  EXPECT_FLOAT_EQ(box.scaleX, 2);

  // Killing a sequence midway drops its later steps and callbacks.
  journal.clear();
  seq = Tweens::Sequence({step(ObjectProperty::XY, 0, 0, "a"), step(ObjectProperty::XY, 5, 5, "b")});
  UIHarness::StepFrames(1, 0.1);
  Tweens::KillTween(seq);
  UIHarness::StepFrames(3, 0.1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
  EXPECT_FLOAT_EQ(box.x, 0);
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(UITest, ProgressBarDrivesItsBarAndTweensItsValue) {
  ASSERT_TRUE(UIPackage::AddPackageFromText(R"({"name": "P", "components": {"Bar": {
      "kind": "progress", "width": 200, "height": 20, "max": 50, "value": 25,
      "transitions": [{"name": "fill", "items": [{"property": "value", "to": 50, "duration": 0.2, "ease": "Linear"}]}],
      "children": [{"kind": "image", "name": "bar", "width": 200, "height": 20}]}}})",
                                            "p"));
  auto owned = UIPackage::CreateObject("P", "Bar");
  GProgressBar* bar = owned->asProgress();
  GObject* fill = bar->GetChild("bar");
  EXPECT_FLOAT_EQ(fill->width, 100);
  bar->SetValue(80);  // past the end: a full bar
  EXPECT_FLOAT_EQ(fill->width, 200);
  EXPECT_DOUBLE_EQ(bar->fraction(), 1);
  bar->SetValue(0);
  bar->TweenValue(10, 0.2f);
  UIHarness::StepFrames(1, 0.1);
  EXPECT_NEAR(bar->value(), 5, 1e-4);
  EXPECT_NEAR(fill->width, 20, 1e-3);
  UIHarness::StepFrames(1, 0.1);
  EXPECT_NEAR(bar->value(), 10, 1e-4);

  // Transitions drive the same property.
  bar->GetTransition("fill")->Play();
  UIHarness::StepSeconds(0.3, 0.1);
  EXPECT_NEAR(bar->value(), 50, 1e-4);
  EXPECT_FLOAT_EQ(fill->width, 200);
}

}  // namespace kvtest

namespace kvtest {

TEST_F(UITest, SkeletonLoaderPlaysOnTheUIClockAndReportsItsEvents) {
  auto main = Main();
  GSkeletonLoader* monkey = main->GetChild("monkey")->asSkeleton();
  EXPECT_EQ(monkey->playCount, 0);  // "stand" plays as built, looping
  std::vector<std::string> events;
  monkey->onEvent.Add(
      [&](const std::string& e, const std::string& anim) { events.push_back(e + ":" + anim); });
  engine::Time::SetTimeScale(0);  // the UI clock runs on
  UIHarness::StepFrames(3, 0.5);  // stand is 1 s long
  EXPECT_EQ(events, (std::vector<std::string>{"start:stand", "loopComplete:stand"}));
  EXPECT_NEAR(monkey->time(), 0.5f, 1e-4);

  // Once, and hold the last frame; the loader's time scale counts.
  events.clear();
  monkey->timeScale = 2;
  monkey->Play("jump", false);  // 0.92 s, at double speed 0.46 s
  EXPECT_TRUE(events.empty());  // never inside the call
  UIHarness::StepFrames(2, 0.2);
  EXPECT_FALSE(monkey->isComplete());
  UIHarness::StepFrames(1, 0.2);
  EXPECT_TRUE(monkey->isComplete());
  EXPECT_FLOAT_EQ(monkey->time(), 0.92f);
  UIHarness::StepFrames(5, 0.2);
  EXPECT_EQ(events, (std::vector<std::string>{"start:jump", "complete:jump"}));

  // Twice round; a new play replaces a running one, whose events stop.
  events.clear();
  monkey->timeScale = 1;
  monkey->Play("stand", 2);
  UIHarness::StepFrames(3, 0.5);
  monkey->Play("jump", 1);
  UIHarness::StepFrames(4, 0.5);
  EXPECT_EQ(events,
            (std::vector<std::string>{"start:stand", "loopComplete:stand", "start:jump", "complete:jump"}));
  engine::Time::SetTimeScale(1);
}

}  // namespace kvtest
