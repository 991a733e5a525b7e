// The page helpers held by one scene object: confirm windows, the top bar reset and the per-chapter
// stage figures.
#pragma once

#include <string>
#include <vector>

#include "engine/canvas/Text.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/PageType.h"
#include "hero/battle/TopNumsPage.h"
#include "hero/pages/Util.h"

namespace Qz {

class UtilPage : public engine::Cloneable<UtilPage, engine::Behaviour> {
 public:
  engine::Ref<TopNumsPage> topNumsPageObject;
  // Entry d of each list carries the sprite of digit d in that currency's style.
  std::vector<engine::Ref<engine::canvas::Image>> CoinNums, FragNums, DiamondNums;

  // Every active label inside the window gets the font; the ones tagged "confirmWindowPrice",
  // "confirmWindowDes" and "confirmWindowBtnText" get the price, the description and the button text.
  static void UpdateConfirmWindow(engine::GameObject* cw, const std::string& price, const std::string& des,
                                  const std::string& btnStr, const engine::canvas::FontRef& font);
  // At (0, 0, 0), its animator playing "start" ("start2": the offer the player cannot take).
  static void ShowConfirmWindow(engine::GameObject* cw);
  static void ShowConfirmWindow2(engine::GameObject* cw);
  // Parked at (8000, 0, 0); it stays active.
  static void HideConfirmWindow(engine::GameObject* cw);
  // The first object inside the window tagged "confirmWindowBtn" / "confirmWindowBack", or none.
  static engine::GameObject* GetConfirmWindowConfirmButton(engine::GameObject* cw);
  static engine::GameObject* GetConfirmWindowBackButton(engine::GameObject* cw);

  void UpdateTopNumbers(PageType type);

  // The number in four digit images (index 0 leftmost), in the digit style of the currency, zero
  // padded, only its last four digits; placed leftwards from the rightmost image, a "1" narrower.
  // Fewer than four images, or a style without ten digits: logged, nothing changes.
  void GenerateNums(NumType type, const std::vector<engine::Ref<engine::canvas::Image>>& images, int num);
  // One star particle from the pool "WholeObjPool" at the world origin, returned to it when its
  // effect ends. The page is not used.
  void ShowStarEffect(engine::GameObject* page);

  // Stage figures of GameConf row 1000 + n.
  static int GetGameMode(int n);
  // The chapter's pattern goal: 0 for every chapter (the row is looked up, a missing one logged).
  static int GetGameTotalScoreSetting(int n);
  static int ComputeStageLevel(int n, int score);
  static float ComputeStageProgress(int n, int score);
  static int ComputeStageRestPatternNum(int, int) { return 0; }
  static int ComputeStageRestTime(int, int timePlay) { return -timePlay; }
  static float ComputeStageAndTotalProgress(int, int) { return 0; }
  static float ComputeTotalProgress(int n, int score);

  // The battle reads its stage figures (level, progress, the pattern goal) through these helpers.
  static void WireBattle(GamePage& battle);
};

}  // namespace Qz
