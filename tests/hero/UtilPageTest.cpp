/*
 * Drives the confirm window helpers on a window put together from tagged children, then the stage
 * figures. The helpers find their targets by tag below the root, so the tags are the contract
 * between a window and the code that fills it. Filling writes texts and font, while showing and
 * hiding move the root instead of switching it off.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/canvas/Text.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "hero/battle/CoinHalo.h"
#include "hero/pages/UtilPage.h"

namespace {

using namespace engine;
using Qz::UtilPage;

// A confirm window: an animator, three tagged labels, an untagged one, the two buttons.
struct ConfirmWindow {
  GameObject* root = GameObject::Create("confirmWindow");
  // Starts with a dash, so a label that was not written can be told from one that was.
  canvas::Text* Label(const std::string& tag) {
    auto* go = GameObject::Create(tag);
    go->transform()->SetParent(root->transform(), false);
    go->SetTag(tag);
    return go->AddComponent<canvas::Text>("-");
  }
  GameObject* Child(const std::string& tag) {
    auto* go = GameObject::Create(tag);
    go->transform()->SetParent(root->transform(), false);
    go->SetTag(tag);
    return go;
  }
};

TEST(HeroUtilPage, AConfirmWindowIsFilledByTagShownAndParked) {
  App app;
  ConfirmWindow cw;
  auto* price = cw.Label("confirmWindowPrice");
  auto* des = cw.Label("confirmWindowDes");
  auto* btn = cw.Label("confirmWindowBtnText");
  auto* other = cw.Label("Untagged");
  // Shares its tag with des but is inactive, so a search by tag alone would write to it.
  auto* hidden = cw.Label("confirmWindowDes");
  hidden->gameObject()->SetActive(false);
  GameObject* ok = cw.Child("confirmWindowBtn");
  GameObject* back = cw.Child("confirmWindowBack");
  auto font = std::make_shared<const canvas::Font>(canvas::Font{"TitleRound"});

  UtilPage::UpdateConfirmWindow(cw.root, "300", "Buy?", "OK", font);
  EXPECT_EQ(price->text(), "300");
  EXPECT_EQ(des->text(), "Buy?");
  EXPECT_EQ(btn->text(), "OK");
  EXPECT_EQ(other->text(), "-");
  EXPECT_EQ(other->font(), font);
  EXPECT_EQ(hidden->text(), "-") << "inactive labels are left alone";
  EXPECT_EQ(UtilPage::GetConfirmWindowConfirmButton(cw.root), ok);
  EXPECT_EQ(UtilPage::GetConfirmWindowBackButton(cw.root), back);
  // The button has no children, so this is a search that finds no match, and it must give null.
  EXPECT_EQ(UtilPage::GetConfirmWindowBackButton(ok), nullptr);

  UtilPage::HideConfirmWindow(cw.root);
  // Hiding parks the window at x 8000 and leaves it active, so its labels are not skipped as
  // inactive by a later fill.
  EXPECT_EQ(cw.root->transform()->localPosition(), Vector3(8000, 0, 0));
  EXPECT_TRUE(cw.root->activeSelf());
  UtilPage::ShowConfirmWindow(cw.root);
  EXPECT_EQ(cw.root->transform()->localPosition(), Vector3(0, 0, 0));
  // With its coin halo: the lights shrink at once and grow back.
  GameObject* haloGo = cw.Child("halo");
  auto* halo = haloGo->AddComponent<Qz::CoinHalo>();
  auto* light = cw.Child("light")->AddComponent<canvas::Image>();
  halo->Lights.emplace_back(light);
  UtilPage::ShowConfirmWindow2(cw.root);
  EXPECT_FLOAT_EQ(light->transform()->localScale().x, 0.001f);
  // About 0.89 s, enough for the light to be back at full size.
  app.StepFrames(40, 1.0 / 45);
  EXPECT_FLOAT_EQ(light->transform()->localScale().x, 1);
}

TEST(HeroUtilPage, StageFiguresAreConstantAndAMissingRowReadsAsNoMode) {
  App app;
  LogCapture log;
  EXPECT_EQ(UtilPage::ComputeStageRestTime(1, 40), -40);
  EXPECT_EQ(UtilPage::ComputeStageLevel(1, 500), 0);
  // No GameConf row has this id; the lookup logs the miss and gives 0.
  EXPECT_EQ(UtilPage::GetGameMode(987654), 0);
  EXPECT_TRUE(log.Contains("Out of Data Index GameConf"));
}

}  // namespace
