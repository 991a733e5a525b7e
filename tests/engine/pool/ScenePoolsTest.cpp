/*
 * Checks pools that belong to a scene component, each with a name and several templates of its
 * own. A pool is defined first, then templates are added to it with a count and a flag that lets
 * it grow. Objects are spawned by pool and template name, either on the component or statically,
 * and go back through the registry by the pool's name alone. Wrong names and wrong returns are
 * answered with null or false plus one logged error, which the tests count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/pool/PoolRegistry.h"
#include "engine/pool/ScenePools.h"

namespace {

using namespace engine;
using namespace engine::pool;

class ScenePoolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The component sits on an object of its own, and the pools become children of that object.
    pools = GameObject::Create("Pools")->AddComponent<ScenePools>();
    for (const char* name : {"bombeffect", "MagicSmoke", "starParticle"}) {
      GameObject* t = GameObject::Create(name);
      t->SetActive(false);
      protos.push_back(t);
    }
    pools->DefinePool("BlockDetroySmokePool");
    pools->DefinePool("WholeObjPool", ReturnMode::Park);
    // Three different setups: two objects and no growing, none in advance but growing, and one
    // object in a parking pool that may grow.
    ASSERT_TRUE(pools->AddTemplate("BlockDetroySmokePool", "bombeffect", protos[0], 2, false));
    ASSERT_TRUE(pools->AddTemplate("BlockDetroySmokePool", "MagicSmoke", protos[1], 0, true));
    ASSERT_TRUE(pools->AddTemplate("WholeObjPool", "starParticle", protos[2], 1, true));
  }
  App app;
  ScenePools* pools = nullptr;
  std::vector<GameObject*> protos;
  LogCapture log;
};

TEST_F(ScenePoolsTest, TemplatesAreFoundByNameAndSpawnedUnderThePoolInTheOrderMade) {
  EXPECT_EQ(pools->Template("BlockDetroySmokePool", "MagicSmoke"), protos[1]);
  // A template is looked up within its pool alone. The miss is not an error, as the count at the
  // end of the test shows.
  EXPECT_EQ(pools->Template("BlockDetroySmokePool", "starParticle"), nullptr);  // another pool's
  EXPECT_EQ(pools->TemplateNames("BlockDetroySmokePool"),
            (std::vector<std::string>{"bombeffect", "MagicSmoke"}));
  GameObject* a = pools->Spawn("BlockDetroySmokePool", "bombeffect");
  GameObject* b = pools->Spawn("BlockDetroySmokePool", "bombeffect");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->activeSelf());
  // Running out is a normal answer and logs nothing, unlike an unknown name.
  EXPECT_EQ(pools->Spawn("BlockDetroySmokePool", "bombeffect"), nullptr);  // two, not expanding
  EXPECT_EQ(a->transform()->parent()->name(), "BlockDetroySmokePool");
  EXPECT_EQ(a->transform()->parent()->parent(), pools->transform());
  // Sibling order follows the order of creation, so the object handed out first also comes first
  // under the pool.
  EXPECT_LT(a->transform()->GetSiblingIndex(), b->transform()->GetSiblingIndex());
  GameObject* smoke = pools->Spawn("BlockDetroySmokePool", "MagicSmoke");
  // The list goes template by template and includes the smoke that was created on demand.
  EXPECT_EQ(pools->Objects("BlockDetroySmokePool"), (std::vector<GameObject*>{a, b, smoke}));
  // Back by the pool's name from anywhere, then the first free one again.
  EXPECT_TRUE(PoolRegistry::Despawn("BlockDetroySmokePool", a));
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pools->Spawn("BlockDetroySmokePool", "bombeffect"), a);
  EXPECT_EQ(pools->Spawn("BlockDetroySmokePool", "Sparkles"), nullptr);
  EXPECT_EQ(ScenePools::SpawnFrom("NoSuchPool", "x"), nullptr);
  // The two errors are the unknown template "Sparkles" and the unknown pool. The exhausted pool
  // and the miss in another pool's templates add none.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(ScenePoolsTest, AForeignOrSecondDespawnIsLoggedAndLeavesTheObject) {
  GameObject* star = ScenePools::SpawnFrom("WholeObjPool", "starParticle");
  ASSERT_NE(star, nullptr);
  GameObject* stranger = GameObject::Create("stranger");
  struct Case {
    const char* what;
    const char* pool;
    GameObject* obj;
    bool returned;
  };
  // The order matters: the star has to stay handed out through the first two refusals, the third
  // case returns it, and the fourth depends on that return.
  const Case cases[] = {
      {"an object of another pool", "BlockDetroySmokePool", star, false},
      {"an object of no pool", "WholeObjPool", stranger, false},
      {"its own pool", "WholeObjPool", star, true},
      {"its own pool again", "WholeObjPool", star, false},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count covers that case's call alone.
    log.Clear();
    EXPECT_EQ(PoolRegistry::Despawn(c.pool, c.obj), c.returned) << c.what;
    EXPECT_EQ(log.Count(LogLevel::Error), c.returned ? 0 : 1) << c.what;
  }
  EXPECT_TRUE(stranger->activeSelf());
  // A parking pool: the star stays active, far away.
  EXPECT_TRUE(star->activeSelf());
  // It was parked by the one accepted return, and the refused second one left it there.
  EXPECT_EQ(star->transform()->localPosition(), Vector3(10000, 10000, 0));
}

TEST_F(ScenePoolsTest, DespawnAllReturnsEveryTemplatesObjects) {
  // One object was made in advance and the other on demand, from two templates of the same pool;
  // both have to come back.
  GameObject* a = pools->Spawn("BlockDetroySmokePool", "bombeffect");
  GameObject* m = pools->Spawn("BlockDetroySmokePool", "MagicSmoke");
  GameObject* star = pools->Spawn("WholeObjPool", "starParticle");
  pools->DespawnAll("BlockDetroySmokePool");
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(m->activeSelf());
  // A spawned object of a parking pool stands at the origin, so a star returned by mistake would
  // show up at 10000.
  EXPECT_EQ(star->transform()->localPosition(), Vector3(0, 0, 0));  // another pool: untouched
}

}  // namespace
