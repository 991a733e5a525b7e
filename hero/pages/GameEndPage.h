// The result page of a battle: the juice bottles gained, the stage played ("4-7"), the heroes that
// fought with their levels, the result sounds, one life's waiting time back on a win, the results
// count, and the ways on: again (the same stage), next and back (both to the hub; on game 1003 next
// opens the gift of one prop 103 first). The gains are the battle page's to write, not this page's.
//
// Opened by the battle page at the end of a won run: CHANGEPAGE [GAMEENDPAGE], then INITGAMEENDPAGE
// [GameEndInfo]. The behaviour sits on the switcher's GAMEENDPAGE object; its look is the component
// "GameEndPage" of the UI package HeroResult (resources/PkgUI/HeroResult.json), shown as a
// full-screen window while the page is up; the children it relies on are those of `kPaths`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/AudioType.h"
#include "hero/battle/PauseObject.h"
#include "hero/battle/SelfDestroy.h"
#include "hero/pages/PageWindow.h"
#include "player/PlayerRecords.h"

namespace Qz {

class GameEndPage : public PauseObject {
 public:
  std::unique_ptr<engine::Component> Clone() const override { return nullptr; }  // one per scene

  static constexpr const char* kPackage = "HeroResult";
  static constexpr const char* kComponent = "GameEndPage";
  static constexpr double one912Sec = 19.0 / 12.0;  // the stamp sound's delay
  static constexpr int kGiftGame = 1003, kGiftProp = 103, kGiftStage = 3;
  static const std::vector<std::string>& kPaths();

  using Obj = engine::ui::UIRef<engine::ui::GObject>;
  Obj backButton, againButton, nextButton, doubleButton;
  Obj coinText, diamondText, fragText, collectTextWin, bonusTextWin, evaluateText, stageText;
  Obj getPropBtn, getProps, Prop_103;
  std::vector<Obj> winObjs, loseObjs, heroBox;
  engine::Ref<SelfDestroy> colorBallObj;  // set in the scene, if it has one
  int chapterID = 0;
  const std::vector<int> heroList{1001, 2001, 3001, 4001};
  // One life's recovery wait less (the home's life timer); filled by the program, a recorder in tests.
  std::function<void(int life)> setRecoverTime;
  // A way on has started: the buttons are ignored until the next record.
  bool leaving = false;
  // The sounds the page asked the sound player for, oldest first.
  std::vector<AudioType> played;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void InitHandler(NoticeID id, const NoticeArgs& args);
  void InitButton(const GameEndInfo& gameEndInfo);
  void InitSelectedHeros(int gameMode);
  void InitInfo(const GameEndInfo& info);
  void StartAni();
  engine::Step PlayStampDown();
  void SpecificBackButton();
  // The gift panel of game 1003 with prop 103's name and description, its take button bound.
  void OpenGift();

  PageWindow& view() { return view_; }

 private:
  void Wire();
  void Play(AudioType type);
  void DestroyColorBall();
  void ToHub();
  void BindWayOn(const Obj& button, std::function<void()> action, std::function<void()> now = {});
  PageWindow view_;
  bool wired_ = false;
};

}  // namespace Qz
