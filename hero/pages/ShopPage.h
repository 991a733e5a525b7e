// The hero mode's coin shop: diamonds into coins at two offers (360 for 30, 900 for 60), each
// confirmed in a window, the coins flying to the coin board; a free offer prepared for a rewarded
// video whose button only pauses the sounds (and is tinted grey without a network).
#pragma once

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Step.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/FlyPoint.h"
#include "hero/battle/PauseObject.h"
#include "hero/battle/SelfDestroy.h"
#include "hero/battle/TopNumsPage.h"

namespace Qz {

class TextManager;

class ShopPage : public engine::Cloneable<ShopPage, PauseObject> {
 public:
  struct Offer {
    int32_t coins, diamonds;
  };
  static constexpr Offer kOffers[3] = {{100, 0}, {360, 30}, {900, 60}};
  // The points an offer's coins make fly.
  static constexpr int FlyPointsFor(int32_t coins) { return coins * 3 / 100 + 5; }
  static constexpr int kTintEveryFrames = 300;
  static constexpr const char* coinBoardTag = "SellCoinBoard";
  static constexpr const char* diamondBoardTag = "SellDiamondBoard";
  static constexpr const char* coinFlyPointTag = "ShopCoinFlyPoint";
  static constexpr const char* diamondFlyPointTag = "ShopDiamondFlyPoint";

  // Set in the scene.
  engine::Ref<engine::GameObject> backButton, coinButton0, coinButton1, coinButton2;
  engine::Ref<engine::anim::Animator> animBackBut, animAllStatic, animAllButton;
  engine::Ref<engine::GameObject> confirmWindow, windowBackButton, windowConfirmButton;
  engine::Ref<engine::canvas::Text> windowNumText, windowDesText;
  engine::Ref<TextManager> textManager;
  engine::Ref<engine::GameObject> allFlyPoint, coinFlyTemplate, diamondFlyTemplate;
  engine::Ref<SelfDestroy> effectGetCoinTemplate, effectGetDiamondTemplate;
  engine::Ref<TopNumsPage> topNumsPageObject;

  int32_t curPurchaseNum = 0;
  int32_t curCostNum = 0;
  std::vector<engine::Ref<FlyPoint>> coinFlyPoints, diamondFlyPoints;
  int32_t updateTick = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void InitHandler(NoticeID id, const NoticeArgs& args);
  void FlyPointCollHandler(NoticeID id, const NoticeArgs& args);
  void ClearGenerate();
  void InitWindow();
  void StartAni();
  void InitInfo();
  void InitButton();

  // The buttons' actions.
  void FreeOffer();
  void OpenOffer(int index);
  void CloseWindow();
  void Purchase();
  // The end of a rewarded video for the free offer (nothing hands it to the ad module).
  void FreeOfferReward(const std::string& type, bool success);

  FlyPoint* AddCoinFlyPoint(float x1, float y1);
  FlyPoint* AddDiamondFlyPoint(float x1, float y1);
  void AddCoinFlyPoints(int num);
  void AddDiamondFlyPoints(int num);
  void FlyFP(const std::vector<engine::Ref<FlyPoint>>& list);
  engine::Step StartFlyPoint(engine::Ref<FlyPoint> flyPoint, int i);

 private:
  FlyPoint* Generate(const engine::Ref<engine::GameObject>& templ, const char* tag);
  void GenerateEffect(const engine::Ref<SelfDestroy>& templ);
  void NetworkTint();
  std::string Text(int row) const;
  engine::canvas::FontRef Font() const;
};

}  // namespace Qz
