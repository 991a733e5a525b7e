/*
 * Centres the logo, plays its animation and passes the animation's end on to the page switcher.
 */
#include "hero/pages/LogoPage.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "hero/battle/PageManager.h"

namespace Qz {

void LogoPage::Start() {
  if (!companyLogo) {
    engine::Log::Error("LogoPage: no companyLogo");
    return;
  }
  companyLogo->transform()->SetLocalPosition({0, 0, 0});
  auto* animator = companyLogo->GetComponent<engine::anim::Animator>();
  if (!animator) {
    engine::Log::Error("LogoPage: companyLogo has no animator");
    return;
  }
  // The handler is added before Play so that the end event finds it, and `bound_` keeps a repeated
  // Start from adding it twice.
  if (pageManager && !bound_) {
    bound_ = true;
    engine::Ref<PageManager> pm = pageManager;
    animator->On("OnLogoEnd", [pm] {
      if (pm) pm->LogoAnimationEnded();
    });
  }
  animator->Play("start");
}

engine::Step LogoPage::HideCompanyLogo() {
  co_await engine::WaitSeconds{1};
  if (companyLogo) companyLogo->transform()->SetLocalPosition({1000, 0, 0});
}

}  // namespace Qz
