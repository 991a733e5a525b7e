#include "hero/pages/UtilPage.h"

#include "config/GameConf.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "hero/pages/Util.h"

namespace Qz {
namespace {

engine::GameObject* FirstTagged(engine::GameObject* root, const char* tag) {
  if (!root) return nullptr;
  if (root->CompareTag(tag)) return root;
  for (engine::Transform* child : root->transform()->children())
    if (auto* found = FirstTagged(child->gameObject(), tag)) return found;
  return nullptr;
}

void Show(engine::GameObject* cw, const char* state) {
  if (!cw) return;
  cw->transform()->SetLocalPosition({0, 0, 0});
  if (auto* animator = cw->GetComponentInChildren<engine::anim::Animator>()) animator->Play(state);
}

}  // namespace

void UtilPage::UpdateConfirmWindow(engine::GameObject* cw, const std::string& price, const std::string& des,
                                   const std::string& btnStr, const engine::canvas::FontRef& font) {
  if (!cw) return;
  for (auto* label : cw->GetComponentsInChildren<engine::canvas::Text>()) {
    if (label->CompareTag(Util::CONFIRMWINDOWPRICETAG)) label->SetText(price);
    if (label->CompareTag(Util::CONFIRMWINDOWDESTAG)) label->SetText(des);
    if (label->CompareTag(Util::CONFIRMWINDOWBTNTEXTTAG)) label->SetText(btnStr);
    label->SetFont(font);
  }
}

void UtilPage::ShowConfirmWindow(engine::GameObject* cw) {
  Show(cw, "start");
}

void UtilPage::ShowConfirmWindow2(engine::GameObject* cw) {
  Show(cw, "start2");
}

void UtilPage::HideConfirmWindow(engine::GameObject* cw) {
  if (cw) cw->transform()->SetLocalPosition({8000, 0, 0});
}

engine::GameObject* UtilPage::GetConfirmWindowConfirmButton(engine::GameObject* cw) {
  return FirstTagged(cw, Util::CONFIRMWINDOWBTNTAG);
}

engine::GameObject* UtilPage::GetConfirmWindowBackButton(engine::GameObject* cw) {
  return FirstTagged(cw, Util::CONFIRMWINDOWBACKTAG);
}

void UtilPage::UpdateTopNumbers(PageType type) {
  if (topNumsPageObject) topNumsPageObject->Init(static_cast<int>(type));
}

int UtilPage::GetGameMode(int n) {
  auto row = GameConf::GetData(1000 + n);
  // A missing row is logged by the table; the mode then reads as none (0).
  return row ? row->gameMode : 0;
}

int UtilPage::ComputeStageLevel(int n, int score) {
  if (score > 0) (void)GameConf::GetData(1000 + n);
  return 0;
}

float UtilPage::ComputeStageProgress(int n, int score) {
  if (score > 0) (void)GameConf::GetData(1000 + n);
  return 0;
}

float UtilPage::ComputeTotalProgress(int n, int score) {
  if (score > 0) (void)GameConf::GetData(1000 + n);
  return 0;
}

}  // namespace Qz
