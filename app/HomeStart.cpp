#include "app/HomeStart.h"

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/kernel/RootModule.h"
#include "framework/ui/PkgUIManager.h"
#include "home/DecorationInit.h"
#include "home/HomeWindow.h"
#include "home/HomeWindows.h"
#include "home/Match3StandIn.h"
#include "home/TimeCtrl.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"
#include "player/User.h"
#include "player/WindowManagerHooks.h"

namespace kelvarrow {

namespace {

using Qz::PlayerInfo;

// Opens the home windows at its first frame, after the lists have been grouped and the life timer
// has loaded the owed seconds (both were added before it, so their first frames come first).
class GameMain : public engine::Behaviour {
 public:
  Qz::DecorationInit* home = nullptr;
  Qz::DecorationInitGarden* garden = nullptr;
  Qz::DecorationInitpier* pier = nullptr;

  void Start() override { ShowPkgUI(); }

  void ShowPkgUI() {
    auto* manager = BaseFramework::AppFacade::Instance().GetPkgUIManager();
    if (!manager) return;
    if (auto* tree = dynamic_cast<HomeWindow*>(manager->ShowWnd("HomeWindow", ""))) tree->SetData(*home);
    const std::string current = PlayerInfo::GetCurrentMapName();
    if (current == "GardenWindow") {
      if (auto* w = dynamic_cast<DecorSceneWindow<DecorationGarden>*>(manager->ShowWnd(current, "")))
        w->SetData(*garden);
    } else if (current == "PierWindow") {
      if (auto* w = dynamic_cast<DecorSceneWindow<DecorationPier>*>(manager->ShowWnd(current, "")))
        w->SetData(*pier);
    } else {
      auto record = PlayerInfo::GetGameLv(1001);
      const int level = record ? record->lv : 1;
      Qz::RootModule* root = Qz::RootModule::Instance();
      Qz::InstructModule* tutorial = root ? root->GetModule<Qz::InstructModule>() : nullptr;
      if (!PlayerInfo::GetLead() && tutorial && tutorial->instructIndex == 0 && manager->isGuide &&
          level <= 1)
        manager->ShowWnd("LeadWindow", "", {}, "", "");
    }
  }
};

// Until the hero mode receives it: the battle request is logged and the current home scene shown
// again, so that the game never rests on an empty screen.
void ChangePageStandIn(Qz::NoticeID, const Qz::NoticeArgs& args) {
  auto arg = [&args](size_t i) -> int32_t {
    const int32_t* v = i < args.size() ? std::any_cast<int32_t>(&args[i]) : nullptr;
    return v ? *v : -1;
  };
  engine::Log::Debug("CHANGEPAGE ", arg(0), " ", arg(1), " ", arg(2));
  auto* manager = BaseFramework::AppFacade::Instance().GetPkgUIManager();
  if (!manager) return;
  manager->ShowWnd("HomeWindow", "");
  const std::string current = PlayerInfo::GetCurrentMapName();
  if (current == "GardenWindow" || current == "PierWindow") manager->ShowWnd(current, "");
}

}  // namespace

void RegisterChangePageStandIn() {
  Qz::NoticeUI::RegisterNotice(Qz::NoticeID::CHANGEPAGE, Qz::NoticeCall(&ChangePageStandIn));
}

void StartHome(engine::App&) {
  engine::GameObject* main = engine::GameObject::Create("GameMain");
  auto& facade = BaseFramework::AppFacade::Instance();
  facade.StartUp();
  if (auto* manager = facade.GetPkgUIManager()) Qz::ConnectWindowManager(*manager);
  RegisterHomeWindows();
  RegisterChangePageStandIn();

  // No start-up road yet: the player is built from the local saves, as the road does offline.
  PlayerInfo::InitNewPlayer();
  Qz::User::GetInstance().InitWithLocalData();

  auto match3 = std::make_unique<Qz::Match3StandIn>();
  match3->onStartGame = [](int32_t level) {
    engine::Log::Debug("no match-3 levels yet: level ", level, " not played; home again");
    if (auto* manager = BaseFramework::AppFacade::Instance().GetPkgUIManager())
      manager->ShowWnd("HomeWindow", "");
  };
  Qz::SetMatch3Port(std::move(match3));

  auto* home = main->AddComponent<Qz::DecorationInit>();
  auto* garden = main->AddComponent<Qz::DecorationInitGarden>();
  auto* pier = main->AddComponent<Qz::DecorationInitpier>();
  main->AddComponent<TimeCtrl>();
  // Last, so that its first frame comes after theirs.
  auto* game = main->AddComponent<GameMain>();
  game->home = home;
  game->garden = garden;
  game->pier = pier;
}

}  // namespace kelvarrow
