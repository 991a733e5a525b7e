// The pause page over the running battle, with two faces: the pause menu (music, sound level, one- or
// two-hand control, restart, resume and quit, each with its confirm panel) and the continue panel
// after a death (revive by a rewarded video, by diamonds or by 20 coins, or give up; the three
// boosters bought here at 5 diamonds each, one of them picked for a diamond revive).
//
// Opened by the battle page: CHANGEPAGE [PAUSEPAGE], then INITPAUSEPAGE [game id, stage] (the menu)
// or INITDIEPAGE [game id, stage] (the continue panel); the stage may be left out (a restart then
// starts stage 1). Every way back is CHANGEPAGE [GAMEPAGE, game id] and then DIEOPTION or, for a
// restart, INITGAMEPAGE [game id, stage]. The ad results GETADREWARD and CLOSEREWARDAD are heard from
// the opening of the continue panel until the page is switched off.
//
// The behaviour sits on the switcher's PAUSEPAGE object; its look is the component "PausePage" of the
// UI package HeroPause (resources/PkgUI/HeroPause.json), shown as a full-screen window while the page
// is up. The children it relies on are those of `kPaths`. Wrapper places are kept in page units (the
// battle's: 200 units are the page's width) and laid out at kUnit pixels each.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/AudioType.h"
#include "hero/pages/PageWindow.h"

namespace Qz {

class PausePage : public engine::Behaviour {
 public:
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }  // one per scene

  static constexpr const char* kPackage = "HeroPause";
  static constexpr const char* kComponent = "PausePage";
  static constexpr float kUnit = 3.6f;  // design pixels per page unit
  static constexpr int PROPPRICE = 5;   // diamonds per booster bought here (not the table's price)
  static constexpr int kFirstProp = 101, kPropCount = 3, kReviveProp = 201;
  static constexpr const char* kWhite = "#FFFFFF";
  static constexpr const char* kGrey60 = "#3C3C3C";  // 60 of 255, full opacity
  // Every path below the component the page looks up.
  static const std::vector<std::string>& kPaths();

  using Obj = engine::ui::UIRef<engine::ui::GObject>;
  Obj BGMButton, soundButton, restartButton, backButton, quitButton, closeConfirmButton, quitConfirmButton,
      yesButton, noButton, yesQButton, noQButton, singleHandButton, twoHandButton;
  Obj singleSel, twoSel;
  Obj dieQuitButton, dieAdButton, dieDiamondButton, dieCoinButton;
  Obj PauseWrapGO, ConfirmRestartWrapGO, ConfirmQuitWrapGO, DieWrapGO, Pause, Confirm;
  int gameCurLevel = 1001;
  int gameCurStage = 0;  // 0: not told
  // Icon URLs: music on, music off; sound levels 0, 1, 2.
  std::vector<std::string> BGMImages{"ui://HeroPause/bgm_on", "ui://HeroPause/bgm_off"};
  std::vector<std::string> soundImages{"ui://HeroPause/sound0", "ui://HeroPause/sound1",
                                       "ui://HeroPause/sound2"};
  Obj addDia;                                       // its child "dianum" shows the diamonds
  std::vector<Obj> propList, propIcon, selectIcon;  // by prop id 101 + index
  Obj buyProp, Des, proNum, diaNum, addProp, delProp, buyBtn, closeBtnProp, delPropGray;
  int curSelectPropNum = 1;
  int curSelectPropID = kFirstProp;
  // A way back has started (its delay may still run): every button and ad result is ignored until the
  // next init, so a second tap cannot pay or send twice.
  bool leaving = false;
  // The continue panel is up and no way back has started: an ad result is answered.
  bool diePending = false;
  // The sounds the page asked the sound player for, oldest first.
  std::vector<AudioType> played;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void InitHandler(NoticeID id, const NoticeArgs& args);
  void InitDieHandler(NoticeID id, const NoticeArgs& args);
  void CloseRewardHandler(NoticeID id, const NoticeArgs& args);
  void GetRewardHandler(NoticeID id, const NoticeArgs& args);
  void InitInfo();
  void InitDieInfo();
  void ShowPause(bool isShow);
  void ShowPropData();
  void InitButton();
  void SetPropBtn();
  void SetStoreBtn();

  // The buttons' actions.
  void ToggleMusic();
  void NextSoundLevel();
  void HandMode(int mode);
  void ReviveByVideo();
  void ReviveByDiamonds();
  void ReviveByCoins();
  void ConsumProp();
  void reborn();
  void TogglePick(int index);
  void ShowBuyWindow(int propId);
  void MoreProps();
  void FewerProps();
  void BuyProps();

  // A wrapper's x in page units.
  static float UnitX(const Obj& wrapper);
  PageWindow& view() { return view_; }

 private:
  bool Ready(const char* what);
  bool ReadInit(const NoticeArgs& args, const char* event);
  void BindNow(const Obj& button, std::function<void()> action);
  void BindResume(const Obj& button, float timeScale, std::function<void()> after);
  void Leave();
  void Play(AudioType type);
  void BackToBattle();
  void Place(const Obj& wrapper, float units);
  void Wire();
  PageWindow view_;
  bool wired_ = false;
};

}  // namespace Qz
