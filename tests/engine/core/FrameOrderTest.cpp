// One App::Step seen whole: every phase, the behaviours' hooks, the steps of each wait kind, the
// invocations and the other modules' phase hooks, in the eight-phase order of the frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Probe.h"

namespace {

using coretest::Journal;
using coretest::Probe;
using coretest::Take;
using engine::GameObject;
using engine::Step;
using ::testing::ElementsAre;

// The coroutine keeps the journal's pointer across its wait, so the journal must outlive it. The
// entry is written on resuming, which shows the phase that woke it.
Step AfterNextFrame(Journal* j) {
  co_await engine::NextFrame{};
  j->push_back("step.NextFrame");
}
Step AfterEndOfFrame(Journal* j) {
  co_await engine::EndOfFrame{};
  j->push_back("step.EndOfFrame");
}
Step AfterFixedStep(Journal* j) {
  co_await engine::NextFixedStep{};
  j->push_back("step.NextFixedStep");
}

// Adds the frame count at the moment of the call, to show on which side of the counter's advance
// something ran.
std::string Stamped(const char* what) {
  return std::string(what) + "@" + std::to_string(engine::Time::frameCount());
}

TEST(FrameOrder, OneStepRunsTheEightPhasesInOrder) {
  Journal j;
  engine::App app;
  app.AddPhaseHook(engine::FramePhase::FixedStep, [&] { j.push_back("hook.FixedStep"); });
  app.AddPhaseHook(engine::FramePhase::Input, [&] { j.push_back("hook.Input"); });
  app.AddPhaseHook(engine::FramePhase::AfterSteps, [&] { j.push_back("hook.AfterSteps"); });
  app.AddPhaseHook(engine::FramePhase::LateUpdate, [&] { j.push_back("hook.LateUpdate"); });

  // Started in an earlier frame (which ran no fixed step): only started behaviours get FixedUpdate.
  Probe* s = GameObject::Create("s")->AddComponent<Probe>(&j, "s");
  s->recordFixed = true;
  // Half a fixed step is too short to run one, but it starts the probe. The half carries over, so
  // the full step below makes 1.5: one step runs and half remains.
  app.Step(app.time().fixedDeltaTime / 2);

  Probe* doomed = GameObject::Create("d")->AddComponent<Probe>(&j, "d");
  doomed->SetEnabled(false);  // takes no part in the frame until it is destroyed
  // The probe also writes its own "d.OnDestroy", so the end leaves two entries, the second with
  // the frame count.
  doomed->onDestroy = [&](Probe*) { j.push_back(Stamped("d.OnDestroy")); };
  Probe* p = GameObject::Create("p")->AddComponent<Probe>(&j, "p");
  // Destroy only marks the object during LateUpdate; the object ends in the last phase, after the
  // end-of-frame step.
  p->onLateUpdate = [&](Probe*) { engine::Object::Destroy(doomed->gameObject()); };
  p->RegisterMethod("m", [&] { j.push_back("invoke"); });
  // Started before the frame, in this order: each resumes in its own phase.
  p->StartCoroutine(AfterEndOfFrame(&j));
  p->StartCoroutine(AfterNextFrame(&j));
  p->StartCoroutine(AfterFixedStep(&j));
  // Even with no delay the call is not made here; it waits for the phase after Update.
  p->Invoke("m", 0);
  app.PostToMainThread([&] { j.push_back(Stamped("posted")); });
  Take(j);

  // The second probe starts in phase 4, so it gets no FixedUpdate in this frame, yet its waiting
  // coroutine already resumes in phase 2.
  app.Step(app.time().fixedDeltaTime);          // exactly one fixed step
  EXPECT_THAT(Take(j), ElementsAre("posted@1",  // 1
                                   "hook.FixedStep", "s.FixedUpdate", "step.NextFixedStep",               // 2
                                   "hook.Input",                                                          // 3
                                   "p.Start",                                                             // 4
                                   "s.Update", "p.Update",                                                // 5
                                   "step.NextFrame", "invoke", "hook.AfterSteps",                         // 6
                                   "s.LateUpdate", "p.LateUpdate", "hook.LateUpdate", "step.EndOfFrame",  // 7
                                   "d.OnDestroy", "d.OnDestroy@1"));                                      // 8
  EXPECT_EQ(engine::Time::frameCount(), 2);  // advanced after the destroys
}

TEST(FrameOrder, AThrowingPhaseHookCostsOnlyItsOwnWork) {
  using engine::FramePhase;
  // Fixed-step and input hooks both run before Start, so they share one expected journal. In the
  // later phases "next hook" moves behind the behaviours' own calls.
  const Journal early = {"next hook", "p.Start", "p.Update", "p.LateUpdate", "step.EndOfFrame"};
  struct Case {
    FramePhase phase;
    bool standardException;
    Journal frame;
  } cases[] = {
      {FramePhase::FixedStep, true, early},
      {FramePhase::Input, false, early},
      {FramePhase::AfterSteps, true, {"p.Start", "p.Update", "next hook", "p.LateUpdate", "step.EndOfFrame"}},
      {FramePhase::AfterSteps,
       false,
       {"p.Start", "p.Update", "next hook", "p.LateUpdate", "step.EndOfFrame"}},
      {FramePhase::LateUpdate, true, {"p.Start", "p.Update", "p.LateUpdate", "next hook", "step.EndOfFrame"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.phase));
    Journal j;
    engine::App app;
    engine::LogCapture log;
    Probe* p = GameObject::Create("p")->AddComponent<Probe>(&j, "p");
    // Its entry at the end of each journal proves that the frame ran through to its last steps
    // after the throw.
    p->StartCoroutine(AfterEndOfFrame(&j));
    // Added first, so that the hook after it shows whether the rest of the phase still runs.
    app.AddPhaseHook(c.phase, [&] {
      if (c.standardException) throw std::runtime_error("hook broke");
      // An int carries no message, so the log can only say "unknown exception".
      throw 7;
    });
    app.AddPhaseHook(c.phase, [&] { j.push_back("next hook"); });
    Take(j);
    // A whole fixed step, so that the fixed-step phase has one step to run and its hook throws
    // once.
    app.Step(app.time().fixedDeltaTime);
    EXPECT_EQ(Take(j), c.frame);
    // The frame is still counted, and one throw leaves exactly one error.
    EXPECT_EQ(engine::Time::frameCount(), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, c.standardException ? "hook broke" : "unknown exception"));
  }
}

}  // namespace
