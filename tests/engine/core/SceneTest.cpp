/*
 * Tests how objects are grouped, found and copied: loading scenes, lookups by name, tag and type,
 * adding and removing components, and cloning object trees. Each test builds its own app, and the
 * objects it creates live in that app's world. Scene loads and ordinary destroys take effect at
 * the end of a frame, so a test has to step the app before it checks their result. Lookups and
 * clones answer at once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/Probe.h"

namespace {

using coretest::Journal;
using coretest::Probe;
using coretest::Take;
using engine::GameObject;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// An empty type to look up. It is not cloneable, which the Instantiate test relies on.
class Marker : public engine::Behaviour {};
class Other : public engine::Behaviour {};

TEST(Scenes, LoadDestroysTheOldSceneAndKeepsDontDestroyOnLoadObjects) {
  // Declared before the app and so destroyed after it, because the probes write their last hooks
  // while the app goes down.
  Journal j;
  engine::App app;
  // The function builds the scene's objects and runs when the scene is loaded, not here.
  app.scenes().Register("Logo", [&] { GameObject::Create("logo")->AddComponent<Probe>(&j, "logo"); });
  app.scenes().Register("Home", [&] { GameObject::Create("home")->AddComponent<Probe>(&j, "home"); });
  app.scenes().LoadScene("Logo");
  app.Step(1.0 / 60);  // loads at the end of the frame
  EXPECT_EQ(app.scenes().activeSceneName(), "Logo");
  auto* keep = GameObject::Create("GameMain");
  keep->AddComponent<Probe>(&j, "keep");
  auto* child = GameObject::Create("child");
  // Parented before the mark is set, so the child must move to the kept scene along with its
  // parent.
  child->transform()->SetParent(keep->transform());
  engine::DontDestroyOnLoad(keep);
  engine::Ref<GameObject> logo = GameObject::Find("logo");
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->sceneName(), "Logo");
  EXPECT_EQ(keep->sceneName(), "DontDestroyOnLoad");
  EXPECT_EQ(child->sceneName(), "DontDestroyOnLoad");
  // Gets keep's Start out of the way, so the frame checked below holds only updates and the load.
  app.Step(1.0 / 60);
  Take(j);
  app.scenes().LoadScene("Home");
  app.Step(1.0 / 60);
  // The load waits until the late updates are done. The old scene is destroyed before the new one
  // is built, and keep gets no hooks from the change.
  EXPECT_THAT(Take(j), ElementsAre("logo.Update", "keep.Update", "logo.LateUpdate", "keep.LateUpdate",
                                   "logo.OnDisable", "logo.OnDestroy", "home.Awake", "home.OnEnable"));
  EXPECT_FALSE(logo);
  EXPECT_EQ(GameObject::Find("GameMain"), keep);
  EXPECT_EQ(GameObject::Find("GameMain/child"), child);
  EXPECT_EQ(app.scenes().activeSceneName(), "Home");
  // Scenes are numbered from 0 in order of registration: Logo is 0 and Home is 1.
  EXPECT_EQ(app.scenes().activeSceneIndex(), 1);
  // Only roots can be marked.
  engine::LogCapture log;
  auto* inner = GameObject::Create("inner");
  inner->transform()->SetParent(GameObject::Find("home")->transform());
  engine::DontDestroyOnLoad(inner);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "root"));
  // On its own this would load Logo. The request after it replaces it, and since that one fails,
  // Home stays active.
  app.scenes().LoadScene(0);
  app.scenes().LoadScene("Nowhere");  // the last request of the frame wins, and fails
  app.Step(1.0 / 60);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Nowhere"));
  EXPECT_EQ(app.scenes().activeSceneName(), "Home");
}

TEST(Find, ByNameTagAndTypeAcrossLoadedScenes) {
  engine::App app;
  auto* a = GameObject::Create("Canvas");
  auto* b = GameObject::Create("Canvas");
  auto* hidden = GameObject::Create("Hidden");
  a->SetTag("UICanvas");
  b->SetTag("UICanvas");
  hidden->SetTag("UICanvas");
  hidden->SetActive(false);
  auto* m1 = a->AddComponent<Marker>();
  // Markers are added in the order a, hidden, b, while the objects were created in the order a, b,
  // hidden. The searches must follow the objects: m1, m3, then m2.
  auto* m2 = hidden->AddComponent<Marker>();
  auto* m3 = b->AddComponent<Marker>();
  b->AddComponent<Other>();
  // Moves b out of a's scene, so the lookups below have to cover both scenes and still keep
  // creation order.
  engine::DontDestroyOnLoad(b);

  EXPECT_EQ(GameObject::Find("Canvas"), a);        // the first in creation order
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);  // active objects only
  EXPECT_EQ(GameObject::FindWithTag("UICanvas"), a);
  EXPECT_THAT(GameObject::FindGameObjectsWithTag("UICanvas"), ElementsAre(a, b));
  EXPECT_EQ(engine::Object::FindObjectOfType<Marker>(), m1);
  EXPECT_THAT(engine::Object::FindObjectsOfType<Marker>(), ElementsAre(m1, m3));
  EXPECT_THAT(engine::Object::FindObjectsOfType<Marker>(true),
              ElementsAre(m1, m3, m2));  // objects in creation order
  EXPECT_EQ(engine::Object::FindObjectOfType<Other>(), b->GetComponent<Other>());
  // Base types and destroyed objects.
  EXPECT_EQ(engine::Object::FindObjectsOfType<engine::Behaviour>().size(), 3u);
  // With a gone, b is the first match by name and by type, with no frame in between.
  engine::DestroyImmediate(a);
  EXPECT_EQ(GameObject::Find("Canvas"), b);
  EXPECT_EQ(engine::Object::FindObjectOfType<Marker>(), m3);
}

TEST(Components, AddGetAndRemove) {
  engine::App app;
  auto* go = GameObject::Create("go");
  auto* child = GameObject::Create("kid");
  child->transform()->SetParent(go->transform());
  auto* m = go->AddComponent<Marker>();
  // An object may hold two components of one type. GetComponent gives the one added first, so m2
  // shows up there only once m is gone.
  auto* m2 = go->AddComponent<Marker>();
  auto* inKid = child->AddComponent<Other>();
  EXPECT_EQ(go->GetComponent<Marker>(), m);
  EXPECT_EQ(go->GetComponent<engine::Transform>(), go->transform());
  EXPECT_THAT(go->GetComponents<Marker>(), ElementsAre(m, m2));
  EXPECT_EQ(go->GetComponentInChildren<Other>(), inKid);
  // The kid has no Marker of its own, so the search goes up to its parent.
  EXPECT_EQ(inKid->GetComponentInParent<Marker>(), m);
  EXPECT_EQ(m->gameObject(), go);
  EXPECT_EQ(m->name(), "go");
  child->SetActive(false);
  // Inactive children are skipped unless the call asks for them with true.
  EXPECT_EQ(go->GetComponentInChildren<Other>(), nullptr);
  EXPECT_EQ(go->GetComponentInChildren<Other>(true), inKid);
  engine::Destroy(m);
  EXPECT_EQ(go->GetComponent<Marker>(), m);  // until the end of the frame
  app.Step(1.0 / 60);
  EXPECT_EQ(go->GetComponent<Marker>(), m2);
  EXPECT_EQ(go->components().size(), 2u);  // the transform and m2
  engine::LogCapture log;
  // An object keeps its transform for life, so this only logs an error.
  engine::Destroy(go->transform());  // refused
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Transform"));
  engine::DestroyImmediate(go);
  EXPECT_EQ(go->AddComponent<Marker>(), nullptr);  // on a destroyed object
  app.Step(1.0 / 60);
}

}  // namespace

namespace {

class Health : public engine::Cloneable<Health, engine::Behaviour> {
 public:
  // The clone must carry the changed value, 42, and not this default.
  int hp = 10;
  // Copied like any other field, so a clone goes on from the original's count: 1 from the
  // template, plus 1 for its own Awake, makes 2.
  int awakes = 0;
  void Awake() override { ++awakes; }
};

TEST(Instantiate, CopiesTheTreeAndTheCloneableComponents) {
  engine::App app;
  auto* tpl = GameObject::Create("Block");
  tpl->SetTag("Block");
  tpl->SetLayer(3);
  tpl->transform()->SetLocalPosition({1, 2, 0});
  auto* h = tpl->AddComponent<Health>();
  h->hp = 42;
  tpl->AddComponent<Marker>();  // not cloneable: left out
  auto* num = GameObject::Create("num");
  num->transform()->SetParent(tpl->transform());
  num->transform()->SetLocalPosition({0, 1, 0});
  // The clone of this child must come out inactive too.
  num->SetActive(false);
  auto* parent = GameObject::Create("Pool");
  // Differs from the template's layer 3, to show that a clone keeps its own layer and does not
  // take its new parent's.
  parent->SetLayer(5);
  parent->transform()->SetPosition({100, 0, 0});

  // The local position (1, 2, 0) is kept under the new parent, so the world position becomes (101,
  // 2, 0).
  GameObject* copy = GameObject::Instantiate(tpl, parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Block(Clone)");
  EXPECT_EQ(copy->tag(), "Block");
  EXPECT_EQ(copy->layer(), 3);
  EXPECT_EQ(copy->transform()->parent(), parent->transform());
  EXPECT_EQ(copy->transform()->localPosition(), engine::Vector3(1, 2, 0));
  EXPECT_EQ(copy->transform()->position(), engine::Vector3(101, 2, 0));
  auto* ch = copy->GetComponent<Health>();
  // The clone has its own Health, separate from h.
  ASSERT_NE(ch, nullptr);
  EXPECT_NE(ch, h);
  EXPECT_EQ(ch->hp, 42);
  EXPECT_EQ(ch->awakes, 2);  // the copied count, plus its own Awake
  EXPECT_EQ(copy->GetComponent<Marker>(), nullptr);
  engine::Transform* n = copy->transform()->Find("num");
  ASSERT_NE(n, nullptr);
  EXPECT_FALSE(n->gameObject()->activeSelf());
  EXPECT_EQ(n->localPosition(), engine::Vector3(0, 1, 0));
  // As a root: at the original's world position.
  Health* again = GameObject::Instantiate(ch);
  // Given a component, Instantiate copies its whole object and returns the matching component of
  // the copy.
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->transform()->parent(), nullptr);
  EXPECT_EQ(again->transform()->position(), engine::Vector3(101, 2, 0));
  // The suffix is added to the name as it stands, so a clone of a clone has it twice.
  EXPECT_EQ(again->gameObject()->name(), "Block(Clone)(Clone)");
}

}  // namespace
