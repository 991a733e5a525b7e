/*
 * Serves the pages with confirm windows, a four-image number, a star effect and the figures of a
 * chapter. UpdateConfirmWindow fills a window, Show moves it in, HideConfirmWindow moves it out,
 * and its two buttons are found by tag. These window helpers and the figure functions are static
 * and keep no state, while GenerateNums and UpdateTopNumbers use the digit lists and the top bar
 * set on the object. WireBattle hands three of the figure functions to a battle.
 */
#include "hero/pages/UtilPage.h"

#include "config/GameConf.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/pool/ScenePools.h"
#include "hero/battle/CoinHalo.h"
#include "hero/battle/SelfDestroy.h"
#include "hero/pages/Util.h"

namespace Qz {
namespace {

// Depth first, with the root itself tested before its children: a whole subtree is searched before
// the next sibling, so with duplicate tags the hierarchy order decides which object wins.
engine::GameObject* FirstTagged(engine::GameObject* root, const char* tag) {
  if (!root) return nullptr;
  if (root->CompareTag(tag)) return root;
  for (engine::Transform* child : root->transform()->children())
    if (auto* found = FirstTagged(child->gameObject(), tag)) return found;
  return nullptr;
}

void Show(engine::GameObject* cw, const char* state) {
  if (!cw) return;
  // Undoes the parking by HideConfirmWindow, which moves the window without switching it off.
  cw->transform()->SetLocalPosition({0, 0, 0});
  if (auto* animator = cw->GetComponentInChildren<engine::anim::Animator>()) animator->Play(state);
  // Every confirm window of the scene holds a coin halo; one without is shown all the same.
  if (auto* halo = cw->GetComponentInChildren<CoinHalo>()) halo->DelayShowUp();
}

}  // namespace

void UtilPage::UpdateConfirmWindow(engine::GameObject* cw, const std::string& price, const std::string& des,
                                   const std::string& btnStr, const engine::canvas::FontRef& font) {
  if (!cw) return;
  for (auto* label : cw->GetComponentsInChildren<engine::canvas::Text>()) {
    if (label->CompareTag(Util::CONFIRMWINDOWPRICETAG)) label->SetText(price);
    if (label->CompareTag(Util::CONFIRMWINDOWDESTAG)) label->SetText(des);
    if (label->CompareTag(Util::CONFIRMWINDOWBTNTEXTTAG)) label->SetText(btnStr);
    // Outside the tag tests on purpose: labels with none of the three tags keep their text but
    // still change font.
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
  // Moved rather than deactivated, so its labels stay active and UpdateConfirmWindow can fill them
  // while the window is out of view.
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

void UtilPage::GenerateNums(NumType type, const std::vector<engine::Ref<engine::canvas::Image>>& images,
                            int num) {
  const auto& source = type == NumType::DIAMOND ? DiamondNums : type == NumType::FRAG ? FragNums : CoinNums;
  // Everything is checked before the first image is touched, so a failure leaves the old number
  // whole. All ten digits are required, even those this number does not use, and an empty
  // reference among the first four images counts as a missing image.
  bool complete = source.size() >= 10;
  for (size_t d = 0; complete && d < 10; ++d) complete = source[d] && source[d]->sprite;
  bool four = images.size() >= 4;
  for (size_t i = 0; four && i < 4; ++i) four = static_cast<bool>(images[i]);
  if (!complete || !four) {
    engine::Log::Error("GenerateNums: ",
                       complete ? "fewer than four images" : "the digit style lacks digits");
    return;
  }
  auto show = [&](int p, int d) {
    images[static_cast<size_t>(p)]->sprite = source[static_cast<size_t>(d)]->sprite;
    images[static_cast<size_t>(p)]->SetNativeSize();
  };
  // Image p goes left of image p + 1: 6 units for most digits, 5 for a 1, and one more when the
  // digit to its right is a 1.
  auto place = [&](int p, int d, bool rightIsOne) {
    // Reads the position of the right neighbour, so images must be placed from right to left.
    // Image 3 is never moved and anchors the row.
    engine::Vector3 right = images[static_cast<size_t>(p + 1)]->transform()->localPosition();
    float x = right.x - (d == 1 ? 5.0f : 6.0f) + (rightIsOne ? 1.0f : 0.0f);
    auto* t = images[static_cast<size_t>(p)]->transform();
    t->SetLocalPosition({x, right.y, t->localPosition().z});
  };
  // Resets all four images to 0 first; the loop below then overwrites only the digits the number
  // has, and the rest stay as padding.
  for (int p = 0; p < 4; ++p) show(p, 0);
  // 12345 becomes 2345. 10000 passes unchanged, but the loop stops after four digits, so it shows
  // 0000. Zero and negative numbers skip the loop and show 0000 too.
  int value = num <= 10000 ? num : num % 10000;
  int p = 3;
  bool lastIsOne = false;
  if (value > 0) {
    // Takes digits from the right. For 215 the 5 stays in image 3, the 1 goes 5 units left of it,
    // and the 2 goes 6 - 1 = 5 units left of the 1. The loop ends at p = 1 and the padding zero
    // goes 6 units further left.
    for (;;) {
      int d = value % 10;
      show(p, d);
      if (p < 3) place(p, d, lastIsOne);
      lastIsOne = d == 1;
      if (p == 0 || value < 10) break;
      value /= 10;
      --p;
    }
  }
  // The padding zeros left of the last digit placed (all three when nothing was).
  for (int q = (value > 0 ? p : 3) - 1; q >= 0; --q) {
    place(q, 0, lastIsOne);
    // Only the first padding zero can stand beside a 1; the next ones have a zero to their right.
    lastIsOne = false;
  }
}

void UtilPage::ShowStarEffect(engine::GameObject*) {
  engine::GameObject* star = engine::pool::ScenePools::SpawnFrom("WholeObjPool", "starParticle");
  if (!star) return;  // logged by the pools
  star->transform()->SetPosition({0, 0, 0});
  // The name must be that of the pool the star was spawned from, since it is returned there.
  if (auto* effect = star->GetComponent<SelfDestroy>()) effect->StartDespawn("WholeObjPool");
}

int UtilPage::GetGameMode(int n) {
  auto row = GameConf::GetData(1000 + n);
  // A missing row is logged by the table; the mode then reads as none (0).
  return row ? row->gameMode : 0;
}

// The row's content is not used; the lookup is there so that a missing row gets logged.
int UtilPage::GetGameTotalScoreSetting(int n) {
  (void)GameConf::GetData(1000 + n);
  return 0;
}

// The level is 0 for every score. Only a positive score looks the row up, so a score of 0 logs
// nothing.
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

void UtilPage::WireBattle(GamePage& battle) {
  // These are static functions, so the battle depends on no UtilPage object staying alive.
  battle.stageLevelOf = &UtilPage::ComputeStageLevel;
  battle.stageProgressOf = &UtilPage::ComputeStageProgress;
  battle.totalScoreSettingOf = &UtilPage::GetGameTotalScoreSetting;
}

}  // namespace Qz
