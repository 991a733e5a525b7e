/*
 * Fits a level's LevelManager with the pieces it takes from the rest of the game: store, menus,
 * win flow, ads and the hooks that lead back to the home. The level scene has to be built first,
 * because without a LevelManager InstallLevelPieces returns having done nothing. The shop
 * callbacks and hooks look up their menus and modules when they are called, so one that is absent
 * is skipped or reported at that moment. LevelLeavesBackKey answers separately whether the level
 * has a claim on the back key.
 */
#include "app/Match3Game.h"

#include "app/GameMain.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "home/CollectWindows.h"
#include "home/TimeCtrl.h"
#include "match3/board/LevelScene.h"
#include "match3/core/GUIUtils.h"
#include "match3/menus/AdsManager.h"
#include "match3/menus/Menus.h"
#include "match3/menus/WinSequence.h"
#include "match3/services/SoundBase.h"
#include "match3/store/Boosts.h"
#include "match3/store/InitScript.h"
#include "match3/store/LIFESAddCounter.h"
#include "match3/store/ServerTime.h"
#include "player/AdModule.h"

namespace kelvarrow {
namespace {

using namespace Fernlace::Scripts::Core;

// Kept as an app singleton so that the shop outlives the call that fills it: BoostIcon::Shop()
// holds a plain pointer to it.
struct Pieces {
  BoostShop shop;
};

}  // namespace

void InstallLevelPieces() {
  LevelManager* lm = LevelManager::THIS();
  if (!lm) return;
  auto* holder = engine::GameObject::Create("CanvasGlobal");
  auto* store = holder->AddComponent<InitScript>();
  holder->AddComponent<ServerTime>();
  holder->AddComponent<LIFESAddCounter>();
  holder->AddComponent<MenuReference>();
  if (!SoundBase::Instance()) holder->AddComponent<SoundBase>();
  auto& shop = engine::App::Current().Singleton<Pieces>().shop;
  shop.boostProducts = LoadBoostProducts();
  // The shop's terms and picture on its menu; its paths are the menu's, with or without "Image/".
  auto shopChild = [](const std::string& path) -> engine::ui::GObject* {
    MenuReference* ref = MenuReference::THIS();
    AnimationEventManager* menu = ref ? ref->Menu("BoostShop") : nullptr;
    if (!menu) return nullptr;
    // The path is tried as given first. "BuyBoost/Icon", if not found so, is looked for as
    // "Image/BuyBoost/Icon".
    if (auto* o = menu->Child(path)) return o;
    return menu->Child("Image/" + path);
  };
  shop.show = [](bool shown) {
    if (MenuReference* ref = MenuReference::THIS())
      if (AnimationEventManager* menu = ref->Menu("BoostShop")) menu->SetShown(shown);
  };
  shop.setText = [shopChild](const std::string& path, const std::string& text) {
    if (auto* o = shopChild(path)) o->SetText(text);
  };
  shop.setIcon = [shopChild](const std::string& url) {
    if (auto* o = shopChild("Image/BuyBoost/Icon")) o->SetIcon(url);
  };
  BoostIcon::Shop() = &shop;
  if (!lm->Level) lm->Level = engine::GameObject::Create("Level");
  // The store lives on its object; the manager holds it without owning it.
  lm->store = std::shared_ptr<ILevelStore>(std::shared_ptr<void>{}, store);
  lm->menus = std::make_shared<Match3Menus>();
  // The flow already on the manager is handed to the new one, so a second call on the same manager
  // would put a WinFlow on top of a WinFlow.
  lm->flow = std::make_shared<WinFlow>(lm->flow);
  // The level's ad events and its videos for diamonds, over the game's ad SDK (one for the process).
  if (!AdsManager::THIS()) {
    auto* ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    ads->placements = std::make_shared<SdkAdPlacements>();
  }
  // Held like the store: the empty owner means this shared_ptr deletes nothing and does not keep
  // the component alive.
  if (AdsManager* ads = AdsManager::THIS())
    lm->ads = std::shared_ptr<ILevelAds>(std::shared_ptr<void>{}, ads);
  auto& hooks = Match3Hooks::Get();
  hooks.showHomeWindows = [] {
    // Looked up by name at the level's end, since a level can also run in a scene that has no
    // "GameMain".
    auto* obj = engine::GameObject::Find("GameMain");
    auto* main = obj ? obj->GetComponent<Qz::GameMain>() : nullptr;
    if (main)
      main->ShowPkgUI();
    else
      engine::Log::Debug("the level is over; no home in this scene");
  };
  hooks.giveBackLife = [] {
    if (TimeCtrl* timer = TimeCtrl::instance()) timer->SetRecoverTime(-1);
  };
  hooks.canShowVideo = [] {
    auto* ads = Qz::AdModule::Instance();
    return ads && ads->CheckCanShowVideo();
  };
  hooks.showRewardedVideo = [] {
    if (auto* ads = Qz::AdModule::Instance()) ads->ShowRewardBasedVideo();
  };
  // The animal menu shows what the home's animal panel finds for the level: its name and picture.
  if (!Qz::CollectAnima::instance()) holder->AddComponent<Qz::CollectAnima>();
  hooks.showAnimaInfo = [](int level) {
    Qz::CollectAnima* panel = Qz::CollectAnima::instance();
    MenuReference* menus = MenuReference::THIS();
    AnimationEventManager* menu = menus ? menus->GetAnima() : nullptr;
    if (!panel || !menu) {
      engine::Log::Warning("the animal of level ", level, " has no menu to show in");
      return;
    }
    // Has to come before the two reads below, which take the panel's Name and Icon for this level.
    panel->ShowAnimaInfo(level);
    if (auto* name = menu->Child("Image/anima")) name->SetText(panel->Name);
    if (auto* icon = menu->Child("Image/Icon")) icon->SetIcon(panel->Icon);
  };
}

bool LevelLeavesBackKey() {
  // Any status but Map keeps the key for the level, whether or not a menu is up. On Map, or with
  // no level at all, only a shown menu keeps it.
  if (LevelManager* lm = LevelManager::THIS(); lm && lm->gameStatus() != GameState::Map) return false;
  MenuReference* menus = MenuReference::THIS();
  return !menus || !menus->AnyShown();
}

}  // namespace kelvarrow
