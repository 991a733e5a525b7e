/*
 * Checks how a laid-out root adapts to the screen, and three smaller duties of the same component.
 * MakeRoot adds QzScaleRoot to an object that already has its design size, and the shared figures
 * can be read straight away. The screen size must therefore be set before the root is made, while
 * the root's own rectangle changes on the first frame. The other tests call the notch, diagnostic
 * and zoom methods directly.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "framework/widgets/QzScaleRoot.h"

namespace {

using engine::GameObject;

class QzScaleRootTest : public ::testing::Test {
 protected:
  // The design size goes in before QzScaleRoot is added, because the component works out its scale
  // from it at that moment.
  QzScaleRoot* MakeRoot(float designW, float designH) {
    GameObject* go = GameObject::Create("Root");
    go->AddComponent<engine::canvas::RectTransform>()->sizeDelta = {designW, designH};
    return go->AddComponent<QzScaleRoot>();
  }
  engine::App app;
};

// On 1080 x 2400 the ratios are 1080 / 720 = 1.5 and 2400 / 1280 = 1.875. The smaller becomes the
// scale, and the screen divided by it gives the root's size, 720 x 1600. Xscale and Yscale keep
// both ratios.
TEST_F(QzScaleRootTest, TheRootFitsTheScreenByTheSmallerRatioAndCoversItByTheOther) {
  struct Case {
    const char* what;
    int screenW, screenH;
    float scale, width, height, xscale, yscale;
  } cases[] = {
      {"taller than the design", 1080, 2400, 1.5f, 720, 1600, 1.5f, 1.875f},
      {"wider than the design", 1536, 2048, 1.6f, 960, 1280, 1536 / 720.0f, 1.6f},
      {"the design's own shape", 1440, 2560, 2, 720, 1280, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::canvas::Screen::SetSize(c.screenW, c.screenH);
    QzScaleRoot* root = MakeRoot(720, 1280);
    EXPECT_TRUE(QzScaleRoot::inited());
    EXPECT_FLOAT_EQ(root->scale, c.scale);
    EXPECT_FLOAT_EQ(QzScaleRoot::Width(), c.width);
    EXPECT_FLOAT_EQ(QzScaleRoot::Height(), c.height);
    EXPECT_FLOAT_EQ(QzScaleRoot::Xscale(), c.xscale);
    EXPECT_FLOAT_EQ(QzScaleRoot::Yscale(), c.yscale);
    auto* rect = root->GetComponent<engine::canvas::RectTransform>();
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 720) << "the root keeps its laid-out size until its first frame";
    engine::LogCapture log;
    app.StepFrames(1);
    EXPECT_TRUE(log.Contains("Is NOTCH False"));
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, c.width);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, c.height);
    EXPECT_FLOAT_EQ(rect->transform()->localScale().y, c.scale);
    // A page that changed the root is undone by the next page change.
    rect->sizeDelta = {1, 1};
    rect->transform()->SetLocalScale({3, 3, 3});
    root->RecoverScale();
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, c.height);
    EXPECT_FLOAT_EQ(rect->transform()->localScale().x, c.scale);
    // Removes the root at once, so that the next case starts without it.
    engine::Object::DestroyImmediate(root->gameObject());
  }
}

TEST_F(QzScaleRootTest, TheNotchMovesItsListsAndTheDiagnosticNamesBoxPaths) {
  QzScaleRoot* root = MakeRoot(720, 1280);
  GameObject* top = GameObject::Create("top");
  top->transform()->SetLocalPosition({3, 4, 5});
  GameObject* bottom = GameObject::Create("bottom");
  bottom->transform()->SetLocalPosition({1, 2, 7});
  root->notchTopMove = {top};
  root->notchBottomMove = {bottom};
  root->AdjustNotch();
  // The top list moves up by 20 and the bottom list down by 20; x is kept and z becomes 0.
  EXPECT_EQ(top->transform()->localPosition(), (engine::Vector3{3, 24, 0}));
  EXPECT_EQ(bottom->transform()->localPosition(), (engine::Vector3{1, -18, 0}));

  GameObject* mid = GameObject::Create("Mid");
  mid->transform()->SetParent(root->transform());
  GameObject* box = GameObject::Create("Box");
  box->transform()->SetParent(mid->transform());
  box->AddComponent<engine::physics::Body>()->SetBox({1, 1});
  // An inactive box must still be listed.
  box->SetActive(false);
  engine::LogCapture log;
  root->GetUIObjHave();
  // The path is written from the box upward and ends with the root.
  EXPECT_TRUE(log.Contains("Root---->Box/Mid/Root/"));
}

TEST_F(QzScaleRootTest, TheZoomRoutineGivesUpAfterItsStepCap) {
  QzScaleRoot* root = MakeRoot(720, 1280);
  root->mainCamera = GameObject::Create("cam")->AddComponent<engine::render::Camera>();
  root->mainCanvas = GameObject::Create("canvas")->AddComponent<engine::canvas::Canvas>();
  engine::LogCapture log;
  root->StartCoroutine(root->ComputeCameraScale());
  // No frame has run yet, so this size is set by the part of the routine that runs inside
  // StartCoroutine.
  EXPECT_FLOAT_EQ(root->mainCamera->orthographicSize, 600);
  // The canvas here does not follow the camera, so the routine can only run out of steps.
  app.StepFrames(QzScaleRoot::kMaxZoomSteps + 10, 0.02);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "did not reach its scale"));
}

}  // namespace
