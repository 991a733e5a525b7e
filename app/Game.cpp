#include "app/BackKey.h"
#include "app/GameMain.h"
#include "app/HeroScene.h"
#include "app/MainScene.h"
#include "app/Match3Game.h"
#include "app/Match3Home.h"
#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/GRoot.h"
#include "framework/ui/PkgUIManager.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/SelfDestroy.h"
#include "home/HomeWindows.h"
#include "player/AdModule.h"
#include "player/RateWindow.h"

namespace kelvarrow {

namespace {

// The back key closes what is open and quits only from a bare scene window (BackKey.h).
void QuitOnBack(engine::App& app) {
  engine::ui::GRoot::inst().onKeyDown.Add([&app](const std::string& key) {
    if (key != "Escape" || PressBackKey() != BackKeyResult::Quit) return;
    engine::Log::Debug("back key: quits from a bare scene window");
    app.Quit();
  });
}

}  // namespace

void BuildGame(engine::App& app) {
  RegisterHomeWindows();
  RegisterPlayerWindows();
  // The home reaches the match-3 levels through the level manager. A level that is not played (a
  // refused record, or no board to play on yet) brings the tree house back.
  auto match3 = std::make_unique<Match3Home>();
  match3->onNotPlayed = [](int32_t) {
    if (auto* manager = BaseFramework::AppFacade::Instance().GetPkgUIManager())
      manager->ShowWnd("HomeWindow", "");
  };
  Qz::SetMatch3Port(std::move(match3));
  // The hero mode's pieces the start object reaches, and the match-3 side it starts before the home
  // opens (the level manager with its debug settings).
  auto& slots = Qz::GameMainSlots::Get();
  // The rewarded videos: the module asks the ad SDK for its units at once, so the first ad button
  // already finds a video.
  slots.fetchAdModule = [] { Qz::AdModule::Instance(); };
  slots.guiUtilsInit = [] { Match3Home::Levels(); };
  slots.deleteAllSelfDestroy = [] { Qz::SelfDestroy::DeleteAllSelfDestroy(); };
  slots.playBGMAudio = [](Qz::AudioType music) {
    if (auto* player = Qz::AudioManager::instance()) player->PlayBGMAudio(static_cast<int>(music));
  };
  // The main scene's start object runs the start-up road: unpacking, update, login, hand-over.
  app.scenes().Register("Main", [] { BuildMainScene(); });
  app.scenes().LoadScene("Main");
  // The hero mode stands in the same game, reached by the garden's and pier's battles.
  AddHeroScene();
  QuitOnBack(app);
}

}  // namespace kelvarrow
