/*
 * Builds object trees from JSON design text and checks that the engine components in them get
 * their fields, links and defaults. Component types have to be registered by name before a file is
 * built; the build then returns an inactive root, or null with an error that names the place. The
 * tests go from one full page, through faulty components, to a custom type filled by a field
 * table. The last one works with files on disk, where one design file places another and failures
 * are read from the log instead of an error string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/design/DesignComponents.h"
#include "engine/design/FieldTable.h"
#include "engine/physics/Physics.h"
#include "engine/pool/Templates.h"

namespace {

using engine::pool::Templates;
namespace canvas = engine::canvas;

class DesignComponentsTest : public ::testing::Test {
 protected:
  // The app member is constructed before SetUp runs, so registration happens with an App in place.
  // Each test of the fixture registers again, so repeated registration in one process has to work.
  void SetUp() override { engine::design::RegisterEngineComponents(); }
  engine::App app;
};

TEST_F(DesignComponentsTest, APageFileBuildsItsCanvasButtonsAnimatorAndLinks) {
  std::string error;
  engine::GameObject* root = Templates::Build(R"({
    "name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 2},
                                     {"type": "RectTransform", "size": [720, 1280]}],
    "children": [
      {"name": "SHOPPAGE", "position": [10000, 10000, 0], "children": [
        {"name": "back", "tag": "backButton",
         "components": [{"type": "RectTransform", "size": [120, 60], "pivot": [0, 1]},
                        {"type": "Image", "sprite": "HeroUI/btn_back", "color": [1, 0.5, 0.5, 1]},
                        {"type": "Button", "interactable": false}, {"type": "EventTrigger"}]},
        {"name": "digit", "components": [{"type": "RectTransform", "size": [10, 10]},
                                         {"type": "Image", "sprite": "HeroUI/num_0", "nativeSize": [22, 30]}]},
        {"name": "title", "components": [{"type": "RectTransform"},
                                         {"type": "Text", "text": "商店", "fontSize": 40, "alignment": "MiddleCenter",
                                          "raycastTarget": false}]},
        {"name": "list", "components": [{"type": "ScrollRect", "content": "Viewport/Content"}],
         "children": [{"name": "Viewport", "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]}]},
        {"name": "anim", "components": [{"type": "Animator", "default": "idle", "states": [
          {"name": "idle", "length": 1, "loop": true}, {"name": "start", "length": 0.5, "events": [{"time": 0.5, "name": "end"}]}],
          "transitions": [{"from": "start", "to": "idle", "atEnd": true}]}]},
        {"name": "floor", "layer": 8, "components": [{"type": "Body", "kind": "Moved", "box": [172, 4], "offset": [0, -2]}]}
      ]}
    ]})",
                                              "Canvas", error);
  // A fatal check, because the lines below dereference root; the build error is printed as the
  // reason.
  ASSERT_NE(root, nullptr) << error;
  // The file says nothing about being active: the build itself hands back a switched-off tree,
  // which can be filled and linked before anything in it runs.
  EXPECT_FALSE(root->activeSelf());
  EXPECT_EQ(root->GetComponent<canvas::Canvas>()->sortingOrder, 2);
  // Find starts below the root, so the path leaves out "Canvas".
  auto* back = root->transform()->Find("SHOPPAGE/back")->gameObject();
  EXPECT_EQ(back->tag(), "backButton");
  EXPECT_EQ(back->GetComponent<canvas::RectTransform>()->pivot.y, 1);
  auto* image = back->GetComponent<canvas::Image>();
  ASSERT_TRUE(image->sprite);
  EXPECT_EQ(image->sprite->name, "HeroUI/btn_back");
  EXPECT_EQ(image->sprite->rect.width, 120);  // natural size: the rectangle's when not given
  EXPECT_FLOAT_EQ(image->color.g, 0.5f);
  EXPECT_FALSE(back->GetComponent<canvas::Button>()->interactable);
  EXPECT_NE(back->GetComponent<canvas::EventTrigger>(), nullptr);
  auto* digit = root->transform()->Find("SHOPPAGE/digit")->gameObject()->GetComponent<canvas::Image>();
  digit->SetNativeSize();
  // The file gives a 10 by 10 rectangle and a native size of 22 by 30. The rectangle takes the
  // sprite's size only when SetNativeSize is called, so 22 shows that nativeSize won over the
  // rectangle's own width.
  EXPECT_EQ(digit->GetComponent<canvas::RectTransform>()->sizeDelta.x, 22);
  auto* title = root->transform()->Find("SHOPPAGE/title")->gameObject()->GetComponent<canvas::Text>();
  EXPECT_EQ(title->text(), "商店");
  EXPECT_EQ(title->alignment(), canvas::TextAnchor::MiddleCenter);
  EXPECT_FALSE(title->raycastTarget);
  auto* scroll = root->transform()->Find("SHOPPAGE/list")->gameObject()->GetComponent<canvas::ScrollRect>();
  // The link is written as a path from the ScrollRect's own object and names a grandchild, so it
  // can be resolved only once the children exist. It must point at the RectTransform of the object
  // built here, hence the comparison by pointer.
  EXPECT_EQ(scroll->content.get(), root->transform()
                                       ->Find("SHOPPAGE/list/Viewport/Content")
                                       ->gameObject()
                                       ->GetComponent<canvas::RectTransform>());
  auto* animator =
      root->transform()->Find("SHOPPAGE/anim")->gameObject()->GetComponent<engine::anim::Animator>();
  // The states and transitions in the file become a controller held by the Animator; without one
  // the next lines would have nothing to read.
  ASSERT_TRUE(animator->controller());
  EXPECT_EQ(animator->controller()->states.size(), 2u);
  EXPECT_EQ(animator->controller()->Find("start")->events.at(0).name, "end");
  auto* body = root->transform()->Find("SHOPPAGE/floor")->gameObject()->GetComponent<engine::physics::Body>();
  EXPECT_EQ(body->kind(), engine::physics::BodyKind::Moved);
  EXPECT_EQ(body->size().x, 172);
}

TEST_F(DesignComponentsTest, AFaultyComponentRefusesTheFileNamingThePlace) {
  struct Case {
    const char* component;
    const char* error;
  };
  // The cases cover an unknown key, a list of the wrong length, a word outside a fixed set, a
  // wrong JSON type, two shapes that exclude each other, and names that lead to no object or
  // state. The second string is only a part of the expected message, so its wording around that
  // part may change.
  const Case cases[] = {
      {R"({"type": "Image", "sprit": "x"})", "unknown field \"sprit\""},
      {R"({"type": "Image", "color": [1, 1, 1]})", "color is not 4 numbers"},
      {R"({"type": "Text", "alignment": "Middle"})", "no alignment \"Middle\""},
      {R"({"type": "Button", "interactable": 1})", "interactable is not true or false"},
      {R"({"type": "Body", "kind": "Kinematic"})", "no body kind \"Kinematic\""},
      {R"({"type": "Body", "box": [1, 1], "circle": 2})", "a box or a circle"},
      {R"({"type": "ScrollRect", "content": "Nowhere"})", "content \"Nowhere\": no such object"},
      {R"({"type": "Animator", "states": [{"name": "a"}], "transitions": [{"to": "b"}]})", "no state \"b\""},
      {R"({"type": "Animator", "states": [{"length": 1}]})", "has no name"},
      {R"({"type": "Animator", "default": "run", "states": [{"name": "a"}]})", "no default state \"run\""},
  };
  for (const Case& c : cases) {
    std::string error;
    // Wraps the component as the first one of the first child, which is why each error must
    // mention children[0].components[0].
    std::string text = std::string(R"({"children": [{"name": "a", "components": [)") + c.component + "]}]}";
    // A single bad component refuses the whole file: no partly built tree is returned.
    EXPECT_EQ(Templates::Build(text, "t", error), nullptr) << c.component;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.component << " -> " << error;
    EXPECT_NE(error.find("children[0].components[0]"), std::string::npos) << error;
  }
}

// A component whose fields a table names once: each kind of member filled from the file.
class Tabled : public engine::Cloneable<Tabled, engine::Behaviour> {
 public:
  // The references are written as object names in the file. This one takes the object itself,
  // while label needs the named object to carry a Text.
  engine::Ref<engine::GameObject> target;
  std::vector<engine::Ref<engine::GameObject>> targets;
  engine::Ref<canvas::Text> label;
  int count = 0;
  std::string word;
};

TEST_F(DesignComponentsTest, AFieldTableChecksTheNamesAndFillsEachMemberByItsType) {
  // The name given here is the one the file writes as "type", so it has to be registered before
  // the builds below.
  engine::design::Register("Tabled", [](engine::GameObject& obj, engine::design::Fields& f) {
    using P = Tabled;
    // Static, so the table is built at the first call and reused for later objects of this type.
    static const engine::design::FieldTable<P> kFields = {KV_FIELD(target), KV_FIELD(targets),
                                                          KV_FIELD(label), KV_FIELD(count), KV_FIELD(word)};
    // The table's Build returns null when a field is refused. Turning that into false is how the
    // failure reaches the template build, which then refuses the file.
    return kFields.Build(obj, f) != nullptr;
  });
  std::string error;
  // Shared by the good file and the faulty ones, so only the fields under test differ. Object "b"
  // has no Text and "t" has one, which makes "b" a valid target but a wrong label.
  const std::string children =
      R"("children": [{"name": "b"}, {"name": "t", "components": [{"type": "Text", "text": "x"}]}])";
  engine::GameObject* root = Templates::Build(
      R"({"name": "a", "components": [{"type": "Tabled", "target": "b", "targets": ["b", "t"], "label": "t",
          "count": 3, "word": "yes"}], )" +
          children + "}",
      "t", error);
  ASSERT_NE(root, nullptr) << error;
  auto* tabled = root->GetComponent<Tabled>();
  ASSERT_NE(tabled, nullptr);
  EXPECT_EQ(tabled->target->name(), "b");
  // Fatal, since the next line indexes the second entry.
  ASSERT_EQ(tabled->targets.size(), 2u);
  EXPECT_EQ(tabled->targets[1]->name(), "t");
  EXPECT_EQ(tabled->label->text(), "x");
  EXPECT_EQ(tabled->count, 3);
  EXPECT_EQ(tabled->word, "yes");
  // A name the table lacks, or a member of the wrong kind, refuses the file naming the field.
  for (const auto& [fields, fault] :
       {std::pair<std::string, std::string>{R"("tagret": "b")", "unknown field \"tagret\""},
        {R"("label": "b")", "label \"b\": no such object or not the right kind"},
        {R"("count": "three")", "count is not"}}) {
    // Emptied for each case, so a message left by the previous one cannot satisfy the search
    // below.
    error.clear();
    EXPECT_EQ(Templates::Build(
                  R"({"name": "a", "components": [{"type": "Tabled", )" + fields + "}], " + children + "}",
                  "t", error),
              nullptr)
        << fields;
    // For the label case the object "b" does exist; it is refused because it lacks the Text that
    // the member's type asks for.
    EXPECT_NE(error.find(fault), std::string::npos) << fields << " -> " << error;
  }
}

// A scene part kept in its own file, placed into a bigger one; the scene is built anew at each call.
TEST(SceneFiles, AFilePlacedInAnotherBuildsThereAndItsOwnFieldsAddToIt) {
  auto dir = std::filesystem::temp_directory_path() / ("kv-scenefile-" + std::to_string(::getpid()));
  // A process id can be reused, so anything an earlier run left under the same name is cleared
  // first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "Hero");
  // The unnamed stream closes as the statement ends, so each file is complete before a build reads
  // it.
  auto write = [&](const char* name, const char* text) { std::ofstream(dir / "Hero" / name) << text; };
  write("Part.json",
        R"({"name": "part", "components": [{"type": "Button"}], "children": [{"name": "inner"}]})");
  // The placing entry gives its own name, position and one more component to the root of
  // Hero/Part.
  write("Scene.json", R"({"children": [{"file": "Hero/Part", "name": "GAMEPAGE", "position": [1, 2, 0],
                          "components": [{"type": "EventTrigger"}]}]})");
  // A file that places itself would nest without end, so the build needs a depth limit to return
  // at all.
  write("Loop.json", R"({"children": [{"file": "Hero/Loop"}]})");
  write("Missing.json", R"({"children": [{"file": "Hero/Nowhere"}]})");
  engine::AppOptions options;
  // Design names are looked up under this folder and written without the extension: "Hero/Scene"
  // is Hero/Scene.json here. The App takes the options at construction, so the folder is set
  // first, and the fixture with its default App is not used.
  options.resourcesDir = dir.string();
  engine::App app(options);
  engine::design::RegisterEngineComponents();
  // BuildScene takes no error string, so its refusals are read from the log; the capture has to
  // start before the builds.
  engine::LogCapture log;
  engine::GameObject* scene = Templates::BuildScene("Hero/Scene");
  ASSERT_NE(scene, nullptr);
  EXPECT_FALSE(scene->activeSelf());
  // Found under the placing entry's name, which replaces the "part" written in the placed file.
  engine::Transform* page = scene->transform()->Find("GAMEPAGE");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->localPosition(), engine::Vector3(1, 2, 0));
  // The Button comes from Part.json and the EventTrigger from Scene.json. Both sit on the same
  // object, so the entry's components add to the placed file's and do not replace them.
  EXPECT_NE(page->gameObject()->GetComponent<canvas::Button>(), nullptr);
  EXPECT_NE(page->gameObject()->GetComponent<canvas::EventTrigger>(), nullptr);
  EXPECT_NE(page->Find("inner"), nullptr);
  // The first scene has not been destroyed, so a different pointer means a second tree was built.
  EXPECT_NE(Templates::BuildScene("Hero/Scene"), scene);  // not kept
  EXPECT_EQ(Templates::BuildScene("Hero/Loop"), nullptr);
  EXPECT_TRUE(log.Contains("nested too deep"));
  EXPECT_EQ(Templates::BuildScene("Hero/Missing"), nullptr);
  // The message names the file that was asked for inside Missing.json, not Missing.json itself,
  // which leads the reader to the broken entry.
  EXPECT_TRUE(log.Contains("no design file \"Hero/Nowhere\""));
  std::filesystem::remove_all(dir);
}

}  // namespace
