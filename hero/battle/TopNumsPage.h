// The top bar of the menu pages: the juice, diamond and coin counters in a row along the top. Pages
// call Init when they fill themselves and Update when the juice count may have changed.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/canvas/Text.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace Qz {

class TopNumsPage : public engine::Cloneable<TopNumsPage, engine::Behaviour> {
 public:
  // Set in the scene.
  engine::Ref<engine::GameObject> fragment, diamond, coin;
  engine::Ref<engine::canvas::Text> JuiceNum;
  // The diamond and coin counts beside their icons; without them a player sees "0" whatever is owned.
  engine::Ref<engine::canvas::Text> DiamondNum, CoinNum;
  // Filled by Init.
  engine::Ref<engine::anim::Animator> animFragment, animDiamond, animCoin;
  engine::Ref<engine::canvas::Button> btnFragment, btnDiamond, btnCoin;  // the counters' buttons: no action

  static constexpr float kRowY = 560;

  // The page type is not used.
  void Init(int pageType);
  using engine::Behaviour::Update;
  void Update(int pageType);

  void InitAnimator();
  void StartAni();
  void InitInfo();
  void InitButton();
  // The juice counter's height at Init: the screen's top edge in design units, less 100.
  static float TopRowY();
};

}  // namespace Qz
