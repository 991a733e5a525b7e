// The loading page: one picture for the frame in which a later run builds (a random one, or the
// chapter-4 picture for game 1004). It also holds first-play instruction pictures stepped by buttons
// and swipes, which nothing shows: the switcher never opens this page while the first-play flag is
// set, and only then do swipes step it.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PauseObject.h"

namespace Qz {

class LoadingPage : public engine::Cloneable<LoadingPage, PauseObject> {
 public:
  static constexpr int kChapter4Picture = 5;

  // Set in the scene: the loading pictures (index 5 the chapter-4 one), the instruction pictures and
  // their holder, the three instruction buttons (bgBtn is not used).
  std::vector<engine::Ref<engine::GameObject>> pages, instructObjs;
  engine::Ref<engine::GameObject> instructPage, instructLeftBtn, instructRightBtn, startBtn, bgBtn;

  int chapterNum = 0;
  int curInstruct = 0;
  int stickState = 2;  // a ControlAction: Begin 0, Drag 1, End 2
  bool isFinish = false;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void ShowRandomLoading();
  void ShowChapter4Loading();
  // For a run's picture: game 1004 the chapter-4 picture, any other a random one.
  void ShowLoadingFor(int gameId);
  void ShowFirstPlayInstruct(int cNum);
  // HANDLE_CONTROL [ControlAction, ...]: only while the first-play flag is set.
  void DragHandler(NoticeID id, const NoticeArgs& args);

  // The buttons' actions (after their delay).
  void Previous();
  void Next();
  void StartRun();

 private:
  static void ShowPicture(engine::GameObject* obj);
  static void HidePicture(engine::GameObject* obj);
  void HideAllLoading();
  void HideAllInstruct();
  void ShowInstruct(int i);
};

}  // namespace Qz
