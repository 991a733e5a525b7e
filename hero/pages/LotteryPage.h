// A nine-prize lottery that nothing in the program opens: each visit deals a prize to each slot and
// allows one draw, ten flashes of a marker whose last slot pays its prize (coins, diamonds or juice),
// then a prize window with a double button (which only pauses the sounds) and a way home.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Step.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PauseObject.h"

namespace Qz {

class TextManager;
class UtilPage;

class LotteryPage : public engine::Cloneable<LotteryPage, PauseObject> {
 public:
  struct Prize {
    enum Kind { Coins, Diamonds, Juice } kind;
    int32_t amount;
  };
  static constexpr Prize kPrizes[9] = {{Prize::Coins, 5},    {Prize::Coins, 10},   {Prize::Coins, 30},
                                       {Prize::Diamonds, 1}, {Prize::Diamonds, 2}, {Prize::Diamonds, 5},
                                       {Prize::Juice, 10},   {Prize::Juice, 20},   {Prize::Juice, 30}};
  static constexpr int kFlashes = 10;

  // Set in the scene.
  engine::Ref<engine::GameObject> backButton, lotteryButton, homeButton, adButton, confirmWindow,
      colorBarParticleTem;
  engine::Ref<engine::canvas::Text> prizeText, prizeTopDesNumText, prizeDesText, adText;
  engine::Ref<engine::canvas::Image> lotteryHit, lotteryHitItem, lotteryMiss, prizeImg;
  std::vector<engine::Ref<engine::canvas::Image>> lotteryItems, lotteryItemImgs, itemTemplates;
  engine::Ref<engine::anim::Animator> pageAnimator;
  engine::Ref<TextManager> textManager;
  engine::Ref<UtilPage> utilPage;

  std::map<int, std::string> prizeDes, prizeDoubleDes, adDes;
  std::map<int, int32_t> prizeContent;
  bool canLottery = false;
  std::vector<int> itemNums;
  std::vector<engine::Ref<engine::GameObject>> colorBarParticleObjs;
  int prizeIndex = 0;

  void OnEnable() override;
  void OnDisable() override;
  void InitHandler(NoticeID id, const NoticeArgs& args);
  void InitButton();
  void StartAni();
  void ClearOldInfo();
  void InitInfo();
  void InitPrize();

  void Draw();
  engine::Step ShowLotteryProcess();
  void ShowConfirmWindow();
  void LeaveWindow();
  void DoubleButton();
  void DoubleReward(const std::string& type, bool success);

 private:
  void PlaceAdButton();
  void Pay(int index, bool twice);
};

}  // namespace Qz
