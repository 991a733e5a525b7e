/*
 * Checks that object templates are built from JSON design files below the resources folder and
 * kept. Each test writes its files into a fresh folder, starts an App on it and registers a loader
 * for one component type. Load turns a path without its extension into an inactive object and
 * gives the same object for the same path later on. A path that fails gives null each time but is
 * logged once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/pool/Templates.h"

namespace {

using namespace engine;
using engine::pool::Templates;

// Carries one value, so the tests can see that a field reaches the component from JSON and is
// copied with it.
class Marker : public Cloneable<Marker, Behaviour> {
 public:
  int order = 0;
};

class TemplatesTest : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests that run side by side out of each other's
  // folders.
  std::filesystem::path res = std::filesystem::temp_directory_path() /
                              ("kv_templates_" + std::to_string(::getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<App> app;
  LogCapture log;
  void SetUp() override {
    std::filesystem::remove_all(res);
    // Write opens a plain file stream, which creates no folders, so this one has to be there
    // first.
    std::filesystem::create_directories(res / "Blocks");
    AppOptions o;
    o.resourcesDir = res.string();
    app = std::make_unique<App>(o);
    // The loader adds the component to the object and returns true, or fills in the error and
    // returns false. A missing "order" counts as 0, but one of the wrong type is refused before
    // anything is added.
    Templates::RegisterComponent("Marker", [](GameObject& g, const nlohmann::json& f, std::string& error) {
      if (f.contains("order") && !f["order"].is_number_integer())
        return error = "order is not a number", false;
      g.AddComponent<Marker>()->order = f.value("order", 0);
      return true;
    });
  }
  void TearDown() override {
    // The App goes first, so it is shut down before its resources folder is removed.
    app.reset();
    std::filesystem::remove_all(res);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(res / rel) << text; }
};

TEST_F(TemplatesTest, BuildsInactiveTemplatesFromDesignFilesOnce) {
  // The design gives no name, so the template takes the last part of its path, JellyBlock.
  Write("Blocks/JellyBlock.json", R"({"tag": "Square", "scale": [2, 2, 1],
      "components": [{"type": "Marker", "order": 3}],
      "children": [{"name": "Layer", "position": [0, 0, -0.5], "active": false}]})");
  GameObject* t = Templates::Load("Blocks/JellyBlock");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name(), "JellyBlock");
  EXPECT_EQ(t->tag(), "Square");
  EXPECT_FALSE(t->activeSelf());
  EXPECT_EQ(t->transform()->localScale(), Vector3(2, 2, 1));
  ASSERT_NE(t->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(t->GetComponent<Marker>()->order, 3);
  Transform* layer = t->transform()->Find("Layer");
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(layer->gameObject()->activeSelf());
  EXPECT_EQ(Templates::Load("Blocks/JellyBlock"), t) << "kept for the App";

  // It survives a scene load, and copies keep its components.
  app->scenes().Register("Other", [] {});
  // The new scene is empty, and the frame after the request lets the load go through. An object of
  // the old scene would be gone by then.
  app->scenes().LoadScene("Other");
  app->StepFrames(1);
  EXPECT_EQ(Templates::Load("Blocks/JellyBlock"), t);
  GameObject* copy = GameObject::Instantiate(t);
  ASSERT_NE(copy->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(copy->GetComponent<Marker>()->order, 3);
}

TEST_F(TemplatesTest, AMissingOrRefusedPathLogsOnceAndAnswersNone) {
  // Three ways to fail with a file present: a field its loader refuses, a component type nobody
  // registered, and JSON that breaks off.
  Write("Blocks/Bad.json", R"({"components": [{"type": "Marker", "order": "x"}]})");
  Write("Blocks/Unknown.json", R"({"components": [{"type": "Sparkles"}]})");
  Write("Blocks/Broken.json", R"({"name": )");
  struct Case {
    const char* path;
    const char* logged;
  } cases[] = {
      {"Blocks/Missing", "no template at \"Blocks/Missing\""},
      {"Blocks/Bad", "template.components[0] (Marker): order is not a number"},
      {"Blocks/Unknown", "no component type \"Sparkles\""},
      {"Blocks/Broken", "not JSON"},
  };
  for (const auto& c : cases) {
    log.Clear();
    EXPECT_EQ(Templates::Load(c.path), nullptr) << c.path;
    // The second call must fail silently, so the failure itself is remembered and the log count
    // stays at one.
    EXPECT_EQ(Templates::Load(c.path), nullptr) << c.path;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.path;
    // The message names the place within the design, such as components[0], and not just the path.
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.path;
  }
}

}  // namespace
