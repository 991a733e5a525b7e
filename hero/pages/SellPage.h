// The hero mode's hub (page SELLPAGE): the house level, the lottery countdown and the top bar; the
// game, hero, shop, settings and game-master buttons lead to their pages (the lottery button does
// nothing). Every init brings the home game's windows back through a port: the tree house, then the
// garden or the pier when that is the current home scene, each handed its decoration lists.
// A timed juice-to-coin exchange tiered by the house level runs once its saved flag is set (nothing
// in the program sets it); its collect entry is made when it is ready and given to no control.
// Opened by CHANGEPAGE [SELLPAGE] and INITSELLPAGE [] or [the house level just reached].
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/core/Step.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/FlyPoint.h"
#include "hero/battle/PauseObject.h"
#include "hero/battle/SelfDestroy.h"
#include "hero/battle/TopNumsPage.h"

struct FragmentExchangeInfo;

namespace Qz {

// The home game's windows as the hub sees them: show one by its type name and hand it its lists.
class HubHomePort {
 public:
  virtual ~HubHomePort() = default;
  virtual void ShowHomeWindow(const std::string& name, engine::Component* lists) = 0;
};

// Through the window manager: ShowWnd with empty texts and no callback, then the window's SetData
// (a window that takes no lists, or missing lists: logged).
class WindowManagerHomePort : public HubHomePort {
 public:
  void ShowHomeWindow(const std::string& name, engine::Component* lists) override;
};

class SellPage : public engine::Cloneable<SellPage, PauseObject> {
 public:
  static constexpr const char* coinBoardTag = "SellCoinBoard";
  static constexpr const char* coinFlyPointTag = "SellCoinFlyPoint";
  static constexpr int kMaxCoinFlyPoints = 20;

  // Set in the scene.
  engine::Ref<engine::GameObject> heroButton, gameButton, shopButton, settingButton, lotteryButton,
      gmSettingButton;
  engine::Ref<engine::GameObject> heroButtonBase, gameButtonBase, shopButtonBase, settingButtonBase,
      buttonBase;
  engine::Ref<engine::canvas::Text> lotteryText, levelText;
  engine::Ref<TopNumsPage> topNumsPageObject;
  engine::Ref<engine::GameObject> allStaticUI, allTemplate, allFlyPoint, coinFlyTemplate;
  engine::Ref<SelfDestroy> houseEffectTemplate;
  std::vector<engine::Ref<engine::anim::Animator>> animHouseLevelUps;
  engine::Ref<engine::anim::Animator> fragmentExchangeImgAnimator;
  // The decoration lists of the tree house, garden and pier (components of the start object); when
  // empty at an init they are asked of `homeLists`, which the program fills.
  engine::Ref<engine::Component> decorationInit, decorationInitGarden, decorationInitPier;

  // Taken from their objects at every init; played only by StartAni.
  engine::Ref<engine::anim::Animator> animHeroButBase, animGameButBase, animShopButBase, animButBase,
      animSetBut, animHeroBut, animGameBut, animShopBut;

  int64_t waitSecond = 10;
  std::vector<engine::Ref<FlyPoint>> coinFlyPoints;
  int32_t countOfExchangeButtonRefresh = 0;
  // The exchange's collect entry, made once it is ready; no control carries it.
  std::function<void()> pointerDownFragmentExchangeNewButton;

  // Where the home windows go (none: the window manager).
  HubHomePort* homePort = nullptr;
  // The start object's decoration lists {tree house, garden, pier}, for a hub whose fields are empty.
  static std::function<std::array<engine::Component*, 3>()>& homeLists();

  void OnEnable() override;
  void OnDisable() override;

  void InitHandler(NoticeID id, const NoticeArgs& args);
  void FlyPointCollHandler(NoticeID id, const NoticeArgs& args);
  void InitAnimator();
  void InitSellButton();
  void HandlerInitInfo();
  void InitInfo();
  void StartAni();
  void ShowHomeWindows();
  engine::Step TickUpdate();
  // One pass of the tick: the countdown, then the exchange while its flag is set.
  void TickPass();
  void ExchangePass();
  void Collect();
  void GenerateHouseEffect();
  FlyPoint* GenerateCoinFlyPointObj();
  FlyPoint* AddCoinFlyPoint(float x1, float y1);
  void AddCoinFlyPoints();
  engine::Step ShowCoinFlyPoint(engine::Ref<FlyPoint> flyPoint, int64_t waitTime);
  void FlyCoinFP();
  engine::Step StartCoinFlyPoint(engine::Ref<FlyPoint> flyPoint, int i);

  // Whole seconds since 1970-01-01 UTC, in 64 bits.
  static int64_t Now();
  // The exchange tier of the saved house level is house level + 1; a tier the table lacks is logged
  // by the table and gives none.
  static std::shared_ptr<const FragmentExchangeInfo> Tier(int32_t exchangeId);
  static int32_t TierId();

 private:
  engine::Coroutine tick_;
  bool ticking_ = false;
};

}  // namespace Qz
