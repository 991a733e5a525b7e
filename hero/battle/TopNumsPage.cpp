/*
 * Places the three menu counters, starts their entrance animation and writes the player's current
 * counts into them. Init does the whole set-up, while Update only puts the counters back on the
 * fixed row and reads the counts again. References left unset are skipped, so a page may lack some
 * of the counters.
 */
#include "hero/battle/TopNumsPage.h"

#include <string>

#include "engine/ui/GRoot.h"
#include "player/PlayerInfo.h"

namespace Qz {
namespace {

void Place(const engine::Ref<engine::GameObject>& obj, float x, float y) {
  if (obj) obj->transform()->SetLocalPosition({x, y, 0});
}

}  // namespace

float TopNumsPage::TopRowY() {
  auto& root = engine::ui::GRoot::inst();
  float w = root.screenWidth(), h = root.screenHeight();
  // A window of no size (minimised) would divide by zero; the root reports such a side as 1 pixel.
  // The counters then keep their row.
  if (w <= 1 || h <= 1) return kRowY;
  // Scales the screen to a width of 720 units and takes half its height, less 100. A 1080 x 2340
  // screen gives 0.5 * 2340 * 720 / 1080 = 780, so the row is at 680.
  return 0.5f * h * 720 / w - 100;
}

void TopNumsPage::Init(int) {
  InitAnimator();
  Place(fragment, -250, TopRowY());
  Place(diamond, -100, kRowY);
  Place(coin, 50, kRowY);
  // Needs InitAnimator first, since it plays through the references found there.
  StartAni();
  InitInfo();
  InitButton();
}

void TopNumsPage::Update(int) {
  Place(fragment, -250, kRowY);
  Place(diamond, -100, kRowY);
  Place(coin, 50, kRowY);
  InitInfo();
}

void TopNumsPage::InitAnimator() {
  auto of = [](const engine::Ref<engine::GameObject>& o) -> engine::anim::Animator* {
    return o ? o->GetComponent<engine::anim::Animator>() : nullptr;
  };
  animFragment = of(fragment);
  animDiamond = of(diamond);
  animCoin = of(coin);
}

void TopNumsPage::StartAni() {
  for (auto* a : {animFragment.get(), animDiamond.get(), animCoin.get()}) {
    if (!a) continue;
    a->speed = 2;
    a->Play("PM_toptapbuttionbase_start");
  }
}

void TopNumsPage::InitInfo() {
  if (JuiceNum) JuiceNum->SetText(std::to_string(PlayerInfo::GetFragmentNum()));
  if (DiamondNum) DiamondNum->SetText(std::to_string(PlayerInfo::GetDiamondNum()));
  if (CoinNum) CoinNum->SetText(std::to_string(PlayerInfo::GetCoinNum()));
}

void TopNumsPage::InitButton() {
  auto of = [](const engine::Ref<engine::GameObject>& o) -> engine::canvas::Button* {
    return o ? o->GetComponent<engine::canvas::Button>() : nullptr;
  };
  btnFragment = of(fragment);
  btnDiamond = of(diamond);
  btnCoin = of(coin);
}

}  // namespace Qz
