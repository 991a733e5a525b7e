// The lottery wheel: a free spin draws one of the six LotteryItems prizes, turns the wheel to its
// slot and shows it in a popup, paid after a rewarded video. Opened by the scene windows'
// "Btn_Lottery" with ShowWnd("LotteryView"); package "Home", component "LotteryWindow": "turn"
// (labels "turnItem0".."turnItem5"), transitions "t0".."t5" (slot i under the pointer), "Btn_Start",
// "Btn_Close", the controller "reward" and the popup label "reward" ("Title", "btnCtrl", "t4", "t2",
// "Btn_Get", "Btn_Quit", "effect", "icon"). Pops as a dialog.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/Decoration.h"
#include "config/LotteryItems.h"
#include "engine/core/Object.h"
#include "framework/kernel/NoticeUI.h"
#include "home/HomeDialog.h"

namespace engine {
class GameObject;
}
namespace Qz {
class DecorationInit;
}

class LotteryView : public HomeDialog {
 public:
  LotteryView() : HomeDialog("Home", "LotteryWindow", true) {}
  ~LotteryView() override;

  // The wheel slot a decoration prize stops at; the drawn index that also selects row 4.
  static constexpr int RANDOWGET = 4;
  // The prize row of a drawn index: i + 1, except RANDOWGET, which gives row 4 (row 5 is never won).
  static int PrizeRow(int index);

  void Spin();
  void Claim();
  void Leave();
  void GetRewardHandler(Qz::NoticeID noticeId, const Qz::NoticeArgs& inputObjs);
  void CloseRewardHandler(Qz::NoticeID noticeId, const Qz::NoticeArgs& inputObjs);
  void checkAD();
  void RefreshProbs() {}
  void ShowEffect();
  static std::string setGoodsName(int32_t itemID);
  // Whether a prize waits for its video (set by a spin, cleared by its award).
  bool pending() const { return pending_; }

  std::shared_ptr<const LotteryItems> item;
  std::shared_ptr<const Decoration> decItem;
  engine::Ref<engine::GameObject> Effect;
  Qz::DecorationInit* decorationInit = nullptr;
  std::array<int32_t, 6> rewardNum{};
  std::vector<float> probList;
  int rad = 0;

 protected:
  void Init() override;
  void Shown() override;
  void Hidden() override;

 private:
  void ShowPrize();
  engine::ui::GComponent* Popup() const;
  void Unregister();

  engine::Ref<engine::GameObject> holder_;
  bool pending_ = false;
};
