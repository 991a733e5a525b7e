/*
 * Tests coroutine steps: when each kind of wait resumes, in what order steps run within a frame,
 * and how they are stopped, nested, restarted and freed. A test starts a step on a behaviour,
 * which runs it at once up to its first wait; each frame then resumes the steps whose waits are
 * over. The bodies write marks to the journal, and the tests compare these with the frame on which
 * they were expected. Many tests repeat this at time scales 1, 0.5 and 0, stopping leftover steps
 * between rounds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/engine/core/CoreFixture.h"
#include "tests/engine/core/Probe.h"

namespace {

using coretest::Journal;
using coretest::Probe;
using coretest::Take;
using engine::GameObject;
using engine::Step;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Steps : public coretest::AppFixture {
 protected:
  engine::Behaviour* owner = nullptr;  // writes nothing itself
  // The frame run here puts the owner's first frame behind it, so frame 1 in a test is the first
  // one after its own start.
  void SetUp() override {
    owner = GameObject::Create("owner")->AddComponent<engine::Behaviour>();
    Frame();
  }
};

// Bodies take parameters by value; the journal outlives every step of a test.

Step EveryFrame(Journal* j, std::string mark, int times) {
  // Writes once per round and waits after each. With times = 2 the mark appears at the start and
  // on frame 1, and the end line on frame 2.
  for (int i = 0; i < times; ++i) {
    j->push_back(mark);
    co_await engine::NextFrame{};
  }
  j->push_back(mark + " end");
}

Step AfterSeconds(Journal* j, double s) {
  j->push_back("begin");
  co_await engine::WaitSeconds{s};
  j->push_back("done");
}

Step AfterRealtime(Journal* j, double s) {
  co_await engine::WaitRealtime{s};
  j->push_back("done");
}

TEST_F(Steps, StartRunsAtOnceToTheFirstWait) {
  owner->StartCoroutine(EveryFrame(&j, "tick", 2));
  EXPECT_THAT(Take(j), ElementsAre("tick"));
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("tick"));
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("tick end"));
}

TEST_F(Steps, WaitSecondsResumesOnTheFrameThatReachesItAtEachTimeScale) {
  struct Case {
    float scale;
    // Frames needed are seconds / (scale / 60), so 0.5 s at half speed takes 60. As a double, 0.1f
    // is a little over 0.1, yet six frames must still be enough.
    double seconds;
    std::vector<int> frames;  // frames after the start on which "done" appears (1/60 each)
  } cases[] = {
      {1.0f, 1.0, {60}},                       // 60 frames of 1/60 make one second
      {1.0f, 0.1f, {6}},                       // a float amount
      {1.0f, 0.0, {1}},                        // always a later frame
      {1.0f, 0.001, {1}},                      // shorter than a frame: one frame
      {0.5f, 0.5, {60}},                       // half speed
      {0.5f, 1.0 / 60, {2}}, {0.0f, 0.5, {}},  // frozen
      {0.0f, 0.0, {1}},                        // nothing to count: the next frame
  };
  for (auto& c : cases) {
    engine::Time::SetTimeScale(c.scale);
    owner->StartCoroutine(AfterSeconds(&j, c.seconds));
    EXPECT_THAT(Take(j), ElementsAre("begin"));
    std::vector<int> frames;
    // Runs well past the longest case of 60 frames, so a step that resumed late or twice would
    // show up.
    for (int f = 1; f <= 130; ++f) {
      Frame();
      for (auto& line : Take(j))
        if (line == "done") frames.push_back(f);
    }
    EXPECT_EQ(frames, c.frames) << "scale " << c.scale << " seconds " << c.seconds;
    // The frozen case is still waiting here and would resume during the next one.
    owner->StopAllCoroutines();
  }
}

// Declared early because OneWait awaits it before its body appears.
Step Child(Journal* j, int frames);

// An int or a float amount must arrive as the same value in seconds. 0.5 is exact in binary, so ==
// is sound here.
static_assert(engine::WaitSeconds{2}.seconds == 2.0 && engine::WaitRealtime{0.5f}.seconds == 0.5);

Step OneWait(Journal* j, int kind) {
  switch (kind) {
    case 0:
      co_await engine::NextFrame{};
      break;
    case 1:
      co_await engine::EndOfFrame{};
      break;
    case 2:
      co_await engine::WaitSeconds{0.05};
      break;
    case 3:
      co_await engine::WaitRealtime{0.05};
      break;
    case 4:
      // This condition already holds, and the one in the next case has already ended. Both still
      // cost one frame.
      co_await engine::WaitUntil{[] { return true; }};
      break;
    case 5:
      co_await engine::WaitWhile{[] { return false; }};
      break;
    case 6:
      // The child ends on frame 1 and its parent resumes on the frame after, hence 2 in the table.
      co_await Child(j, 1);
      break;
  }
  j->push_back("resumed");
}

TEST_F(Steps, EveryWaitKindAtEachTimeScale) {
  // Frame (1/60 each) on which the step resumes; none when frozen.
  struct Case {
    const char* kind;
    // Expected frames at scales 1, 0.5 and 0. Only WaitSeconds differs between them: 0.05 s is 3
    // frames, 6 at half speed, and does not end when frozen.
    std::vector<int> at1, atHalf, at0;
  } cases[] = {
      {"NextFrame", {1}, {1}, {1}},          {"EndOfFrame", {1}, {1}, {1}},
      {"WaitSeconds 0.05", {3}, {6}, {}},    {"WaitRealtime 0.05", {3}, {3}, {3}},
      {"WaitUntil (holds)", {1}, {1}, {1}},  {"WaitWhile (ended)", {1}, {1}, {1}},
      {"child of one frame", {2}, {2}, {2}},
  };
  for (int k = 0; k < 7; ++k) {
    for (float scale : {1.0f, 0.5f, 0.0f}) {
      engine::Time::SetTimeScale(scale);
      owner->StartCoroutine(OneWait(&j, k));
      std::vector<int> got;
      // Eight frames go past the largest expected number, 6.
      for (int f = 1; f <= 8; ++f) {
        Frame();
        for (auto& line : Take(j))
          if (line == "resumed") got.push_back(f);
      }
      auto& c = cases[k];
      EXPECT_EQ(got, scale == 1.0f ? c.at1 : scale == 0.5f ? c.atHalf : c.at0) << c.kind << " at " << scale;
      owner->StopAllCoroutines();
    }
  }
}

TEST_F(Steps, WaitSecondsCountsFromTheFrameAfterTheWaitBegan) {
  // Started inside a frame (during Update): that frame's delta does not count.
  auto* starter = GameObject::Create("starter")->AddComponent<Probe>(&j, "s");
  // Runs the probe's Start now, so the frames below hold only its updates.
  Frame();
  Take(j);
  starter->onUpdate = [this](Probe* self) {
    self->onUpdate = nullptr;
    self->StartCoroutine(AfterSeconds(&j, 2.0 / 60));
  };
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("s.Update", "begin", "s.LateUpdate"));
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("s.Update", "s.LateUpdate"));
  Frame();
  // The wait of 2/60 s began during the first of these three frames and is over on the third. Had
  // the first frame's delta counted, "done" would have come one frame sooner. Steps resume between
  // Update and LateUpdate.
  EXPECT_THAT(Take(j), ElementsAre("s.Update", "done", "s.LateUpdate"));
}

Step Ticks(Journal* j, double s, bool realtime) {
  // Has no end of its own, so whoever starts it must stop it. Each round begins a new wait, and no
  // time is carried over from the last one.
  for (;;) {
    if (realtime)
      co_await engine::WaitRealtime{s};
    else
      co_await engine::WaitSeconds{s};
    j->push_back("tick");
  }
}

TEST_F(Steps, ALongFrameResumesATimedLoopOnceWithNoCatchUp) {
  for (bool realtime : {false, true}) {
    Step loop = Ticks(&j, 0.1, realtime);
    owner->StartCoroutine(loop);
    app.Step(1.0);  // ten waits' worth of time in one frame
    // One second covers ten waits of 0.1 s, but the step resumes once and then begins a new wait.
    EXPECT_THAT(Take(j), ElementsAre("tick")) << realtime;
    // The next wait began in the long frame and counts only what comes after it.
    EXPECT_THAT(FramesWith("tick", 12), ElementsAre(6, 12)) << realtime;
    owner->StopAllCoroutines();
  }
}

TEST_F(Steps, TimeScaleChangedMidWaitAppliesFromTheNextFrame) {
  owner->StartCoroutine(AfterSeconds(&j, 0.1));  // 6 frames at scale 1
  Take(j);
  for (int f = 0; f < 3; ++f) Frame();  // 0.05
  // Three frames have counted 0.05 s of the 0.1. The ten frozen frames add nothing and lose
  // nothing.
  engine::Time::SetTimeScale(0);
  for (int f = 0; f < 10; ++f) Frame();  // frozen
  engine::Time::SetTimeScale(0.5f);
  Take(j);
  EXPECT_THAT(FramesWith("done", 10), ElementsAre(6));  // 0.05 more at 1/120 a frame
}

TEST_F(Steps, WaitRealtimeIgnoresTheTimeScale) {
  for (float scale : {1.0f, 0.5f, 0.0f}) {
    engine::Time::SetTimeScale(scale);
    owner->StartCoroutine(AfterRealtime(&j, 0.5));
    // 0.5 s is 30 frames of 1/60 at every scale.
    EXPECT_THAT(FramesWith("done", 40), ElementsAre(30)) << scale;
  }
}

// Inline predicates capture plain pointers; one that owns something (the shared flag) is named first.
Step Until(Journal* j, std::shared_ptr<bool> flag, int form) {
  // The pointer stays valid across the wait because the flag parameter lives in the coroutine's
  // frame and keeps the bool alive.
  bool* raw = flag.get();
  if (form == 0) {
    co_await engine::WaitUntil{[raw] { return *raw; }};
  } else if (form == 1) {
    co_await engine::WaitWhile{[raw] { return !*raw; }};
  } else {
    // As a named variable the wait also lives in the coroutine's frame, so its captured flag is
    // held until the step moves on.
    engine::WaitUntil named{[flag] { return *flag; }};
    co_await named;
  }
  j->push_back("done");
}

TEST_F(Steps, ConditionWaitsResumeInALaterFrameEvenWhenAlreadyTrue) {
  // 0 waits until the flag is true, 1 waits while it is false, and 2 is the named wait that owns
  // its capture.
  for (int whileForm : {0, 1, 2}) {
    for (float scale : {1.0f, 0.5f, 0.0f}) {
      engine::Time::SetTimeScale(scale);
      auto flag = std::make_shared<bool>(true);
      owner->StartCoroutine(Until(&j, flag, whileForm));
      EXPECT_THAT(Take(j), IsEmpty());  // not within the start
      EXPECT_THAT(FramesWith("done", 3), ElementsAre(1));
      *flag = false;
      owner->StartCoroutine(Until(&j, flag, whileForm));
      // With the flag down the step stays waiting through three frames. Once the flag is raised,
      // the next frame resumes it.
      EXPECT_THAT(FramesWith("done", 3), IsEmpty());
      *flag = true;
      EXPECT_THAT(FramesWith("done", 3), ElementsAre(1));
    }
  }
}

Step FixedSteps(Journal* j, int times) {
  for (int i = 0; i < times; ++i) {
    co_await engine::NextFixedStep{};
    // Writes the delta seen on resuming. Inside a fixed step that is the fixed delta, 0.02, and
    // not the frame's 0.05, which proves where the step ran.
    j->push_back("fixed " + std::to_string(engine::Time::deltaTime()));
  }
}

TEST_F(Steps, NextFixedStepResumesAfterEachFixedStep) {
  engine::Time::SetFixedDeltaTime(0.02f);
  auto* probe = GameObject::Create("f")->AddComponent<Probe>(&j, "f");
  probe->recordFixed = true;
  app.Step(0.02);  // 1/60 + 0.02 accumulated: one fixed step, 1/60 left over
  Take(j);
  // Asks for four fixed steps but the next frame has only three, so the last wait is still open
  // when time is frozen.
  owner->StartCoroutine(FixedSteps(&j, 4));
  // 1/60 left over plus 0.05 makes 0.0667, enough for three steps of 0.02.
  app.Step(0.05);  // three fixed steps: the wait resumes after each, inside the fixed step
  auto fixed = "fixed " + std::to_string(0.02f);
  EXPECT_THAT(Take(j), ElementsAre("f.FixedUpdate", fixed, "f.FixedUpdate", fixed, "f.FixedUpdate", fixed,
                                   "f.Update", "f.LateUpdate"));
  engine::Time::SetTimeScale(0);
  app.Step(0.05);  // no fixed step at time scale 0
  EXPECT_THAT(Take(j), ElementsAre("f.Update", "f.LateUpdate"));
}

Step AtEndOfFrame(Journal* j, int times) {
  for (int i = 0; i < times; ++i) {
    co_await engine::EndOfFrame{};
    j->push_back("end of frame");
  }
}

TEST_F(Steps, EndOfFrameResumesAfterLateUpdatesOfALaterFrame) {
  GameObject::Create("late")->AddComponent<Probe>(&j, "l");
  Frame();
  Take(j);
  for (float scale : {1.0f, 0.0f}) {
    engine::Time::SetTimeScale(scale);
    // Two rounds give one line on each of the next two frames; the third frame shows that the step
    // has ended. A time scale of 0 makes no difference.
    owner->StartCoroutine(AtEndOfFrame(&j, 2));
    EXPECT_THAT(Take(j), IsEmpty());
    Frame();
    EXPECT_THAT(Take(j), ElementsAre("l.Update", "l.LateUpdate", "end of frame"));
    Frame();
    EXPECT_THAT(Take(j), ElementsAre("l.Update", "l.LateUpdate", "end of frame"));
    Frame();
    EXPECT_THAT(Take(j), ElementsAre("l.Update", "l.LateUpdate"));
  }
}

TEST_F(Steps, StepsResumeInOrderOfTheirStart) {
  owner->StartCoroutine(EveryFrame(&j, "a", 2));
  owner->StartCoroutine(EveryFrame(&j, "b", 2));
  auto* other = GameObject::Create("x")->AddComponent<Probe>(&j, "x");
  // Belongs to another behaviour but is started between b and d. It resumes between them too, so
  // the order spans owners.
  other->StartCoroutine(EveryFrame(&j, "c", 2));
  owner->StartCoroutine(EveryFrame(&j, "d", 2));
  Take(j);
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("x.Start", "x.Update", "a", "b", "c", "d", "x.LateUpdate"));
}

// Waits of different kinds, and a step that changes kind between frames, still resume in order of
// start within one frame; a condition is tested at its own turn, after the earlier steps ran.
Step Journey(Journal* j) {
  // Over on the second frame. After that the step switches to waits of one frame.
  co_await engine::WaitSeconds{2.0 / 60};
  j->push_back("x seconds");
  for (int i = 0; i < 2; ++i) {
    co_await engine::NextFrame{};
    j->push_back("x frame");
  }
}

Step Raise(Journal* j, bool* flag) {
  co_await engine::NextFrame{};
  *flag = true;
  j->push_back("raised");
}

// The mark tells apart the two steps that watch the same flag from different places in the order.
Step UntilRaised(Journal* j, std::string mark, bool* flag) {
  co_await engine::WaitUntil{[flag] { return *flag; }};
  j->push_back(mark + " until");
}

TEST_F(Steps, StepsOfEveryWaitKindResumeInOrderOfStartWithinAFrame) {
  bool flag = false;
  owner->StartCoroutine(Journey(&j));
  owner->StartCoroutine(UntilRaised(&j, "w", &flag));  // tested before the raise: next frame
  owner->StartCoroutine(EveryFrame(&j, "b", 5));
  owner->StartCoroutine(Raise(&j, &flag));
  owner->StartCoroutine(UntilRaised(&j, "v", &flag));  // tested after it: this frame
  Take(j);
  Frame();
  // The first step has counted only 1/60 of its 2/60 s. w found the flag down, then Raise set it,
  // and v, which comes later, saw it in the same frame.
  EXPECT_THAT(Take(j), ElementsAre("b", "raised", "v until"));
  Frame();
  // w now finds the flag up and runs in its own place, ahead of b.
  EXPECT_THAT(Take(j), ElementsAre("x seconds", "w until", "b"));
  Frame();  // x now waits a frame, like b, and started first
  EXPECT_THAT(Take(j), ElementsAre("x frame", "b"));
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("x frame", "b"));
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("b end"));
}

// The shared pointer is a parameter, so it lives in the coroutine's frame and is released only
// when that frame is freed.
Step Holds(Journal* j, std::shared_ptr<int> held, int kind) {
  if (kind == 0) co_await engine::NextFrame{};
  if (kind == 1) co_await engine::WaitSeconds{100};
  if (kind == 2) co_await engine::WaitRealtime{100};
  if (kind == 3) co_await engine::EndOfFrame{};
  if (kind == 4) co_await engine::NextFixedStep{};
  if (kind == 5) co_await engine::WaitUntil{[] { return false; }};
  j->push_back("resumed " + std::to_string(*held));
}

TEST_F(Steps, AStepStoppedWhileWaitingIsFreedAtTheFrameEndAndNeverResumes) {
  for (int kind = 0; kind < 6; ++kind) {
    auto held = std::make_shared<int>(kind);
    std::weak_ptr<int> watch = held;
    // Moving the pointer in leaves the step as its only owner, so `watch` expires exactly when the
    // step is freed. The handle h is still in scope then, which shows that holding a handle does
    // not keep a stopped step alive.
    auto h = owner->StartCoroutine(Holds(&j, std::move(held), kind));
    // A second step that must run on undisturbed when its neighbour is stopped.
    owner->StartCoroutine(EveryFrame(&j, "other", 1));
    Take(j);
    owner->StopCoroutine(h);
    Frame();
    EXPECT_TRUE(watch.expired()) << kind;  // the step's frame went with the frame's end
    for (int f = 0; f < 3; ++f) Frame();
    EXPECT_THAT(Take(j), ElementsAre("other end")) << kind;
  }
}

Step StopsAllThenGoesOn(Journal* j, engine::Behaviour* self) {
  j->push_back("before stop");
  // This also stops the step that makes the call. It keeps running to its next wait but is not
  // resumed from there.
  self->StopAllCoroutines();
  j->push_back("after stop");                      // runs on to its next wait
  self->StartCoroutine(EveryFrame(j, "late", 1));  // started after the stop: runs normally
  co_await engine::NextFrame{};
  j->push_back("never");
}

TEST_F(Steps, StopAllFromInsideAStep) {
  owner->StartCoroutine(EveryFrame(&j, "other", 5));
  owner->StartCoroutine(StopsAllThenGoesOn(&j, owner));
  EXPECT_THAT(Take(j), ElementsAre("other", "before stop", "after stop", "late"));
  Frame();
  // "other" had four more rounds to go and is silent. Only the step started after the stop goes
  // on.
  EXPECT_THAT(Take(j), ElementsAre("late end"));
  Frame();
  EXPECT_THAT(Take(j), IsEmpty());
}

TEST_F(Steps, StopByHandleAndByName) {
  auto h = owner->StartCoroutine(EveryFrame(&j, "h", 5));
  // Registers a function that makes the step, so that it can be started and stopped by name.
  owner->RegisterStep("Named", [this] { return EveryFrame(&j, "n", 5); });
  owner->StartCoroutine("Named");
  owner->StartCoroutine(EveryFrame(&j, "keep", 3));
  EXPECT_THAT(Take(j), ElementsAre("h", "n", "keep"));
  owner->StopCoroutine(h);
  owner->StopCoroutine("Named");
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("keep"));
  engine::LogCapture log;
  // An unknown name gives a handle that tests false, along with the logged error.
  EXPECT_FALSE(owner->StartCoroutine("Missing"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Missing"));
}

TEST_F(Steps, OwnerDisabledOrDestroyedMidWaitDropsItsStepsSilently) {
  // 0 disables the component, 1 deactivates its object and 2 destroys the object.
  for (int how = 0; how < 3; ++how) {
    auto* p = GameObject::Create("p")->AddComponent<Probe>(&j, "p");
    p->StartCoroutine(AfterSeconds(&j, 2.0 / 60));
    p->StartCoroutine(EveryFrame(&j, "e", 5));
    p->Invoke("m", 0.01f);
    p->RegisterMethod("m", [this] { j.push_back("invoked"); });
    if (how == 2)  // destroyed at the end of this frame, while its steps wait
      p->onLateUpdate = [](Probe* self) { engine::Destroy(self->gameObject()); };
    Frame();
    if (how == 0) p->SetEnabled(false);
    if (how == 1) p->gameObject()->SetActive(false);
    Take(j);
    // Five frames are more than the 2/60 s wait needs, so a surviving step would have written by
    // now.
    for (int f = 0; f < 5; ++f) Frame();
    for (auto& line : Take(j)) {
      EXPECT_NE(line, "done") << how;
      EXPECT_NE(line, "invoked") << how;
      EXPECT_NE(line, "e") << how;
    }
    // In the destroy case p is gone and must not be touched. For the other two both switches are
    // turned on again, whichever of them was off.
    if (how < 2) {  // re-enabled, it starts afresh with no old steps
      p->SetEnabled(true);
      p->gameObject()->SetActive(true);
      for (int f = 0; f < 5; ++f) Frame();
      for (auto& line : Take(j)) EXPECT_TRUE(line != "done" && line != "invoked" && line != "e") << line;
      engine::Destroy(p->gameObject());
      Frame();
      Take(j);
    }
  }
}

Step DisablesOwnerThenGoesOn(Journal* j, engine::Behaviour* self) {
  // Deactivating the owner drops its steps, this one included, but the code up to the next wait
  // still runs.
  self->gameObject()->SetActive(false);
  j->push_back("segment completes");
  co_await engine::NextFrame{};
  j->push_back("never");
}

TEST_F(Steps, OwnerDisabledFromInsideItsStepFinishesTheSegment) {
  auto* self = GameObject::Create("self")->AddComponent<Probe>(&j, "p");
  Take(j);
  self->StartCoroutine(DisablesOwnerThenGoesOn(&j, self));
  EXPECT_THAT(Take(j), ElementsAre("p.OnDisable", "segment completes"));
  // Bringing the owner back must not revive the dropped step, which two further frames would show.
  self->gameObject()->SetActive(true);
  Frame();
  Frame();
  for (auto& line : Take(j)) EXPECT_NE(line, "never");
}

Step Child(Journal* j, int frames) {
  j->push_back("child begins");
  // With 0 frames there is no wait at all, and the child ends inside the call that starts it.
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
  j->push_back("child ends");
}

Step Parent(Journal* j, int childFrames) {
  j->push_back("parent begins");
  // The child starts inside this await, without waiting for a frame.
  co_await Child(j, childFrames);
  j->push_back("parent resumes");
}

TEST_F(Steps, NestedStepStartsAtOnceAndTheParentResumesInALaterFrame) {
  owner->StartCoroutine(Parent(&j, 2));
  EXPECT_THAT(Take(j), ElementsAre("parent begins", "child begins"));
  Frame();
  EXPECT_THAT(Take(j), IsEmpty());
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("child ends"));
  Frame();
  // The child ended on frame 2, and its parent resumes on frame 3 rather than straight away.
  EXPECT_THAT(Take(j), ElementsAre("parent resumes"));
  // A child that ends at once: the parent still waits for the next frame.
  owner->StartCoroutine(Parent(&j, 0));
  EXPECT_THAT(Take(j), ElementsAre("parent begins", "child begins", "child ends"));
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("parent resumes"));
}

Step AwaitsHandle(Journal* j, engine::Behaviour* owner) {
  // Here the child is started as a step of its own on the owner, and only its handle is awaited.
  // It runs at once to its first wait, as usual.
  engine::Coroutine h = owner->StartCoroutine(Child(j, 2));
  co_await h;
  j->push_back("after handle");
}

TEST_F(Steps, AwaitingAStartedStepsHandle) {
  owner->StartCoroutine(AwaitsHandle(&j, owner));
  EXPECT_THAT(Take(j), ElementsAre("child begins"));
  Frame();
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("child ends"));
  Frame();
  // The child ended on the second frame, so the step awaiting its handle resumes on the third,
  // just as with a directly awaited child.
  EXPECT_THAT(Take(j), ElementsAre("after handle"));
}

Step CallsBack(std::function<void()> done) {
  // The callback is taken by value and kept in the coroutine's frame, so it is still there after
  // the wait.
  co_await engine::NextFrame{};
  done();
}

// The forms the header prescribes for things that own memory, run under the sanitizers.
Step OwningForms(Journal* j, std::shared_ptr<int> count) {
  // Naming the child keeps it, and the pointer its callback captures, in this step's frame for as
  // long as the step lives.
  engine::Step child = CallsBack([count] { ++*count; });
  co_await child;
  engine::WaitUntil counted{[count] { return *count == 1; }};
  co_await counted;
  co_await Child(j, 1);
  j->push_back("count " + std::to_string(*count));
}

TEST_F(Steps, NamedChildAndNamedWaitHoldingOwnedCaptures) {
  auto count = std::make_shared<int>(0);
  owner->StartCoroutine(OwningForms(&j, count));
  // The callback runs on frame 1, the step resumes on 2, and the counted wait ends on 3 and starts
  // the last child. That child ends on 4 and the count is written on 5, so six frames are enough.
  for (int f = 0; f < 6; ++f) Frame();
  EXPECT_THAT(Take(j), ElementsAre("child begins", "child ends", "count 1"));
  app.Step(1.0 / 60);  // the finished frames are freed at the end of a frame
  // Only the test's own pointer is left, so the step, its child and both captures have been
  // released.
  EXPECT_EQ(count.use_count(), 1);
}

TEST_F(Steps, StoppingTheParentStopsTheChild) {
  auto h = owner->StartCoroutine(Parent(&j, 3));
  Take(j);
  owner->StopCoroutine(h);
  // Left alone, the child would write "child ends" on the third frame. The silence over five
  // frames shows that it stopped with its parent.
  for (int f = 0; f < 5; ++f) Frame();
  EXPECT_THAT(Take(j), IsEmpty());
}

Step Throws(Journal* j) {
  j->push_back("before");
  // The wait makes the throw happen when a frame resumes the step, not inside StartCoroutine.
  co_await engine::NextFrame{};
  throw std::runtime_error("step failed");
}

TEST_F(Steps, AnExceptionIsLoggedAndTheStepDropped) {
  engine::LogCapture log;
  owner->StartCoroutine(Throws(&j));
  owner->StartCoroutine(EveryFrame(&j, "other", 2));
  Take(j);
  Frame();
  // The step after the failed one still runs in the same frame.
  EXPECT_THAT(Take(j), ElementsAre("other"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "step failed"));
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("other end"));
}

TEST_F(Steps, AStoppedStepKeptByValueGoesOnWhereItStood) {
  // Keeping the Step by value keeps its state, so it can be started again after being stopped.
  Step s = EveryFrame(&j, "r", 3);
  auto h = owner->StartCoroutine(s);
  Frame();
  owner->StopCoroutine(h);
  EXPECT_THAT(Take(j), ElementsAre("r", "r"));
  Frame();
  EXPECT_THAT(Take(j), IsEmpty());
  owner->StartCoroutine(s);  // goes on at once after the wait it stood at
  // Two of the three rounds are already written. The restart goes past the open wait at once and
  // writes the third; the next frame writes the end line.
  EXPECT_THAT(Take(j), ElementsAre("r"));
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("r end"));
  // The kept value sees the end of the run that the owner carried out, so both refer to the same
  // coroutine.
  EXPECT_TRUE(s.done());
}

Step AwaitThenRestart(Journal* j, engine::Behaviour* owner, Step child) {
  co_await child;
  j->push_back("parent resumed");
  // Restarts the child as a step of the owner, just before this parent ends.
  owner->StartCoroutine(child);
}

// A step that ends stands at no wait: ending it leaves alone the step it awaited before.
TEST_F(Steps, AParentEndingAfterItRestartedTheChildItAwaitedLeavesTheChildRunning) {
  Step child = EveryFrame(&j, "c", 3);
  auto handle = owner->StartCoroutine(child);
  owner->StartCoroutine(AwaitThenRestart(&j, owner, child));
  Frame();
  // Stopping the child also ends the parent's wait for it, and the parent resumes on the next
  // frame.
  owner->StopCoroutine(handle);
  EXPECT_THAT(Take(j), ElementsAre("c", "c"));
  Frame();
  // The restarted child writes its third "c" inside the parent's turn. Its end line on the frame
  // after shows that the parent's ending did not stop it.
  EXPECT_THAT(Take(j), ElementsAre("parent resumed", "c"));
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("c end"));
}

TEST_F(Steps, StartOnAnInactiveOwnerIsRefused) {
  engine::LogCapture log;
  owner->SetEnabled(false);
  // The refused start gives a handle that tests false and logs a warning, where an unknown name
  // logs an error.
  EXPECT_FALSE(owner->StartCoroutine(EveryFrame(&j, "x", 1)));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "couldn't be started"));
}

}  // namespace
