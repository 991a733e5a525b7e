// The hero mode's page switcher: 21 pages, one per PageType, shown one at a time (with the battle
// page under the pause page and its result, the hub under the settings page), each with its time
// scale, background decoration and, on the menu pages, the top bar. CHANGEPAGE [page, game id,
// level] switches at once, inside the broadcast; a change to the battle page with a game id starts a
// new run by broadcasting INITGAMEPAGE [game id, level] at the end of the frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Step.h"
#include "engine/render/Sprite.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/AudioType.h"
#include "hero/battle/PageAnimation.h"
#include "hero/battle/PageType.h"

namespace BaseFramework {
class GameManager;
}
class QzScaleRoot;

namespace Qz {

inline constexpr int kPageCount = 21;
const char* PageTypeName(PageType page);
// The page named so ("SHOPPAGE"), if any.
std::optional<PageType> PageTypeByName(const std::string& name);

// What a switch does by page, as plain rules.
namespace PageRules {
float TimeScale(PageType page);
// A page the hide pass leaves alone when `shown` is shown: the page itself, the battle page under the
// result, game-master and pause pages, the hub under the settings page.
bool Kept(PageType shown, PageType other);
bool ShowsTopBar(PageType page);
// Whether a change to `page` with this game id after `lastPage` starts a new run.
bool StartsRun(PageType page, int gameId, int lastPage);
AudioType Music(PageType page, int gameId);
}  // namespace PageRules

class PageManager : public engine::Behaviour {
 public:
  // Set in the scene: the pages by PageType, the decorations behind some of them (by PageType, empty
  // for the others), the result and lottery balls, the guide page, the battle camera.
  std::array<engine::Ref<PageAnimation>, kPageCount> pageDict;
  std::array<engine::Ref<engine::GameObject>, kPageCount> catBackDict;
  engine::Ref<engine::GameObject> ColorBall, LotteryBall, GuidePage;
  engine::Ref<engine::render::Camera> battleCamera;  // colour fringe = the shake, vignette = the hurt flash
  engine::Ref<QzScaleRoot> scaleRoot;  // re-applies the screen fit at every change (none: no fit)

  // Hooks for pieces outside the switcher (empty: nothing happens).
  std::function<void(int gameId)> showLoadingPicture;  // the loading page's picture for a run
  std::function<void(AudioType)> playBGMAudio;         // the sound player's music (plays nothing)
  std::function<void(int step)> firstShowInstruct;     // the tutorial's first pointer
  // A page the switch sends away while it showed (the tutorial takes back what it left on it).
  std::function<void(PageType left)> pageLeft;
  // The end of the logo's "start" state: with no hook it runs OnLogoEnd at once; a game that must
  // order the sequence after its own start-up takes it and calls OnLogoEnd itself.
  std::function<void()> logoAnimationEnded;
  // The logo sequence has shown the hub (after the hub's init).
  std::function<void()> logoSequenceDone;

  int lastPageType = 0;
  int lv = 0;
  // The framework's game manager (fetched at Start) and the analytics service's application handle
  // (0 until its dependency check has said the service is available).
  engine::Ref<BaseFramework::GameManager> mGameManager;
  int64_t app = 0;

  // Set-up: the window layer, the ad module, 45 frames a second (set again on each entry into the
  // battle: another mode may have set its own meanwhile), every page hidden, the handlers.
  void OnEnable() override;
  void OnDisable() override;
  // Once: the framework start (which runs the game manager's road again when the start object has run
  // it already) and the analytics check.
  void Start() override;

  // The table files, then the logo sequence into the hub.
  void OnLogoEnd();
  // What the logo's animation runs at the end of its "start" state: logoAnimationEnded, or OnLogoEnd.
  void LogoAnimationEnded();
  // The table files in their order; a refused file keeps its table's rows. The tables refused.
  std::vector<std::string> LoadCfg();
  engine::Step OpenLogoShow();

  void ChangePageHandler(NoticeID id, const NoticeArgs& args);
  void FinishGameInstructHandler(NoticeID id, const NoticeArgs& args);
  engine::Step ChangeRealPage(int pageIndex, int chapterNum, int tlv);
  AudioType PlayBGM(int pageIndex, int chapterNum);
  void UpdateInstruction() {}
  void DeleteAllSelfDestroy();

  PageAnimation* Page(PageType page) const { return pageDict[static_cast<int>(page)].get(); }

 private:
  void HidePass(PageType shown);
  void DecorationsOff();
};

}  // namespace Qz
