// The battle scene's end-of-run looks: the bonus art of the bonus phase, the death zoom of a quit on
// the battle view (the view grows, the page follows the hero; both back at the page change), and the
// end texts.
#include "engine/anim/Animator.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/storage/Tools.h"
#include "hero/battle/GamePageScene.h"

namespace Qz {

using engine::GameObject;
using engine::Transform;

void GamePageScene::ShowEnd() {
  const bool bonus = core_->bonusShown;
  if (Transform* art = Part("bonusGo")) art->gameObject()->SetActive(bonus);
  if (Transform* monkey = Part("bonusMonkeyGo")) monkey->gameObject()->SetActive(bonus && core_->bonusMonkeyShown);
  if (core_->bonusEndPlays != bonusEndPlaysShown_) {
    bonusEndPlaysShown_ = core_->bonusEndPlays;
    if (auto* anim = AnimatorOf(Part("bonusGo"))) anim->Play("bonus_end");
  }
  if (core_->dieZoomSteps == zoomStepsShown_) return;
  Transform* root = Part("scaleRoot");
  if (zoomStepsShown_ == 0 && root) zoomRestScale_ = root->localScale();  // the scale before the zoom
  zoomStepsShown_ = core_->dieZoomSteps;
  if (root) root->SetLocalScale(zoomRestScale_ * core_->dieZoomScale);
  // A new run's set-up puts the steps back to 0: the page's place is the switcher's then.
  if (zoomStepsShown_ > 0) transform()->SetLocalPosition({core_->pageX, core_->pageY, 0});
}

void GamePageScene::RestoreZoom() {
  if (zoomStepsShown_ > 0)
    if (Transform* root = Part("scaleRoot")) root->SetLocalScale(zoomRestScale_);
  transform()->SetLocalPosition({0, 0, 0});
}

engine::canvas::Text* GamePageScene::generateEndTextObj(const std::string* s) {
  Transform* templ = Part("endTextTemplate");
  Transform* parent = Part("allUI");
  if (!templ || !parent) {
    engine::Log::Error("GamePage: no end text template or no allUI; no end text");
    return nullptr;
  }
  GameObject* copy = Tools::AddGameObject(parent->gameObject(), templ->gameObject());
  if (!copy) return nullptr;
  copy->SetLayer(templ->gameObject()->layer());
  auto* text = copy->GetComponent<engine::canvas::Text>();
  if (text) text->SetText(s ? *s : std::string());
  return text;
}

}  // namespace Qz
