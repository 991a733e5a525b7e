// The start object on the scene object "GameMain": it sets up the window layer when enabled, starts
// the framework and the game manager's road on its first frame, shows the logo while the road runs,
// and opens the game's windows at the hand-over (EnterGame -> ShowPkgUI).
//
// The layers it reaches that are not built yet are slots (GameMainSlots): an empty slot logs and
// does nothing. The decoration lists are components of "GameMain" that the home game adds; a scene
// window that implements BaseFramework::ISetData is handed its list.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "framework/startup/StartObject.h"
#include "hero/battle/AudioType.h"
#include "hero/battle/PageAnimation.h"
#include "hero/battle/PageType.h"

namespace BaseFramework {
class GameManager;
}

namespace Qz {

// What the start object calls in layers that fill these at start-up.
struct GameMainSlots {
  std::function<void()> fetchAdModule;          // the rewarded-video module
  std::function<void()> debugLogKeeperInit;     // match-3: DebugLogKeeper.Init()
  std::function<void()> guiUtilsInit;           // match-3: GUIUtils.THIS.Init()
  std::function<void(AudioType)> playBGMAudio;  // the hero-mode sound player
  std::function<void()> deleteAllSelfDestroy;   // the battle's self-destroying objects
  // The hand-over's opening of the home windows, handed to the hero mode, which runs it once its
  // own start has brought the hub up (empty: at once).
  std::function<void(std::function<void()> openHome)> openHomeAfterHero;

  static GameMainSlots& Get();
};

class GameMain : public engine::Behaviour, public BaseFramework::IStartObject {
 public:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override {}

  engine::Step OpenLogoShow() override;
  void OnLogoEnd();
  void StartCompanyAnima();
  void EnterGame() override;
  // Opens the home windows by the saved current map; the number of windows opened.
  int ShowPkgUI();
  // The level of game 1001, 1 without a record.
  int CheckGuideLevel();
  // The music of a hero-mode page, handed to the sound player; returned for the callers' sake.
  AudioType PlayBGM(int pageIndex, int chapterNum);
  void DeleteAllSelfDestroy();
  void UpdateInstruction() {}
  void LoadCfg() {}

  // Set in the scene.
  engine::Ref<engine::Component> decorationInit;
  engine::Ref<engine::Component> decorationInitGarden;
  engine::Ref<engine::Component> decorationInitPier;
  engine::Ref<PageAnimation> LogoView;
  engine::Ref<engine::GameObject> LogoPageObj;
  engine::Ref<engine::GameObject> companyLogo;
  engine::Ref<engine::GameObject> ScaleRoot;
  engine::Ref<engine::GameObject> AIGo;
  engine::Ref<engine::GameObject> localizationManagerGo;

  engine::Ref<BaseFramework::GameManager> mGameManager;
  static constexpr float oneSec = 1;
};

// The music PlayBGM chooses (the table of pages and chapters).
AudioType ChooseBGM(int pageIndex, int chapterNum);

}  // namespace Qz
