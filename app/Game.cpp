#include "app/GameMain.h"
#include "app/MainScene.h"
#include "app/Match3Game.h"
#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/GRoot.h"
#include "framework/ui/PkgUIManager.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/SelfDestroy.h"
#include "home/HomeWindows.h"

namespace kelvarrow {

namespace {

// The back key quits.
void QuitOnBack(engine::App& app) {
  engine::ui::GRoot::inst().onKeyDown.Add([&app](const std::string& key) {
    if (key == "Escape") app.Quit();
  });
}

}  // namespace

void BuildGame(engine::App& app) {
  RegisterHomeWindows();
  // The match-3 levels: built in the main scene when the home first asks for them.
  auto match3 = MakeMatch3Game();
  Qz::SetMatch3Port(std::move(match3));
  // The hero mode's pieces the start object reaches.
  auto& slots = Qz::GameMainSlots::Get();
  slots.deleteAllSelfDestroy = [] { Qz::SelfDestroy::DeleteAllSelfDestroy(); };
  slots.playBGMAudio = [](Qz::AudioType music) {
    if (auto* player = Qz::AudioManager::instance()) player->PlayBGMAudio(static_cast<int>(music));
  };
  // The main scene's start object runs the start-up road: unpacking, update, login, hand-over.
  app.scenes().Register("Main", [] { BuildMainScene(); });
  app.scenes().LoadScene("Main");
  QuitOnBack(app);
}

}  // namespace kelvarrow
