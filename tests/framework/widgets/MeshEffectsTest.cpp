/*
 * Checks components that change or produce canvas meshes, mostly by reading the vertices or
 * material values they leave behind. Text spacing is measured as the difference between two labels
 * that are alike except for the TextSpacing component. Particle tests go through MakeParticles,
 * then emit, simulate, mark the graphic dirty and read its mesh, in that order. The focus window
 * and the hit threshold need frames from the App, because their work happens as frames run.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/widgets/MeshEffects.h"

namespace {

using engine::GameObject;
using engine::canvas::TextAnchor;

// Googletest builds a new fixture for each test, so each one starts with its own App.
class MeshEffectsTest : public ::testing::Test {
 protected:
  engine::App app;
};

// Builds one label, with or without TextSpacing. Everything else is equal, so any difference
// between two such labels comes from the spacing.
engine::canvas::Text* MakeText(const std::string& text, TextAnchor anchor, bool spaced, float spacing = 10) {
  GameObject* go = GameObject::Create("text");
  go->AddComponent<engine::canvas::RectTransform>()->sizeDelta = {400, 100};
  auto* label = go->AddComponent<engine::canvas::Text>(text);
  label->SetAlignment(anchor);
  label->SetFontSize(10);
  if (spaced) go->AddComponent<TextSpacing>()->Spacing = spacing;
  return label;
}

// With spacing 10, the character at place i in a line of n moves by 10 * i when left aligned, 10 *
// (i - (n - 1)) when right aligned and 10 * (i - (n - 1) / 2) when centred. For "abc" centred that
// gives -10, 0 and 10. The vertical part of the anchor has no influence.
TEST_F(MeshEffectsTest, TextSpacingMovesEachCharacterByItsPlaceInItsLine) {
  struct Case {
    const char* text;
    TextAnchor anchor;
    std::vector<float> shifts;  // per quad, line breaks included
  } cases[] = {
      {"abc", TextAnchor::MiddleCenter, {-10, 0, 10}},
      {"ab", TextAnchor::UpperCenter, {-5, 5}},
      {"abc", TextAnchor::LowerRight, {-20, -10, 0}},
      {"abc", TextAnchor::UpperRight, {-20, -10, 0}},
      {"abc", TextAnchor::MiddleLeft, {0, 10, 20}},
      // Two lines: the first's line break takes the place after its last character.
      {"ab\ncde", TextAnchor::MiddleCenter, {-5, 5, 15, -10, 0, 10}},
      // An empty line still takes the six vertices of its line break.
      {"a\n\nb", TextAnchor::UpperLeft, {0, 10, 0, 0}},
      {"猴子", TextAnchor::UpperLeft, {0, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto* plain = MakeText(c.text, c.anchor, false);
    auto* spaced = MakeText(c.text, c.anchor, true);
    const auto& a = plain->mesh().vertices();
    const auto& b = spaced->mesh().vertices();
    ASSERT_EQ(a.size(), b.size());
    // A quad has four vertices, and line breaks have quads too; without them the shifts table
    // would not line up with the mesh.
    ASSERT_EQ(a.size(), c.shifts.size() * 4);
    for (size_t q = 0; q < c.shifts.size(); ++q) {
      for (size_t v = 0; v < 4; ++v) {
        EXPECT_FLOAT_EQ(b[4 * q + v].position.x - a[4 * q + v].position.x, c.shifts[q])
            << "quad " << q << " vertex " << v;
        EXPECT_FLOAT_EQ(b[4 * q + v].position.y, a[4 * q + v].position.y);
      }
    }
  }
}

TEST_F(MeshEffectsTest, TextSpacingNeedsAText) {
  GameObject* go = GameObject::Create("image");
  auto* image = go->AddComponent<engine::canvas::Image>();
  go->AddComponent<TextSpacing>();
  // Capturing starts after the component was added, so the error has to come from building the
  // mesh.
  engine::LogCapture log;
  image->mesh();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Missing Text component"));
}

struct Scene {
  GameObject* go;
  engine::canvas::ParticleSystem* system;
  CatBackParticleSystem* graphic;
};

// Sets plain defaults first and then lets setUp override them. Emission is off so that a test
// emits by hand, a lifetime of 1 makes simulated seconds equal to the fraction of life passed, and
// speed 0 keeps particles at their origin.
Scene MakeParticles(std::function<void(engine::canvas::ParticleSystem&)> setUp,
                    std::function<void(CatBackParticleSystem&)> pictures = nullptr) {
  GameObject* go = GameObject::Create("particles");
  auto* system = go->AddComponent<engine::canvas::ParticleSystem>();
  system->emission.enabled = false;
  system->main.startLifetime = 1;
  system->main.startSpeed = 0;
  system->main.startSize = 8;
  setUp(*system);
  // The graphic is set up when added, as the scene builds it: the images come with it.
  auto* graphic = go->AddComponent<CatBackParticleSystem>();
  if (pictures) {
    pictures(*graphic);
    // The pictures were assigned after the component was added, so it has to be set up with them
    // now.
    graphic->Initialize();
  }
  return {go, system, graphic};
}

// The frame is the whole part of age times cycles times the frames in play, and row 0 lies at v =
// 0. For the whole 4 x 2 sheet, 0.3 * 8 = 2.4 gives frame 2: column 2, u from 0.5 to 0.75. Two
// cycles give 0.6 * 8 = 4.8, so frame 4, the first of the second row. In single row mode 0.3 * 4 =
// 1.2 gives column 1; with row 2 that is frame 9, which wraps at 8 to frame 1.
TEST_F(MeshEffectsTest, ParticlesTakeTheirTileOfTheSheet) {
  using engine::canvas::SheetAnimation;
  struct Case {
    const char* what;
    int tilesX, tilesY;
    SheetAnimation animation;
    int row;
    float cycles;
    float age;  // of a lifetime of 1
    float left, bottom, right, top;
  } cases[] = {
      {"whole sheet", 4, 2, SheetAnimation::WholeSheet, 0, 1, 0.3f, 0.5f, 0, 0.75f, 0.5f},
      {"single row", 4, 2, SheetAnimation::SingleRow, 1, 1, 0.3f, 0.25f, 0.5f, 0.5f, 1},
      {"two cycles", 4, 2, SheetAnimation::WholeSheet, 0, 2, 0.3f, 0, 0.5f, 0.25f, 1},
      {"the row wraps at the frame count", 4, 2, SheetAnimation::SingleRow, 2, 1, 0.3f, 0.25f, 0, 0.5f, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s = MakeParticles([&](engine::canvas::ParticleSystem& p) {
      p.textureSheetAnimation = {true, c.tilesX, c.tilesY, c.animation, c.row, c.cycles};
    });
    s.system->Emit(1);
    s.system->Simulate(c.age);
    // Marks the mesh for rebuilding after the simulation, so that the vertices read next show the
    // particle's new age.
    s.graphic->SetAllDirty();
    const auto& v = s.graphic->mesh().vertices();
    ASSERT_EQ(v.size(), 4u);
    // Corners run from bottom left to top left to top right, so vertices 0 and 2 span the tile and
    // vertex 1 confirms the direction.
    EXPECT_NEAR(v[0].uv0.x, c.left, 1e-5);
    EXPECT_NEAR(v[0].uv0.y, c.bottom, 1e-5);
    EXPECT_NEAR(v[2].uv0.x, c.right, 1e-5);
    EXPECT_NEAR(v[2].uv0.y, c.top, 1e-5);
    EXPECT_NEAR(v[1].uv0.x, c.left, 1e-5);
    EXPECT_NEAR(v[1].uv0.y, c.top, 1e-5);
  }
}

// While the rotation is 0 the quad has the texture's size in whole halves, 16 by 10 for a 33 x 21
// picture, and the particle's size of 12 is ignored. Once turned, the quad is a square of the
// particle's own size.
TEST_F(MeshEffectsTest, AnUnturnedParticleTakesThePicturesSizeAndATurnedOneItsOwn) {
  auto texture = std::make_shared<engine::image::Texture>(33, 21);
  Scene s = MakeParticles(
      [](engine::canvas::ParticleSystem& p) { p.sizeOverLifetime = [](float age) { return 1 + age; }; },
      [&](CatBackParticleSystem& g) { g.particleTexture = texture; });
  s.system->Emit(1);
  s.system->Simulate(0.5f);  // size 8 x 1.5 = 12
  s.graphic->SetAllDirty();
  auto v = s.graphic->mesh().vertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[0].position.x, -16);  // 33 / 2, the remainder dropped
  EXPECT_FLOAT_EQ(v[0].position.y, -10);
  EXPECT_FLOAT_EQ(v[2].position.x, 16);
  EXPECT_FLOAT_EQ(v[2].position.y, 10);

  s.system->rotationSpeed = 180;  // half a second more: 90 degrees
  s.system->Simulate(0.25f);      // size 8 x 1.75 = 14, turned 45 degrees
  s.graphic->SetAllDirty();
  v = s.graphic->mesh().vertices();
  float half = 14 / 2.0f;
  float d = half * std::sqrt(2.0f);
  // The distance from the centre does not depend on the angle, so this checks size alone: 7 *
  // sqrt(2) is about 9.9, whereas the picture's corners would be about 18.9 away.
  EXPECT_NEAR(std::hypot(v[0].position.x, v[0].position.y), d, 1e-4);
  EXPECT_NEAR(std::hypot(v[2].position.x, v[2].position.y), d, 1e-4);
}

TEST_F(MeshEffectsTest, ParticlesRunOnUnscaledTimeAndNeedTheirSystem) {
  Scene s = MakeParticles([](engine::canvas::ParticleSystem& p) {
    p.emission.enabled = true;
    p.emission.rateOverTime = 60;
  });
  engine::Time::SetTimeScale(0);
  // Half a second at 60 particles a second gives about 30, and none has reached its lifetime of 1
  // yet. The bound of 20 leaves room for rounding at the start.
  app.StepFrames(30, 1.0 / 60);
  EXPECT_GT(s.system->particleCount(), 20) << "the game's time is stopped, the particles' is not";
  EXPECT_EQ(s.graphic->mesh().vertices().size(), static_cast<size_t>(s.system->particleCount()) * 4);
  engine::Time::SetTimeScale(1);

  // Without a ParticleSystem on the same object the graphic switches itself off.
  auto* lonely = GameObject::Create("lonely")->AddComponent<CatBackParticleSystem>();
  EXPECT_FALSE(lonely->enabled());
}

// The helper writes the target's centre and two half sizes into the cover's material. The half
// sizes start large and shrink to the target's own, 50 and 25 for a 100 x 50 image.
TEST_F(MeshEffectsTest, TheFocusWindowStartsOverTheCanvasAndClosesInOnTheTarget) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<engine::canvas::RectTransform>()->sizeDelta = {720, 1280};
  GameObject* targetObject = GameObject::Create("target");
  targetObject->AddComponent<engine::canvas::RectTransform>()->sizeDelta = {100, 50};
  targetObject->transform()->SetPosition({100, 200, 0});
  auto* target = targetObject->AddComponent<engine::canvas::Image>();
  auto* cover = GameObject::Create("cover")->AddComponent<engine::canvas::Image>();
  cover->material = std::make_shared<engine::canvas::Material>(
      "focus", std::vector<std::string>{"_Center", "_SliderX", "_SliderY"});
  auto* helper = GameObject::Create("helper")->AddComponent<UIFocusHelper>();
  helper->target = target;
  helper->_coverImage = cover;
  app.StepFrames(1, 1.0 / 60);
  auto& m = *cover->material;
  EXPECT_EQ(m.GetVector("_Center"), (engine::canvas::Vector4{100, 200, 0, 0}));
  EXPECT_FLOAT_EQ(helper->offsetX, 50);
  EXPECT_FLOAT_EQ(helper->offsetY, 25);
  // Wide enough for the whole canvas: the farthest corner from the centre, by corner parity.
  EXPECT_NEAR(std::max(helper->currentX, helper->currentY), std::hypot(460.0f, 840.0f), 30);
  float before = m.GetFloat("_SliderX");
  EXPECT_GT(before, 700);
  app.StepFrames(300, 1.0 / 60);
  EXPECT_NEAR(m.GetFloat("_SliderX"), 50, 0.5);
  EXPECT_NEAR(m.GetFloat("_SliderY"), 25, 0.5);
  int writes = m.writes();
  app.StepFrames(120, 1.0 / 60);
  // Writing in each of the 120 frames would add over a hundred writes.
  EXPECT_LE(m.writes() - writes, 2) << "a settled window is not written again";
}

TEST_F(MeshEffectsTest, AlphaAllowSetsTheImagesHitThreshold) {
  GameObject* go = GameObject::Create("img");
  auto* image = go->AddComponent<engine::canvas::Image>();
  go->AddComponent<AlphaAllow>();
  // Adding the component changes nothing yet; the threshold is set when the first frame runs.
  EXPECT_EQ(image->alphaHitTestMinimumThreshold, 0);
  app.StepFrames(1);
  EXPECT_FLOAT_EQ(image->alphaHitTestMinimumThreshold, 0.8f);
}

}  // namespace
