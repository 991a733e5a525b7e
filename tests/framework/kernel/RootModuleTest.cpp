/*
 * Checks how RootModule hands out modules. Instance finds or makes the host, and GetModule returns
 * a module that already exists or adds one on a child object named after its type and tells it
 * InitModule. Host and modules live in the scene of the current engine::App, so each test that
 * uses them starts with its own. CacheModule, a store of values by key, is tested here as well,
 * through the same host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/kernel/BugReportModule.h"
#include "framework/kernel/CacheModule.h"
#include "framework/kernel/RootModule.h"

namespace Qz {
// Modules of a test: one counts its InitModule, one fetches another during its own.
struct CountingModule : BaseModule {
  int inits = 0;
  std::vector<int> events;
  void Notify(RootModule::ModuleEvent ev, int data) override {
    if (ev == RootModule::ModuleEvent::InitModule) ++inits;
    // Packs event and data into one number: ChangeRoom (1) with data 7 becomes 107, and InitModule
    // (0) with data 0 becomes 0.
    events.push_back(static_cast<int>(ev) * 100 + data);
  }
};
struct FetchingModule : BaseModule {
  CountingModule* fetched = nullptr;
  void Notify(RootModule::ModuleEvent ev, int) override {
    // Re-enters GetModule while the outer GetModule call that is creating this module has not
    // returned yet.
    if (ev == RootModule::ModuleEvent::InitModule)
      fetched = RootModule::Instance()->GetModule<CountingModule>();
  }
};
}  // namespace Qz

namespace {

using Qz::RootModule;

// Names come in child order, so comparing the whole list fixes both which modules exist and the
// order in which they were added.
std::vector<std::string> ChildNames(engine::GameObject* go) {
  std::vector<std::string> names;
  for (auto* t : go->transform()->children()) names.push_back(t->gameObject()->name());
  return names;
}

TEST(RootModule, MakesModulesOnceUnderTheHostNamedByType) {
  engine::App app;
  RootModule* host = RootModule::Instance();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->gameObject()->name(), "RootModule");
  EXPECT_EQ(host->gameObject()->sceneHandle(), -1);  // survives scene loads
  // The host brings this module along before any GetModule call.
  EXPECT_EQ(ChildNames(host->gameObject()), (std::vector<std::string>{"Qz.BugReportModule"}));

  auto* cache = host->GetModule<Qz::CacheModule>();
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->gameObject()->name(), "Qz.CacheModule");
  EXPECT_EQ(cache->transform()->parent(), host->transform());
  EXPECT_EQ(host->GetModule<Qz::CacheModule>(), cache);
  EXPECT_EQ(RootModule::Instance(), host);

  auto* counting = host->GetModule<Qz::CountingModule>();
  EXPECT_EQ(host->GetModule<Qz::CountingModule>(), counting);
  EXPECT_EQ(counting->inits, 1);
  host->Notify(RootModule::ModuleEvent::ChangeRoom, 7);
  // A single 0 although GetModule ran twice: only creation sends InitModule. The 107 shows that
  // Notify on the host reaches its modules.
  EXPECT_EQ(counting->events, (std::vector<int>{0, 107}));
  EXPECT_EQ(ChildNames(host->gameObject()),
            (std::vector<std::string>{"Qz.BugReportModule", "Qz.CacheModule", "Qz.CountingModule"}));
  EXPECT_EQ(Qz::BugReportModule::Instance(), host->GetComponentInChildren<Qz::BugReportModule>());
}

TEST(RootModule, AModuleMayFetchAnotherDuringItsInit) {
  engine::App app;
  auto* fetching = RootModule::Instance()->GetModule<Qz::FetchingModule>();
  ASSERT_NE(fetching->fetched, nullptr);
  EXPECT_EQ(fetching->fetched->inits, 1);
  // A later lookup gives the module made by the nested call, so that one was neither lost nor made
  // twice.
  EXPECT_EQ(RootModule::Instance()->GetModule<Qz::CountingModule>(), fetching->fetched);
}

TEST(RootModule, StraysAreReplacedAndSceneModulesWinUntold) {
  engine::App app;
  // Builds by hand an object that looks like the host, with a module child of its own, instead of
  // going through Instance.
  engine::GameObject* stray = engine::GameObject::Create("RootModule");
  stray->AddComponent<RootModule>();
  engine::GameObject* strayChild = engine::GameObject::Create("Qz.BugReportModule");
  strayChild->transform()->SetParent(stray->transform());
  strayChild->AddComponent<Qz::BugReportModule>();
  // The reference turns false once the object is destroyed. The raw pointer cannot tell, so below
  // it is only compared, not dereferenced.
  engine::Ref<engine::GameObject> strayRef = stray;

  // A module placed in the scene is found and never told InitModule.
  engine::GameObject* placed = engine::GameObject::Create("placed");
  auto* inScene = placed->AddComponent<Qz::CountingModule>();

  RootModule* host = RootModule::Instance();
  EXPECT_FALSE(strayRef);
  EXPECT_NE(host->gameObject(), stray);
  // A single name: the stray's child was not taken over beside the host's own module.
  EXPECT_EQ(ChildNames(host->gameObject()), (std::vector<std::string>{"Qz.BugReportModule"}));
  // Found although it sits on an object outside the host.
  EXPECT_EQ(host->GetModule<Qz::CountingModule>(), inScene);
  EXPECT_EQ(inScene->inits, 0);

  // Once the host is destroyed, the next use makes a fresh one.
  engine::Object::DestroyImmediate(host->gameObject());
  RootModule* fresh = RootModule::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(ChildNames(fresh->gameObject()), (std::vector<std::string>{"Qz.BugReportModule"}));
}

TEST(CacheModule, StoresAnyValueAndAMissingKeyIsLogged) {
  engine::App app;
  auto* cache = RootModule::Instance()->GetModule<Qz::CacheModule>();
  EXPECT_FALSE(cache->Has("AutoBomb"));
  cache->Set("AutoBomb", true);
  EXPECT_TRUE(cache->GetAs<bool>("AutoBomb"));
  cache->Set("AutoBomb", false);
  EXPECT_FALSE(std::any_cast<bool>(cache->Get("AutoBomb")));
  engine::LogCapture log;
  EXPECT_FALSE(cache->Get("never").has_value());
  // The key exists but holds a bool, so asking for an int gives the fallback.
  EXPECT_EQ(cache->GetAs<int>("AutoBomb", 5), 5);
  // One error for the missing key and one for the mismatched type.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST(RootModule, FullTypeNames) {
  // C++ scopes are joined with dots; the child objects above carry these same strings as names.
  EXPECT_EQ(RootModule::FullTypeName(typeid(Qz::CacheModule)), "Qz.CacheModule");
  EXPECT_EQ(RootModule::FullTypeName(typeid(engine::GameObject)), "engine.GameObject");
}

}  // namespace
