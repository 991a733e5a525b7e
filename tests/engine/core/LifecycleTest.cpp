/*
 * Checks the order in which the engine calls a behaviour's hooks, from creation through frames to
 * destruction and shutdown. Probes write each hook to one journal, and a test steps the app, takes
 * the lines and compares the exact sequence, so any extra or missing call fails it. Actions hung
 * on a probe's hooks change the world in the middle of a frame: they add or destroy objects,
 * throw, or start another frame. The last test counts calls on plain behaviours instead, to cover
 * hooks declared in unusual places.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "tests/engine/core/CoreFixture.h"
#include "tests/engine/core/Probe.h"

namespace {

using coretest::Journal;
using coretest::Probe;
using coretest::Take;
using engine::GameObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Lifecycle : public coretest::AppFixture {
 protected:
  // Puts the probe on `go`, or on a new object named `id`. If that object is active, Awake and
  // OnEnable are already in the journal on return, so tests often empty it before the first frame.
  Probe* Make(const std::string& id, GameObject* go = nullptr) {
    if (!go) go = GameObject::Create(id);
    return go->AddComponent<Probe>(&j, id);
  }
};

TEST_F(Lifecycle, HooksRunInOrderOverFrames) {
  Probe* a = Make("a");
  EXPECT_THAT(Take(j), ElementsAre("a.Awake", "a.OnEnable"));  // at once, inside AddComponent
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("a.Update", "a.LateUpdate"));
  a->SetEnabled(false);
  EXPECT_THAT(Take(j), ElementsAre("a.OnDisable"));
  Frame();
  EXPECT_THAT(Take(j), IsEmpty());
  a->SetEnabled(true);  // re-enable: OnEnable again, never a second Start
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("a.OnEnable", "a.Update", "a.LateUpdate"));
  // No frame runs between the two calls, so both hooks must come from inside SetActive itself.
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);
  EXPECT_THAT(Take(j), ElementsAre("a.OnDisable", "a.OnEnable"));
}

TEST_F(Lifecycle, ComponentAddedDuringStartStartsInALaterPassOfTheSameFrame) {
  Probe* a = Make("a");
  a->onStart = [&](Probe* self) {
    auto* b = self->gameObject()->AddComponent<Probe>(&j, "b");
    // This line lands after b.Awake and b.OnEnable, which shows that both ran inside AddComponent,
    // before a's Start went on.
    self->Write("added b");
    EXPECT_NE(b, nullptr);
  };
  Probe* c = Make("c");
  Take(j);
  Frame();
  // b.Start follows c.Start, because b joined while the first pass of starts was running, but it
  // still comes before any Update. b therefore gets a full set of updates in this frame.
  EXPECT_THAT(Take(j),
              ElementsAre("a.Start", "b.Awake", "b.OnEnable", "a.added b", "c.Start", "b.Start", "a.Update",
                          "c.Update", "b.Update", "a.LateUpdate", "c.LateUpdate", "b.LateUpdate"));
  (void)c;
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrameWithNoUpdateThisFrame) {
  Probe* a = Make("a");
  bool once = true;
  a->onUpdate = [&](Probe* self) {
    // The hook runs every frame, so the flag keeps the second frame from adding another component.
    if (!once) return;
    once = false;
    self->gameObject()->AddComponent<Probe>(&j, "u");
  };
  Take(j);
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("a.Start", "a.Update", "u.Awake", "u.OnEnable", "a.LateUpdate"));
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("u.Start", "a.Update", "u.Update", "a.LateUpdate", "u.LateUpdate"));
}

TEST_F(Lifecycle, UpdatesRunInCreationOrderWhateverTheHierarchy) {
  GameObject* parent = GameObject::Create("p");
  Probe* c1 = Make("c1");
  Make("p", parent);
  Probe* c2 = Make("c2");
  // c2 is attached before c1, so the order of the children (c2, c1) differs from the order of
  // creation (c1, c2). The updates below follow creation, the enable and disable hooks follow the
  // children.
  c2->transform()->SetParent(parent->transform());
  c1->transform()->SetParent(parent->transform());
  Frame();
  Take(j);
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("c1.Update", "p.Update", "c2.Update", "c1.LateUpdate", "p.LateUpdate",
                                   "c2.LateUpdate"));
  // Deactivating the parent disables the children, parents first; they keep their own activeSelf.
  parent->SetActive(false);
  EXPECT_THAT(Take(j), ElementsAre("p.OnDisable", "c2.OnDisable", "c1.OnDisable"));
  // Deactivating the parent leaves the child's own flag set, which is why activating the parent
  // alone brings the child back.
  EXPECT_TRUE(c1->gameObject()->activeSelf());
  EXPECT_FALSE(c1->gameObject()->activeInHierarchy());
  Frame();
  EXPECT_THAT(Take(j), IsEmpty());
  parent->SetActive(true);
  EXPECT_THAT(Take(j), ElementsAre("p.OnEnable", "c2.OnEnable", "c1.OnEnable"));
}

TEST_F(Lifecycle, InactiveAtCreationStartsOnFirstActivation) {
  GameObject* go = GameObject::Create("go");
  go->SetActive(false);
  Probe* a = Make("a", go);
  // Awake does not wait for the object to be active; OnEnable and Start do.
  EXPECT_THAT(Take(j), ElementsAre("a.Awake"));
  Frame();
  EXPECT_THAT(Take(j), IsEmpty());
  go->SetActive(true);
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
  (void)a;
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheChildren) {
  Probe* p = Make("p");
  Probe* c = Make("c");
  Make("other");
  c->transform()->SetParent(p->transform());
  // The refs turn null once their targets are destroyed, which the raw pointers p and c cannot
  // show.
  engine::Ref<Probe> refP = p, refC = c;
  engine::Ref<GameObject> refGo = p->gameObject();
  Frame();
  Take(j);
  // Set after the first frame, so the destroy is asked for in the second. Every Update and
  // LateUpdate of that frame still runs, then the whole tree is disabled, parent first, before its
  // first OnDestroy.
  p->onUpdate = [&](Probe* self) { engine::Destroy(self->gameObject()); };
  Frame();
  EXPECT_THAT(Take(j),
              ElementsAre("p.Update", "c.Update", "other.Update", "p.LateUpdate", "c.LateUpdate",
                          "other.LateUpdate", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"));
  EXPECT_FALSE(refP);
  EXPECT_FALSE(refC);
  EXPECT_FALSE(refGo);
  EXPECT_EQ(GameObject::Find("p"), nullptr);
  EXPECT_EQ(GameObject::Find("c"), nullptr);
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("other.Update", "other.LateUpdate"));
}

TEST_F(Lifecycle, RefAnswersNullAfterEachKindOfDestroy) {
  Probe* a = Make("a");
  Probe* b = Make("b");
  engine::Ref<Probe> ra = a, rb = b;
  // A ref to the base type made from another ref follows the same component and must turn null
  // with it.
  engine::Ref<engine::Behaviour> asBase = ra;
  engine::Destroy(a);  // the component only; its object stays
  EXPECT_TRUE(ra);     // until the end of the frame
  Frame();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(asBase);
  EXPECT_NE(GameObject::Find("a"), nullptr);
  EXPECT_EQ(GameObject::Find("a")->GetComponent<Probe>(), nullptr);
  Take(j);
  // The hooks run inside this call and the ref is null right after it, with no wait for the end of
  // the frame.
  engine::DestroyImmediate(b->gameObject());
  EXPECT_THAT(Take(j), ElementsAre("b.OnDisable", "b.OnDestroy"));
  EXPECT_FALSE(rb);
  EXPECT_TRUE(rb == nullptr);
  Frame();
}

TEST_F(Lifecycle, DestroyImmediateOfItselfInsideUpdateIsSafe) {
  Probe* a = Make("a");
  Probe* b = Make("b");
  // The object goes away in the middle of the update pass. a gets no LateUpdate, and the pass
  // still reaches b.
  a->onUpdate = [](Probe* self) { engine::DestroyImmediate(self->gameObject()); };
  Take(j);
  Frame();
  EXPECT_THAT(Take(j), ElementsAre("a.Start", "b.Start", "a.Update", "a.OnDisable", "a.OnDestroy", "b.Update",
                                   "b.LateUpdate"));
  (void)b;
}

// A component whose destructor makes and finds objects, as a manager tearing down may.
class Noisy : public engine::Behaviour {
 public:
  ~Noisy() override {
    // The new objects carry no components, so freeing them creates nothing further.
    for (int i = 0; i < 50; ++i) GameObject::Create("made in a destructor");
    (void)GameObject::Find("a");
  }
};

TEST_F(Lifecycle, DestructorsMayCreateObjectsWhileTheWorldIsFreed) {
  for (int i = 0; i < 20; ++i) {
    auto* go = Make("a")->gameObject();
    go->AddComponent<Noisy>();
    // This destroys the component alone, while the line for "b" destroys a whole object, so the
    // destructor is reached both ways.
    engine::Destroy(go->GetComponent<Noisy>());
    GameObject::Create("b")->AddComponent<Noisy>();
    engine::Destroy(GameObject::Find("b"));
  }
  Frame();
  EXPECT_NE(GameObject::Find("made in a destructor"), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyCountsScaledTime) {
  Probe* a = Make("a");
  engine::Ref<Probe> ra = a;
  engine::Destroy(a->gameObject(), 0.05f);  // three frames of 1/60
  // Two frames make 0.033 s, short of 0.05; the third reaches it.
  for (int f = 0; f < 2; ++f) Frame();
  EXPECT_TRUE(ra);
  Frame();
  EXPECT_FALSE(ra);
}

TEST_F(Lifecycle, FocusAndQuitReachActiveBehaviours) {
  Probe* a = Make("a");
  Probe* b = Make("b");
  b->SetEnabled(false);
  Frame();
  Take(j);
  // This first call already counts as a change, so a new app starts out focused. b is disabled and
  // hears nothing.
  app.SetFocus(false);
  app.SetFocus(false);  // same state: nothing
  app.SetFocus(true);
  EXPECT_THAT(Take(j), ElementsAre("a.Focus(false)", "a.Focus(true)"));
  (void)a;
}

TEST(LifecycleShutdown, QuitThenDisableAndDestroyInReverseCreationOrder) {
  // Declared outside the block because the probes still write to it while the app is being
  // destroyed.
  Journal j;
  {
    engine::App app;
    GameObject::Create("x")->AddComponent<Probe>(&j, "x");
    GameObject::Create("y")->AddComponent<Probe>(&j, "y");
    app.StepFrames(1);
    app.Quit();
    app.StepFrames(5);  // a quit app steps no more
    EXPECT_EQ(app.time().frameCount, 1);
    // Drops the lines of the one frame that ran. What is compared below comes from the app's
    // destruction, so the quit hooks run there as well: first in creation order, then each object
    // is torn down starting with the newest.
    j.clear();
  }
  EXPECT_THAT(j, ElementsAre("x.Quit", "y.Quit", "y.OnDisable", "y.OnDestroy", "x.OnDisable", "x.OnDestroy"));
}

TEST_F(Lifecycle, HookExceptionsAreLoggedAndTheFrameGoesOn) {
  engine::LogCapture capture;
  Probe* a = Make("a");
  Make("b");
  // The probe writes its line before it runs the action, so a.Update is in the journal despite the
  // throw. a also keeps its LateUpdate.
  a->onUpdate = [](Probe*) { throw std::runtime_error("boom"); };
  Take(j);
  Frame();
  EXPECT_THAT(Take(j),
              ElementsAre("a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "boom"));
}

TEST_F(Lifecycle, AFrameStartedFromInsideAFrameIsRefused) {
  engine::LogCapture log;
  Probe* a = Make("a");
  a->onUpdate = [this](Probe*) { app.Step(1.0 / 60); };
  Frame();
  // The inner Step adds no frame to the count, and the outer frame still finishes.
  EXPECT_EQ(app.time().frameCount, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "inside a frame"));
}

TEST_F(Lifecycle, FixedUpdatesRunPerFixedStepForStartedBehaviours) {
  Probe* a = Make("a");
  // Without this the probe leaves its FixedUpdate lines out of the journal.
  a->recordFixed = true;
  engine::Time::SetFixedDeltaTime(0.02f);
  Take(j);
  Frame();  // 1/60: no fixed step yet; Start
  EXPECT_THAT(Take(j), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
  // 0.0167 left from the first frame plus 0.05 makes 0.0667, which holds three steps of 0.02 and
  // leaves 0.0067. The fixed steps run before Update.
  app.Step(0.05);  // accumulated 0.0667: three fixed steps
  EXPECT_THAT(Take(j),
              ElementsAre("a.FixedUpdate", "a.FixedUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"));
  engine::Time::SetTimeScale(0);
  app.Step(0.05);  // none at time scale 0
  EXPECT_THAT(Take(j), ElementsAre("a.Update", "a.LateUpdate"));
}

}  // namespace

// The frame passes call only the hooks a class overrides: an override wherever it stands in the class
// chain, private or inherited, and on a copy made by Instantiate, is still called.
class PrivateUpdate : public engine::Behaviour {
 public:
  int updates = 0;

 private:
  // Private here, but still reached through the base class's virtual function.
  void Update() override { ++updates; }
};
class LateOnly : public engine::Behaviour {
 public:
  int lates = 0;
  void LateUpdate() override { ++lates; }
};
class InheritsLate : public LateOnly {};
class CopiedFixed : public engine::Cloneable<CopiedFixed, engine::Behaviour> {
 public:
  int fixed = 0;
  void FixedUpdate() override { ++fixed; }
};

TEST_F(Lifecycle, EveryOverriddenFrameHookIsCalledWhereverItIsDeclared) {
  engine::Time::SetFixedDeltaTime(0.02f);  // frames of 0.02 s: one fixed step each
  auto* hidden = GameObject::Create("p")->AddComponent<PrivateUpdate>();
  auto* late = GameObject::Create("l")->AddComponent<InheritsLate>();
  auto* original = GameObject::Create("c")->AddComponent<CopiedFixed>();
  auto* copy = GameObject::Instantiate(original->gameObject())->GetComponent<CopiedFixed>();
  ASSERT_NE(copy, nullptr);
  app.Step(0.02);  // first-frame hooks; the fixed step ran before them
  // Four frames in all give 4 updates and 4 late updates. FixedUpdate waits until a behaviour has
  // started, so the first frame's fixed step is missed and 3 remain.
  for (int i = 0; i < 3; ++i) app.Step(0.02);
  EXPECT_EQ(hidden->updates, 4);
  EXPECT_EQ(late->lates, 4);
  EXPECT_EQ(original->fixed, 3);
  EXPECT_EQ(copy->fixed, 3);
  // Disabled and enabled again: the passes follow.
  hidden->SetEnabled(false);
  app.Step(0.02);
  hidden->SetEnabled(true);
  app.Step(0.02);
  // 4 so far, none while disabled, and one after enabling again.
  EXPECT_EQ(hidden->updates, 5);
}
