// The maker's logo shown when the hero mode starts: the logo at the page's centre plays its "start"
// state, whose end (the scene's animator event "OnLogoEnd") starts the switcher's logo sequence.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Step.h"
#include "hero/battle/PauseObject.h"

namespace Qz {

class PageManager;

class LogoPage : public engine::Cloneable<LogoPage, PauseObject> {
 public:
  // Set in the scene; the two language logos are not used.
  engine::Ref<engine::GameObject> companyLogo, chineseLogo, englishLogo;
  // Whose OnLogoEnd the end of "start" runs (none: the logo only plays).
  engine::Ref<PageManager> pageManager;

  // Once, as the pages stay switched on: the logo to (0, 0, 0) playing "start"; its end bound to the
  // switcher's OnLogoEnd.
  void Start() override;
  // Waits 1 s, then the logo to (1000, 0, 0). Nothing starts it.
  engine::Step HideCompanyLogo();

 private:
  bool bound_ = false;
};

}  // namespace Qz
