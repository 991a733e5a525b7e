// The stage page (STAGEPAGE): up to twenty stage nodes "lv1".."lv20" in a scrolled list (one per
// stage reached, from the saved level of game 1001), a marker on the selected one, the play and back
// buttons. Of the four chapters one is shown: chapter 1 plays the selected stage (game 1000 + stage,
// the stage along), chapters 2 to 4 their fixed battle (1000 + chapter) once unlocked. Opened by
// CHANGEPAGE [STAGEPAGE] and INITSTAGEPAGE [] (keep the chapter), [x] (chapter 4) or four arguments
// (chapter 1). A plain behaviour: the battle's pause does not reach it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Step.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/TopNumsPage.h"

namespace Qz {

class UtilPage;

class StagePage : public engine::Cloneable<StagePage, engine::Behaviour> {
 public:
  static constexpr int CHAPTERTOTALNUM = 4;
  static constexpr int kStageNodes = 20;
  static constexpr const char* kNodePath = "ScrollView/Viewport/Content/LV/lv";

  // Set in the scene.
  std::vector<engine::Ref<engine::GameObject>> gameButtonList;
  engine::Ref<engine::GameObject> playButton, backButton, playButtonBase, backButtonBase, playerHead,
      starWrapper;
  std::vector<engine::Ref<engine::canvas::Image>> playButtonImgs;
  engine::Ref<engine::canvas::ScrollRect> scrollView;
  engine::Ref<TopNumsPage> topNumsPageObject;
  engine::Ref<UtilPage> utilPage;

  int midChapterNum = 1;
  int curStageLevel = 1;
  int selectLv = 1;
  bool lrAniming = false;
  std::map<int, int> selectedHeroX;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Init();

  void InitHandler(NoticeID id, const NoticeArgs& args);
  void MidchapterSet(NoticeID id, const NoticeArgs& args);
  void RewardSuccessHandler(NoticeID id, const NoticeArgs& args);
  void InitGameButton();
  void resetAllLv();
  void InitInfo();
  void InitChapterTopBases(int dir);
  void InitSelectedHeros();
  engine::Step DelayShowAllWindow(int chapterNum);
  engine::Step DelayShowLockWindow(int chapterNum);
  // The play actions (after the button's delay).
  void PlayChapter1();
  void PlayChapter();

  engine::GameObject* Node(int n) const;
  // The saved stage of game 1001 for the page: none without a record; one above the last stage the
  // battle table has, or below 1, is logged and clamped.
  static std::optional<int> SavedStage();

 private:
  void EnablePlay(void (StagePage::*action)());
};

}  // namespace Qz
