#include "RenderTestKit.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"

namespace kvtest {

class SpriteTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    auto* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({2, 3, -10});
    camera = go->AddComponent<Camera>();
  }
  SpriteRenderer* Sprite(const char* name, engine::Vector3 at, const char* layer = "Default", int order = 0) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* s = go->AddComponent<SpriteRenderer>();
    s->sprite = name;
    s->sortingLayerName = layer;
    s->sortingOrder = order;
    return s;
  }
  Camera* camera = nullptr;
};

TEST_F(SpriteTest, TheCameraMapsWorldAndScreenBothWays) {
  ASSERT_EQ(Camera::main(), camera);
  // Ten world units from the bottom of the screen to its top: 128 pixels a unit on 720 x 1280.
  engine::Vector3 centre = camera->WorldToScreenPoint({2, 3, 0});
  EXPECT_FLOAT_EQ(centre.x, 360);
  EXPECT_FLOAT_EQ(centre.y, 640);
  engine::Vector3 top = camera->WorldToScreenPoint({2, 8, 0});
  EXPECT_FLOAT_EQ(top.y, 1280);
  engine::Vector3 back = camera->ScreenToWorldPoint({100, 200, 10});
  engine::Vector3 again = camera->WorldToScreenPoint(back);
  EXPECT_NEAR(again.x, 100, 1e-3);
  EXPECT_NEAR(again.y, 200, 1e-3);
  EXPECT_FLOAT_EQ(back.z, 0);  // ten in front of the camera at z -10
  GRoot::inst().SetScreenSize(405, 720);
  EXPECT_EQ(camera->pixelHeight(), 720);
  EXPECT_NEAR(camera->ScreenToWorldPoint({202.5f, 360, 0}).x, 2, 1e-4);
}

TEST_F(SpriteTest, TheMainCameraIsTheDeepestEnabledTaggedOneAndOfEqualDepthsTheEarliestMade) {
  auto make = [](const char* tag, float depth) {
    auto* go = engine::GameObject::Create("camera");
    go->SetTag(tag);
    auto* c = go->AddComponent<Camera>();
    c->depth = depth;
    return c;
  };
  Camera* untagged = make("Untagged", 5);
  Camera* same = make("MainCamera", 0);  // made after the fixture's, at its depth
  EXPECT_EQ(Camera::main(), camera);
  // Switched off and on again, the first camera is the last enabled; it still wins the tie.
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::main(), same);
  camera->SetEnabled(true);
  EXPECT_EQ(Camera::main(), camera);
  Camera* deep = make("MainCamera", 2);
  EXPECT_EQ(Camera::main(), deep);
  deep->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), camera);
  deep->gameObject()->SetActive(true);
  engine::Object::DestroyImmediate(deep->gameObject());
  EXPECT_EQ(Camera::main(), camera);
  EXPECT_NE(Camera::main(), untagged);
}

TEST_F(SpriteTest, SpritesSortByLayerOrderAndDepthAndStayBelowTheUI) {
  SortingLayers::Set({"Default", "Item mask", "UI"});
  auto* masked = Sprite("masked", {2, 3, 0}, "Item mask", 0);
  auto* front = Sprite("front", {2, 3, -0.2f}, "Default", 5);
  auto* back = Sprite("back", {2, 3, 0}, "Default", 5);
  auto* low = Sprite("low", {2, 3, 0}, "Default", -1);
  auto* unknownLayer = Sprite("unknown", {2, 3, 0}, "NoSuchLayer", -2);
  auto* off = Sprite("off", {2, 3, 0});
  off->SetEnabled(false);
  auto* away = Sprite("away", {200, 3, 0});
  camera->vignette = true;
  Window* win = Open("Draw", "Panel");
  // See-through: an opaque backdrop over the whole screen would hide the sprites (not built at all).
  win->contentPane()->GetChild("back")->alpha = 0.5f;
  app.StepFrames(1);
  DrawList list = Build();

  std::vector<const void*> owners;
  for (auto& c : list.commands) owners.push_back(c.owner);
  const std::vector<const void*> sprites{unknownLayer, low, back, front, masked};
  ASSERT_GT(owners.size(), sprites.size() + 1);
  EXPECT_EQ(std::vector<const void*>(owners.begin(), owners.begin() + 5), sprites);
  EXPECT_EQ(list.commands[5].kind, DrawKind::Vignette);  // the camera's effect, below the UI
  EXPECT_TRUE(list.effects.vignette);
  EXPECT_FALSE(list.effects.colorFringe);
  EXPECT_EQ(list.commands[6].owner, win->contentPane()->GetChild("back"));
  EXPECT_EQ(std::count(owners.begin(), owners.end(), off), 0);
  EXPECT_EQ(std::count(owners.begin(), owners.end(), away), 0);
}

TEST_F(SpriteTest, ASpriteStandsWhereTheCameraSeesItAndMirrorsWhenFlipped) {
  auto* s = Sprite("Blocks/red", {2, 3, 0});
  s->size = {2, 1};
  DrawList list = Build();
  ASSERT_EQ(list.commands.size(), 1u);
  const DrawCommand& c = list.commands[0];
  Rect b = c.Bounds();
  EXPECT_FLOAT_EQ(b.x + b.width / 2, 360);
  EXPECT_FLOAT_EQ(b.y + b.height / 2, 640);
  EXPECT_FLOAT_EQ(b.width, 256);
  EXPECT_FLOAT_EQ(b.height, 128);
  EXPECT_TRUE(c.file.empty());
  EXPECT_EQ(c.color, PlaceholderColor("Blocks/red"));
  // The picture's left edge shows on the left, until it is flipped (or turned about the vertical axis).
  auto leftEdgeX = [](const DrawCommand& d) { return d.transform.Apply({d.rect.x, d.rect.y}).x; };
  EXPECT_LT(leftEdgeX(c), 360);
  s->flipX = true;
  EXPECT_GT(leftEdgeX(Build().commands[0]), 360);
  s->flipX = false;
  s->transform()->SetEulerAngles({0, 180, 0});
  EXPECT_GT(leftEdgeX(Build().commands[0]), 360);
}

// Sprites of a masked layer show only inside the mask's window; other layers ignore it, and a mask
// switched off clips nothing.
TEST_F(SpriteTest, AMaskedLayerShowsOnlyInsideItsMask) {
  auto* maskObj = engine::GameObject::Create("mask");
  maskObj->transform()->SetPosition({2, 3, 0});
  auto* mask = maskObj->AddComponent<SpriteMask>();
  mask->size = {2, 2};
  mask->maskedLayer = "Item mask";
  auto* inside = Sprite("inside", {2, 3, 0}, "Item mask");
  auto* above = Sprite("above", {2, 5.5f, 0}, "Item mask");
  auto* plain = Sprite("plain", {2, 5.5f, 0});
  auto find = [](const DrawList& l, const void* owner) -> const DrawCommand* {
    for (const auto& c : l.commands)
      if (c.owner == owner) return &c;
    return nullptr;
  };
  DrawList list = Build();
  const DrawCommand* in = find(list, inside);
  ASSERT_NE(in, nullptr);
  // 2 x 2 units round the camera's point: 256 design units a side round (360, 640).
  EXPECT_FLOAT_EQ(in->clip.x, 232);
  EXPECT_FLOAT_EQ(in->clip.y, 512);
  EXPECT_FLOAT_EQ(in->clip.width, 256);
  EXPECT_FLOAT_EQ(in->clip.height, 256);
  EXPECT_EQ(find(list, above), nullptr);
  const DrawCommand* other = find(list, plain);
  ASSERT_NE(other, nullptr);
  EXPECT_FLOAT_EQ(other->clip.height, list.size.y);
  mask->SetEnabled(false);
  EXPECT_NE(find(Build(), above), nullptr);
}

}  // namespace kvtest
