/*
 * Tests calls that a behaviour schedules by name: when they run, in what order, and what cancels
 * them. The fixture registers methods that write their own name to the shared journal, then steps
 * the app in frames of 1/60 s and compares the journal with the frame numbers expected. Pending
 * calls carry over from one step to the next, so the tests cancel what is left before they
 * schedule again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class Invokes : public coretest::AppFixture {
 protected:
  engine::Behaviour* b = nullptr;
  void SetUp() override {
    b = GameObject::Create("b")->AddComponent<engine::Behaviour>();
    for (const char* name : {"a", "c", "r", "s"})
      b->RegisterMethod(name, [this, name] { j.push_back(name); });
    app.Step(1.0 / 60);
  }
  // Frames (1-based, 1/60 each) on which `name` was called.
  std::vector<int> Calls(const std::string& name, int frames) { return FramesWith(name, frames); }
};

TEST_F(Invokes, DelayedCallFollowsScaledTime) {
  // At scale 1, 0.1 s is 6 frames of 1/60; at 0.5 a frame adds only 1/120, so it takes 12. A zero
  // delay still waits for frame 1.
  struct Case {
    float scale;
    float delay;
    std::vector<int> frames;
  } cases[] = {
      {1.0f, 0.1f, {6}}, {1.0f, 0.0f, {1}}, {0.5f, 0.1f, {12}}, {0.0f, 0.1f, {}}, {1.0f, 1.0f, {60}},
  };
  for (auto& c : cases) {
    engine::Time::SetTimeScale(c.scale);
    b->Invoke("a", c.delay);
    EXPECT_TRUE(b->IsInvoking("a"));
    EXPECT_EQ(Calls("a", 80), c.frames) << c.scale << " " << c.delay;
    // Only the frozen case is still pending here, and the cancel below keeps it out of the next
    // case.
    EXPECT_EQ(b->IsInvoking("a"), c.frames.empty());
    b->CancelInvoke();
  }
}

TEST_F(Invokes, RepeatingTimingWithoutBacklog) {
  b->InvokeRepeating("r", 0.05f, 0.1f);  // frames 3, 9, 15, 21
  EXPECT_THAT(Calls("r", 22), ElementsAre(3, 9, 15, 21));
  b->CancelInvoke("r");
  EXPECT_FALSE(b->IsInvoking("r"));
  EXPECT_THAT(Calls("r", 10), IsEmpty());
  // An interval shorter than a frame calls once per frame.
  b->InvokeRepeating("s", 0.0f, 1.0f / 240);
  EXPECT_THAT(Calls("s", 4), ElementsAre(1, 2, 3, 4));
  // A long frame does not make up for the calls it spanned.
  app.Step(1.0);
  // The one-second frame spans 240 intervals of 1/240 s, yet gives one call.
  EXPECT_THAT(Take(j), ElementsAre("s"));
  EXPECT_THAT(Calls("s", 2), ElementsAre(1, 2));
  // Frozen at time scale 0.
  engine::Time::SetTimeScale(0);
  EXPECT_THAT(Calls("s", 3), IsEmpty());
}

TEST_F(Invokes, CallsRunInOrderOfSchedulingAfterStepsAndDieWithTheOwner) {
  auto* probe = GameObject::Create("p")->AddComponent<Probe>(&j, "p");
  probe->RegisterMethod("m", [this] { j.push_back("m"); });
  b->Invoke("c", 0.01f);
  probe->Invoke("m", 0.01f);
  b->Invoke("a", 0.01f);
  // The journal is a parameter because a coroutine copies its parameters into its frame, while
  // captures would die with the temporary lambda.
  probe->StartCoroutine([](Journal* jj) -> engine::Step {
    co_await engine::NextFrame{};
    jj->push_back("step");
  }(&j));
  Take(j);
  app.Step(1.0 / 60);
  EXPECT_THAT(Take(j), ElementsAre("p.Start", "p.Update", "step", "c", "m", "a", "p.LateUpdate"));
  // Cancelled when the owner is disabled, deactivated or destroyed.
  probe->InvokeRepeating("m", 0, 0.01f);
  probe->SetEnabled(false);
  EXPECT_FALSE(probe->IsInvoking("m"));
  probe->SetEnabled(true);
  probe->InvokeRepeating("m", 0, 0.01f);
  engine::DestroyImmediate(probe->gameObject());
  Take(j);
  EXPECT_THAT(Calls("m", 3), IsEmpty());
}

TEST_F(Invokes, CancelFromInsideTheCallAndUnknownNames) {
  b->RegisterMethod("once", [this] {
    j.push_back("once");
    b->CancelInvoke("once");
  });
  b->InvokeRepeating("once", 0, 0.01f);
  // The first call cancels the repeat, so frames 2 and 3 stay empty.
  EXPECT_THAT(Calls("once", 3), ElementsAre(1));
  engine::LogCapture log;
  b->Invoke("missing", 0);
  app.Step(1.0 / 60);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "missing"));
  EXPECT_FALSE(b->IsInvoking());
}

}  // namespace
