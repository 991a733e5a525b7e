#include "app/Match3Game.h"

#include "app/GameMain.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "home/TimeCtrl.h"
#include "match3/board/LevelScene.h"
#include "match3/core/GUIUtils.h"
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

struct Pieces {
  BoostShop shop;
};

void EnsureLevel() {
  if (LevelManager::THIS()) return;
  LevelScene scene = BuildLevelScene();
  scene.stage->standInMenus = false;  // the pre-play banner is the real one
  InstallLevelPieces();
}

class Match3Game : public Qz::IMatch3Port {
 public:
  void PlayClickSound() override {
    if (auto* s = SoundBase::Instance()) s->PlayOneShot(s->click);
  }
  int32_t allLevel() override {
    EnsureLevel();
    return HomePort::AllLevel();
  }
  void SetAnimaMove(bool isAnimaMove) override {
    EnsureLevel();
    HomePort::SetAnimaMove(isAnimaMove);
  }
  void SetBoostFlag(Qz::Match3Booster booster, int32_t value) override {
    EnsureLevel();
    int marmalade = HomePort::BeforePlayBoost(101), packages = HomePort::BeforePlayBoost(102),
        bombs = HomePort::BeforePlayBoost(103);
    (booster == Qz::Match3Booster::Marmalade ? marmalade
     : booster == Qz::Match3Booster::Package ? packages
                                             : bombs) = value;
    HomePort::SetBeforePlayBoosts(marmalade, packages, bombs);
  }
  std::optional<Qz::Match3LevelView> LoadLevel(bool forplay) override {
    (void)forplay;
    EnsureLevel();
    auto view = HomePort::LoadLevelView();
    if (!view) return std::nullopt;
    Qz::Match3LevelView out;
    out.level = view->level;
    for (const auto& t : view->targets) out.TargetCounters.push_back({{t.name, t.sprite}, t.count});
    LevelManager* lm = LevelManager::THIS();
    if (lm && lm->levelData)
      for (const FieldData& f : lm->levelData->fields) {
        Qz::Match3FieldView fv;
        for (const SquareBlocks& cell : f.levelSquares) {
          Qz::Match3SquareView sv;
          sv.block = static_cast<int32_t>(cell.block);
          sv.obstacle = static_cast<int32_t>(cell.obstacle);
          sv.blockLayer = cell.blockLayer;
          sv.obstacleLayer = cell.obstacleLayer;
          fv.levelSquares.push_back(sv);
        }
        out.fields.push_back(std::move(fv));
      }
    return out;
  }
  int32_t currentLevel() override {
    LevelManager* lm = LevelManager::THIS();
    return lm ? lm->currentLevel : 0;
  }
  void StartGame() override {
    EnsureLevel();
    if (LevelManager* lm = LevelManager::THIS(); lm && lm->Level) lm->Level->SetActive(true);
    if (!GUIUtils::StartGame()) {
      engine::Log::Warning("the level did not start; the home shows again");
      if (auto* hook = &Match3Hooks::Get().showHomeWindows; *hook) (*hook)();
    }
  }
  bool SettingsButtonActive() override { return settingsButton_; }
  void SetSettingsButtonActive(bool active) override { settingsButton_ = active; }
  void SetMainCameraDepth(float depth) override {
    if (auto* cam = engine::render::Camera::main()) cam->depth = depth;
  }
  void SetOpenLevel(int32_t level) override {
    EnsureLevel();
    InitScript::S().openLevel = level;
  }

 private:
  bool settingsButton_ = false;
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
  BoostIcon::Shop() = &shop;
  if (!lm->Level) lm->Level = engine::GameObject::Create("Level");
  // The store lives on its object; the manager holds it without owning it.
  lm->store = std::shared_ptr<ILevelStore>(std::shared_ptr<void>{}, store);
  lm->menus = std::make_shared<Match3Menus>();
  lm->flow = std::make_shared<WinFlow>(lm->flow);
  auto& hooks = Match3Hooks::Get();
  hooks.showHomeWindows = [] {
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
  hooks.showAnimaInfo = [](int level) { engine::Log::Debug("the animal of level ", level, " is free"); };
}

std::unique_ptr<Qz::IMatch3Port> MakeMatch3Game() {
  return std::make_unique<Match3Game>();
}

}  // namespace kelvarrow
