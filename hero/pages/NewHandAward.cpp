/*
 * Offers the new-player award through a button that decides its own place every frame. A coroutine
 * started with the button waits for the tutorial's end, runs the countdown and sets `finishCount`;
 * Place reads that flag together with the tutorial state and the saved heroes. A tap asks the
 * tutorial module to show the award page. The page and its confirm window stay active and leave
 * the view by being moved to a parking place.
 */
#include "hero/pages/NewHandAward.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "framework/kernel/RootModule.h"
#include "framework/net/NetworkManager.h"
#include "framework/storage/StorageModule.h"
#include "hero/battle/CoinHalo.h"
#include "hero/pages/Util.h"
#include "hero/pages/UtilPage.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"

namespace Qz {
namespace {

// Null while there is no root module; the callers then take the tutorial as unfinished or do
// nothing.
InstructModule* Tutorial() {
  RootModule* root = RootModule::Instance();
  return root ? root->GetModule<InstructModule>() : nullptr;
}

// Falls back to the shared audio manager when none was set in the scene, and stays silent when
// there is neither.
void Play(AudioManager* audio, AudioType type) {
  if (!audio) audio = AudioManager::instance();
  if (audio) audio->PlayAudio(type);
}

}  // namespace

// ---- the award button ------------------------------------------------------------------------

void NewHandAwardButton::Start() {
  Init();
}

void NewHandAwardButton::Init() {
  InitButton();
  StartCoroutine(StartCountTime());
}

void NewHandAwardButton::InitButton() {
  Util::BindDelayedButton(this, awardButton.get(), [this] {
    Play(audioManager.get(), AudioType::NOR_BACKBTN);
    if (InstructModule* tutorial = Tutorial()) tutorial->ShowNewHandAward();
  });
}

void NewHandAwardButton::Update() {
  Place();
}

void NewHandAwardButton::RefreshHeroes() {
  const char* key = StorageKeyName(StorageKey::HeroInfoList);
  const uint64_t version = engine::io::Prefs::Current().WriteVersion(key);
  // `heroesRead_` forces the first read even if the list's version equals the initial 0; after
  // that only a changed version costs another read.
  if (heroesRead_ && version == heroesVersion_) return;
  heroesRead_ = true;
  heroesVersion_ = version;
  heroesSaved_ = StorageModule::HasStruct(StorageKey::HeroInfoList);
  heroes_ = heroesSaved_ ? PlayerInfo::GetHeroLocalInfos() : std::vector<HeroLocalInfo>{};
}

// The two lasting flags are tested first, so once the offer is over the tutorial and the hero list
// are no longer looked at. The button shows only if the tutorial is finished, a hero list is saved
// and the award hero is not in it.
void NewHandAwardButton::Place() {
  engine::Transform* t = transform();
  if (finishCount || hasBuy) return t->SetLocalPosition(kHiddenAt);
  InstructModule* tutorial = Tutorial();
  if (!tutorial || !tutorial->HasFinishInstruct()) return t->SetLocalPosition(kHiddenAt);
  RefreshHeroes();
  if (!heroesSaved_) return t->SetLocalPosition(kHiddenAt);
  if (std::any_of(heroes_.begin(), heroes_.end(),
                  [](const HeroLocalInfo& h) { return h.HeroID == kAwardHeroID; })) {
    // Latched, so the button stays hidden whatever the list holds later.
    hasBuy = true;
    return t->SetLocalPosition(kHiddenAt);
  }
  t->SetLocalPosition(kShownAt);
}

engine::Step NewHandAwardButton::StartCountTime() {
  for (;;) {
    co_await engine::WaitSeconds{1};
    InstructModule* tutorial = Tutorial();
    if (tutorial && tutorial->HasFinishInstruct()) break;
  }
  // Not saved: every start of the game offers the full ten minutes again.
  const int64_t begin = PlayerInfo::UtcSeconds();
  for (;;) {
    co_await engine::WaitSeconds{1};
    // Taken from the clock and not by counting waits, so late ticks do not stretch the offer:
    // begun at 1000, the tick at 1090 shows 600 + 1000 - 1090 = 510 seconds. A late last tick can
    // make it negative, and the label is written before the check.
    const int64_t remaining = timeTotal + begin - PlayerInfo::UtcSeconds();
    if (remainTime) remainTime->SetText(Util::GenerateTimeStr(remaining));
    if (remaining <= 0) {
      finishCount = true;
      co_return;
    }
  }
}

// ---- the award page --------------------------------------------------------------------------

void NewHandAwardPage::Start() {
  InitButton();
}

void NewHandAwardPage::InitButton() {
  Util::BindDelayedButton(this, backButton.get(), [this] {
    Play(audioManager.get(), AudioType::NOR_BACKBTN);
    transform()->SetLocalPosition(kParkedAt);
  });
  Util::BindDelayedButton(this, confirmButton.get(), [this] {
    Play(audioManager.get(), AudioType::NOR_BACKBTN);
    // Parks only the confirm window; the page is parked by its back button.
    if (confirmWindow) confirmWindow->transform()->SetLocalPosition(kParkedAt);
  });
  // No video is shown and nothing is granted: the sounds are paused as before one.
  Util::BindPointerDown(adButton.get(), [this] {
    Play(audioManager.get(), AudioType::NOR_SHOP_BTN);
    if (NetworkManager::HasNetwork()) PlayerInfo::PauseSoundLevel();
  });
}

void NewHandAwardPage::ShowCheckWindow() {
  if (!confirmWindow) return engine::Log::Error("NewHandAwardPage: no confirm window");
  // A world position, unlike the local one used for parking, so the window comes to the world's
  // origin wherever its parent stands.
  confirmWindow->transform()->SetPosition({0, 0, 0});
  if (auto* anim = confirmWindow->GetComponent<engine::anim::Animator>()) anim->Play("start");
  Play(audioManager.get(), AudioType::LSP_UPGRADEAWARD);
  if (auto* halo = confirmWindow->GetComponentInChildren<CoinHalo>()) halo->DelayShowUp();
  if (utilPage) utilPage->ShowStarEffect(confirmWindow.get());
}

}  // namespace Qz
