/*
 * Exercises object pools that copy a prototype ahead of time, hand the copies out and take them
 * back. By default a free object is an inactive one, so spawning and returning run its enable and
 * disable hooks. A parking pool keeps its objects active and moves them far away instead, so it
 * has to remember which ones are out. The tests count hooks and coroutine steps on the copies to
 * show what a round trip through the pool does to an object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/pool/Pool.h"

namespace {

using namespace engine;
using namespace engine::pool;

// Counts its hooks; `usable` stands for an item's "may be pooled".
class Hooks : public Cloneable<Hooks, Behaviour> {
 public:
  int enables = 0, starts = 0, disables = 0;
  bool usable = true;
  void OnEnable() override { ++enables; }
  void Start() override { ++starts; }
  void OnDisable() override { ++disables; }
};

class PoolTest : public ::testing::Test {
 protected:
  // Declared first, so it is there before the prototype is created and is destroyed after the
  // pools.
  App app;
  GameObject* proto = [] {
    GameObject* g = GameObject::Create("Item");
    // Switched off before the component is added, so no hook runs on the prototype and its copies
    // start counting from zero.
    g->SetActive(false);
    g->AddComponent<Hooks>();
    return g;
  }();
  PoolSet pools;
};

TEST_F(PoolTest, HandsOutTheFirstFreeInCreationOrderAndExpandsOnlyWhenAllowed) {
  ASSERT_TRUE(pools.Define({"Item", proto, "Items", 3, false}));
  std::vector<GameObject*> made = pools.Objects("Item");
  ASSERT_EQ(made.size(), 3u);
  for (GameObject* g : made) {
    EXPECT_FALSE(g->activeSelf());
    EXPECT_EQ(g->name(), "Item");
    EXPECT_EQ(g->transform()->parent()->gameObject()->name(), "Items");
    EXPECT_EQ(g->transform()->parent()->parent()->gameObject()->name(), "Pooled Objects");
  }
  EXPECT_EQ(pools.Spawn("Item"), made[0]);
  EXPECT_EQ(pools.Spawn("Item"), made[1]);
  pools.Return(made[0]);
  // From here made[0] is free and usable, made[1] is free but barred by its flag, and made[2] was
  // never out. The filtered spawns must therefore give 0, then 2, then nothing.
  made[1]->GetComponent<Hooks>()->usable = false;
  pools.Return(made[1]);
  auto usable = [](GameObject& g) { return g.GetComponent<Hooks>()->usable; };
  EXPECT_EQ(pools.Spawn("Item", true, false, usable), made[0]) << "the first free one again";
  EXPECT_EQ(pools.Spawn("Item", true, false, usable), made[2]) << "one that may not be pooled is passed over";
  EXPECT_EQ(pools.Spawn("Item", true, false, usable), nullptr) << "no expanding";
  // The object at index 1 is inactive at this point, yet the active first one is returned: with
  // these flags creation order alone decides.
  EXPECT_EQ(pools.Spawn("Item", false, true), made[0]) << "even an active one, when asked";
  EXPECT_EQ(pools.Spawn("Nothing"), nullptr);

  // Nothing is made in advance, so the first Spawn has to create the object.
  ASSERT_TRUE(pools.Define({"Grow", proto, "", 0, true}));
  GameObject* grown = pools.Spawn("Grow");
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(grown->activeSelf());
  EXPECT_EQ(pools.Objects("Grow").size(), 1u);
  EXPECT_FALSE(pools.Define({"Grow", proto, "", 5, true})) << "the first definition stays";
}

TEST_F(PoolTest, SpawnRerunsTheEnableHookNotTheStartAndReturnEndsItsSteps) {
  pools.Define({"Item", proto, "", 1, false});
  GameObject* g = pools.Spawn("Item");
  Hooks* h = g->GetComponent<Hooks>();
  // This frame lets Start run before the coroutine is added, so the later count of one shows that
  // respawning does not run it again.
  app.StepFrames(1);
  int ticks = 0;
  struct Ticker {
    // The counter is passed as a pointer, which the coroutine keeps in its own frame; the variable
    // has to outlive the coroutine.
    static Step Run(int* ticks) {
      for (;;) {
        co_await NextFrame{};
        ++*ticks;
      }
    }
  };
  h->StartCoroutine(Ticker::Run(&ticks));
  app.StepFrames(3);
  // The coroutine stops at its first wait when it is started, so three frames give exactly three
  // ticks.
  EXPECT_EQ(ticks, 3);
  pools.Return(g);
  EXPECT_FALSE(g->activeSelf());
  app.StepFrames(3);
  EXPECT_EQ(ticks, 3) << "returning ends the object's steps";
  EXPECT_EQ(pools.Spawn("Item"), g);
  app.StepFrames(1);
  // Two spawns enabled the object and one return disabled it, while Start belongs to the
  // component's whole life.
  EXPECT_EQ(h->enables, 2);
  EXPECT_EQ(h->disables, 1);
  EXPECT_EQ(h->starts, 1);
}

TEST_F(PoolTest, ParkingPoolsMoveObjectsAwayAndKeepThemActive) {
  PoolDef def{"Shot", proto, "", 2, false, ReturnMode::Park};
  pools.Define(def);
  GameObject* a = pools.Objects("Shot")[0];
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->transform()->localPosition(), Vector3(10000, 10000, 0));
  EXPECT_EQ(pools.Spawn("Shot"), a);
  // Being active says nothing in this mode, so the pool's own note of what is out decides which
  // object is free.
  EXPECT_TRUE(pools.IsHandedOut(a));
  EXPECT_EQ(a->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_NE(pools.Spawn("Shot"), a) << "handed out, though active";
  pools.Return(a);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->transform()->localPosition(), Vector3(10000, 10000, 0));
  EXPECT_FALSE(pools.Return(proto)) << "not a pooled object";

  // One destroyed from outside drops out; DestroyAll empties the pool.
  Object::DestroyImmediate(a);
  // One of the two was destroyed behind the pool's back. The list must leave it out, not return a
  // dead pointer.
  EXPECT_EQ(pools.Objects("Shot").size(), 1u);
  pools.DestroyAll("Shot");
  app.StepFrames(1);
  EXPECT_TRUE(pools.Objects("Shot").empty());
}

}  // namespace
