/*
 * Checks the halo's steady turn and its grow-in by stepping an App by hand and reading the images'
 * transforms. MakeHalo fills the component's two image lists and keeps the same pointers in Halo,
 * so a test drives the component and looks at the images directly. Each test makes its App before
 * the objects. The turn goes by frame count and the grow-in by elapsed time.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "hero/battle/CoinHalo.h"

namespace {

using engine::GameObject;

struct Halo {
  Qz::CoinHalo* halo;
  std::vector<engine::canvas::Image*> lights, lights2;
};

Halo MakeHalo(int n) {
  Halo h;
  h.halo = GameObject::Create("halo")->AddComponent<Qz::CoinHalo>();
  for (int i = 0; i < n; ++i) {
    auto* a = GameObject::Create("l")->AddComponent<engine::canvas::Image>();
    auto* b = GameObject::Create("l2")->AddComponent<engine::canvas::Image>();
    h.halo->Lights.push_back(a);
    h.halo->Lights2.push_back(b);
    h.lights.push_back(a);
    h.lights2.push_back(b);
  }
  return h;
}

float Angle(engine::canvas::Image* image) {
  return image->transform()->localEulerAngles().z;
}

TEST(CoinHaloTest, TheLightsTurnByDegreesPerFrameUnlessPaused) {
  engine::App app;
  Halo h = MakeHalo(2);
  app.StepFrames(3, 1.0 / 60);
  // The angle is tick times 2 for Lights and times 8 for Lights2, plus 45 per index: at tick 3 the
  // second pair stands at 6 + 45 = 51 and 24 + 45 = 69.
  EXPECT_FLOAT_EQ(h.halo->tick, 3);
  EXPECT_FLOAT_EQ(Angle(h.lights[0]), 6);
  EXPECT_FLOAT_EQ(Angle(h.lights[1]), 51);
  EXPECT_FLOAT_EQ(Angle(h.lights2[0]), 24);
  EXPECT_FLOAT_EQ(Angle(h.lights2[1]), 69);
  app.StepFrames(3, 1.0 / 10);  // per frame, whatever the frame's length
  EXPECT_FLOAT_EQ(Angle(h.lights[0]), 12);
  h.halo->OnPauseGame();
  app.StepFrames(5, 1.0 / 60);
  EXPECT_FLOAT_EQ(h.halo->tick, 6);
  h.halo->OnResumeGame();
  app.StepFrames(180, 1.0 / 60);  // 2 x 186 wraps at 360
  EXPECT_FLOAT_EQ(Angle(h.lights[0]), 12);
}

TEST(CoinHaloTest, TheGrowInGoesFromNothingToFullSizeInTenSteps) {
  engine::App app;
  Halo h = MakeHalo(1);
  h.halo->OnPauseGame();  // the turn is not what is looked at here
  h.halo->DelayShowUp();
  auto scale = [&] { return h.lights2[0]->transform()->localScale().x; };
  EXPECT_FLOAT_EQ(scale(), 0.001f);
  std::vector<float> seen;
  for (int i = 0; i < 20; ++i) {
    app.StepFrames(1, 0.02);
    seen.push_back(scale());
  }
  // seen[i] is the scale after (i + 1) x 0.02 s, so seen[4] is at 0.1 s and seen[13], nine steps
  // on, is full size.
  EXPECT_FLOAT_EQ(seen[3], 0.001f);  // 0.1 s first
  EXPECT_FLOAT_EQ(seen[4], 0.1f);
  EXPECT_FLOAT_EQ(seen[5], 0.2f);
  EXPECT_FLOAT_EQ(seen[13], 1.0f);
  EXPECT_FLOAT_EQ(seen.back(), 1.0f);
  EXPECT_FLOAT_EQ(h.lights[0]->transform()->localScale().z, 0);
  // A second grow-in while one runs overlaps it: both set the scale.
  h.halo->DelayShowUp();
  app.StepFrames(7, 0.02);
  h.halo->DelayShowUp();
  EXPECT_FLOAT_EQ(scale(), 0.001f);
  app.StepFrames(30, 0.02);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
}

}  // namespace
