/*
 * Carries the game from an enabled start object to its first open window. OnEnable prepares the UI
 * root, Start connects the window manager's hooks and then sets the game manager going, and
 * EnterGame clears the logo and leads to ShowPkgUI, at once or through a callback. Calls into the
 * other layers go through the GameMainSlots table, so those slots must be filled before the step
 * that uses them.
 */
#include "app/GameMain.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "framework/kernel/BugReportModule.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/RootModule.h"
#include "framework/net/NetworkManager.h"
#include "framework/platform/QzExtern.h"
#include "framework/startup/GameManager.h"
#include "framework/ui/ISetData.h"
#include "framework/ui/PkgUIManager.h"
#include "hero/battle/PageManager.h"
#include "home/HomeGuide.h"
#include "player/InstructModule.h"
#include "player/Login.h"
#include "player/PlayerInfo.h"
#include "player/WindowManagerHooks.h"

namespace Qz {
namespace {

using engine::Log;

template <class F, class... A>
void CallSlot(const F& slot, const char* what, A... args) {
  if (slot)
    slot(args...);
  else
    Log::Debug("GameMain: ", what, ": not there yet, skipped");
}

InstructModule* Tutorial() {
  RootModule* root = RootModule::Instance();
  return root ? root->GetModule<InstructModule>() : nullptr;
}

}  // namespace

// The table belongs to the current App, so whoever fills a slot and the start object that calls it
// reach the same one.
GameMainSlots& GameMainSlots::Get() {
  return engine::App::Current().Singleton<GameMainSlots>();
}

void GameMain::OnEnable() {
  engine::DontDestroyOnLoad(gameObject());
  Tutorial();
  auto& root = engine::ui::GRoot::inst();
  engine::ui::UIPackage::AddPackage("PkgUI/Public");
  root.defaultFont = "NotoSansHans-Bold";
  root.SetContentScaleFactor(720, 1280, engine::ui::ScreenMatchMode::MatchWidth);
  root.MakeFullScreen();
  CallSlot(GameMainSlots::Get().fetchAdModule, "the ad module");
  BugReportModule::Instance();
  // The login and the analytics of the road come from the player layer.
  ConnectStartUp();
}

void GameMain::Start() {
  auto& facade = BaseFramework::AppFacade::Instance();
  facade.StartUp();
  // The window manager's tutorial mask and lives come from the player layer, its tutorial driver
  // from the home.
  if (facade.HasManager(BaseFramework::ManagerName::PkgUI))
    if (auto* windows = facade.GetPkgUIManager()) {
      // Both connections come before Init below, so the hooks are in place when the road begins.
      ConnectWindowManager(*windows);
      HomeGuide::ConnectHomeGuide(*windows);
    }
  mGameManager = facade.GetManager<BaseFramework::GameManager>(BaseFramework::ManagerName::Game);
  if (!mGameManager) {
    Log::Error("GameMain: there is no GameManager; the road does not start");
    return;
  }
  mGameManager->Init();
}

// Runs for about two seconds: oneSec (1), then the network check, then 1 more. Without a network
// it opens the system settings and still goes on to the second wait.
engine::Step GameMain::OpenLogoShow() {
  if (ScaleRoot) ScaleRoot->SetActive(true);
  if (LogoView) LogoView->Show();
  co_await engine::WaitSeconds{oneSec};
  if (!NetworkManager::HasNetwork()) Platform::OpenSystemSetting();
  co_await engine::WaitSeconds{1};
}

void GameMain::OnLogoEnd() {
  StartCoroutine(OpenLogoShow());
}

void GameMain::StartCompanyAnima() {
  if (LogoPageObj) LogoPageObj->SetActive(true);
}

void GameMain::EnterGame() {
  Log::Debug("GameMain: entering the game");
  if (LogoView) LogoView->Hide();
  if (LogoPageObj) LogoPageObj->SetActive(false);
  if (ScaleRoot) ScaleRoot->SetActive(false);
  auto& slots = GameMainSlots::Get();
  CallSlot(slots.debugLogKeeperInit, "the match-3 debug settings");
  if (AIGo) AIGo->SetActive(true);
  if (localizationManagerGo) localizationManagerGo->SetActive(true);
  CallSlot(slots.guiUtilsInit, "the match-3 GUI utilities");
  if (slots.openHomeAfterHero) {
    // The slot may keep the callback for later, so it holds a Ref and checks it: if the start
    // object is gone by then, nothing opens.
    engine::Ref<GameMain> self(this);
    slots.openHomeAfterHero([self] {
      if (self) self->ShowPkgUI();
    });
    // The callback now owns the opening; falling through would run ShowPkgUI a second time.
    return;
  }
  ShowPkgUI();
}

int GameMain::ShowPkgUI() {
  auto* windows = BaseFramework::AppFacade::Instance().GetPkgUIManager();
  if (!windows) return 0;
  int opened = 0;
  auto open = [&](const char* name, const engine::Ref<engine::Component>& data) {
    // The hero hub's opening may have shown it already: showing it again would only raise it above
    // the dialogs that first showing opened (the pre-level dialog, a notice), hiding them behind it.
    engine::ui::Window* win = windows->GetWnd(name);
    if (!win || !win->isShowing()) win = windows->ShowWnd(name, std::string(), {}, "", "");
    if (!win) return;  // the window manager logged why
    // Counted before the decoration data is looked at, so a window that was already showing, or
    // that gets no lists, still counts.
    ++opened;
    auto* scene = dynamic_cast<BaseFramework::ISetData*>(win);
    if (!scene) {
      Log::Error("GameMain: \"", name, "\" takes no decoration lists");
      return;
    }
    if (!data) {
      Log::Debug("GameMain: the decoration lists of \"", name, "\" are not there yet");
      return;
    }
    scene->SetData(data.get());
  };
  const std::string map = PlayerInfo::GetCurrentMapName();
  // The home window opens whatever the saved map is. A saved GardenWindow then opens as well,
  // giving 2 when both succeed; an unknown map name leaves just the home.
  open("HomeWindow", decorationInit);
  if (map == "HomeWindow") {
    InstructModule* tutorial = Tutorial();
    // The lead-in is for a player at the very beginning: not yet led, tutorial at index 0, guide
    // on, and level at most 1. A missing record counts as level 1 and passes; level 2 does not.
    if (!PlayerInfo::GetLead() && tutorial && tutorial->instructIndex == 0 && windows->isGuide &&
        CheckGuideLevel() <= 1) {
      if (windows->ShowWnd("LeadWindow", std::string(), {}, "", "")) ++opened;
    }
  } else if (map == "GardenWindow") {
    open("GardenWindow", decorationInitGarden);
  } else if (map == "PierWindow") {
    open("PierWindow", decorationInitPier);
  }
  return opened;
}

int GameMain::CheckGuideLevel() {
  auto record = PlayerInfo::GetGameLv(1001);
  return record ? record->lv : 1;
}

// The start object and the page switcher play one table of pages and chapters.
AudioType ChooseBGM(int pageIndex, int chapterNum) {
  return PageRules::Music(static_cast<PageType>(pageIndex), chapterNum);
}

// The music is chosen before the slot is tried, so the caller gets the right value even with no
// sound player.
AudioType GameMain::PlayBGM(int pageIndex, int chapterNum) {
  AudioType music = ChooseBGM(pageIndex, chapterNum);
  CallSlot(GameMainSlots::Get().playBGMAudio, "the hero-mode sound player", music);
  return music;
}

void GameMain::DeleteAllSelfDestroy() {
  CallSlot(GameMainSlots::Get().deleteAllSelfDestroy, "the battle's self-destroying objects");
}

}  // namespace Qz
