// The new-player award: a button on the hub that offers it for ten minutes once the hero tutorial is
// over (and never once hero 2001 is owned), and the page it opens (the scene object tagged
// "NewHandAward", brought into view by the tutorial module and parked by its back button).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Step.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/PauseObject.h"
#include "hero/battle/TopNumsPage.h"
#include "player/PlayerRecords.h"

namespace Qz {

class UtilPage;

class NewHandAwardButton : public engine::Cloneable<NewHandAwardButton, PauseObject> {
 public:
  static constexpr int32_t kAwardHeroID = 2001;
  static constexpr engine::Vector3 kShownAt{-63.8f, 120.6f, 0};
  static constexpr engine::Vector3 kHiddenAt{-5000, 500, 0};

  // Set in the scene.
  engine::Ref<engine::GameObject> awardButton;
  engine::Ref<AudioManager> audioManager;
  engine::Ref<engine::canvas::Text> remainTime;

  int32_t timeTotal = 600;   // seconds of the offer
  bool hasBuy = false;       // hero 2001 was found owned: hidden for good
  bool finishCount = false;  // the countdown ran out: hidden for good

  void Start() override;
  void Update() override;

  void Init();
  void InitButton();
  // Waits (1 s steps of game time) for the tutorial's end, then counts the offer down by the clock's
  // UTC seconds, one label update per second; ends at the first tick at or below 0.
  engine::Step StartCountTime();
  // Where the button goes this frame (and hasBuy set when hero 2001 is owned).
  void Place();

 private:
  // The owned heroes, read again only after the saved list was written (it is looked at every frame).
  void RefreshHeroes();
  bool heroesRead_ = false;
  uint64_t heroesVersion_ = 0;
  bool heroesSaved_ = false;
  std::vector<HeroLocalInfo> heroes_;
};

class NewHandAwardPage : public engine::Cloneable<NewHandAwardPage, PauseObject> {
 public:
  static constexpr const char* kTag = "NewHandAward";
  static constexpr engine::Vector3 kParkedAt{-5000, 0, 0};

  // Set in the scene.
  engine::Ref<engine::GameObject> backButton, adButton, confirmButton, confirmWindow;
  engine::Ref<AudioManager> audioManager;
  engine::Ref<UtilPage> utilPage;
  engine::Ref<TopNumsPage> topNumsPageObject;          // held, not read
  engine::Ref<NewHandAwardButton> newHandAwardButton;  // held, not read

  void Start() override;
  void Init() { InitButton(); }
  void InitButton();
  // The award's confirm window in view with its sound, halo and star (nothing calls it yet).
  void ShowCheckWindow();
};

}  // namespace Qz
