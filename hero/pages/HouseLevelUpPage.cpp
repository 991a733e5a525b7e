/*
 * Offers the next house level for coins and carries out the purchase. The INITHOUSELEVELUPPAGE
 * notice drives it: InitHandler sets levelCost from the saved level, picks the window style, then
 * has InitInfo fill in the texts and InitButton bind the buttons. InitButton also takes the coin
 * count into coins_, which Confirm later checks and pays from. Both ways out hide the window,
 * change to SELLPAGE and send INITSELLPAGE, with the new level as argument after a purchase.
 */
#include "hero/pages/HouseLevelUpPage.h"

#include <algorithm>

#include "config/FragmentExchangeInfo.h"
#include "config/LangInfo.h"
#include "config/texts/TextManager.h"
#include "engine/canvas/Canvas.h"
#include "engine/core/Log.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/PageType.h"
#include "hero/pages/Util.h"
#include "hero/pages/UtilPage.h"
#include "player/PlayerInfo.h"

namespace Qz {
namespace {

std::string Row(int row) {
  // A missing row gives an empty string, so the window still opens with that text blank.
  auto info = LangInfo::GetData(row);
  return info ? info->lang[static_cast<size_t>(ValidLangType(PlayerInfo::GetLangType()))] : std::string();
}

void Tint(engine::GameObject* button, engine::canvas::Color c) {
  if (!button) return;
  if (auto* image = button->GetComponent<engine::canvas::Image>()) image->color = c;
  if (auto* text = button->GetComponentInChildren<engine::canvas::Text>()) text->color = c;
}

}  // namespace

int32_t HouseLevelUpPage::HouseLevel() {
  int32_t saved = PlayerInfo::GetHouseLevel();
  // A saved 7 is used as 4; the saved value itself is not rewritten.
  int32_t level = std::clamp(saved, 0, kTopLevel);
  if (level != saved)
    engine::Log::Error("HouseLevelUpPage: saved HouseLevel ", saved, " is outside 0-4; using ", level);
  return level;
}

void HouseLevelUpPage::OnEnable() {
  NoticeUI::RegisterNotice(NoticeID::INITHOUSELEVELUPPAGE, NoticeCall(this, &HouseLevelUpPage::InitHandler));
}

void HouseLevelUpPage::OnDisable() {
  // The same object and method pair as in OnEnable, so that the notice reaches the page only while
  // it is enabled.
  NoticeUI::UnRegisterNotice(NoticeID::INITHOUSELEVELUPPAGE,
                             NoticeCall(this, &HouseLevelUpPage::InitHandler));
}

void HouseLevelUpPage::InitHandler(NoticeID, const NoticeArgs&) {
  int32_t coins = PlayerInfo::GetCoinNum();
  // Must come before CanLevelUp, which compares the coins with levelCost. At level 2 the cost is
  // 500; the top level also has an entry, so the index is valid there too.
  levelCost = levelCosts[static_cast<size_t>(HouseLevel())];
  if (CanLevelUp(coins))
    UtilPage::ShowConfirmWindow(confirmWindow.get());
  else
    UtilPage::ShowConfirmWindow2(confirmWindow.get());
  InitInfo();
  InitButton();
}

void HouseLevelUpPage::InitInfo() {
  auto font = textManager ? textManager->getCurFont(ValidLangType(PlayerInfo::GetLangType())) : nullptr;
  // The top level has its own three rows and shows no cost.
  if (HouseLevel() == kTopLevel)
    UtilPage::UpdateConfirmWindow(confirmWindow.get(), Row(37), Row(38), Row(39), font);
  else
    UtilPage::UpdateConfirmWindow(confirmWindow.get(), std::to_string(levelCost) + " " + Row(34), Row(35),
                                  Row(36), font);
}

void HouseLevelUpPage::InitButton() {
  Util::BindDelayedButton(this, backButton.get(), [this] {
    AudioManager::Play(AudioType::NOR_BACKBTN);
    UtilPage::HideConfirmWindow(confirmWindow.get());
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
    NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
  });
  coins_ = PlayerInfo::GetCoinNum();
  if (!levelUpButton) return;
  // The page can be opened repeatedly: clearing the triggers drops a confirm bound on an earlier
  // opening, and the white tint below undoes an earlier dark one.
  if (!CanLevelUp(coins_)) {
    if (auto* trigger = levelUpButton->GetComponent<engine::canvas::EventTrigger>())
      trigger->triggers.clear();
    Tint(levelUpButton.get(), {60.0f / 255, 60.0f / 255, 60.0f / 255, 1});
    return;
  }
  Util::BindDelayedButton(this, levelUpButton.get(), [this] { Confirm(); });
  Tint(levelUpButton.get(), {1, 1, 1, 1});
}

void HouseLevelUpPage::Confirm() {
  const int32_t level = HouseLevel();
  // Tested again at the press, since next + 1 and the cost table have no level beyond the top.
  if (level == kTopLevel) return;
  AudioManager::Play(AudioType::NOR_BACKBTN);
  if (coins_ < levelCost) return;
  const int32_t next = level + 1;
  PlayerInfo::SetCoinNum(coins_ - levelCost);
  PlayerInfo::SetHouseLevel(next);
  // The exchange's tiers follow the house level: its start moves so that its end time stays.
  auto before = FragmentExchangeInfo::GetData(next);
  // Row numbers are one above the level: going from level 1 to 2 compares rows 2 and 3. With a
  // start of 1000 and waits of 600 and then 400, the start becomes 1200 and the end stays 1600.
  // The waits are widened to 64 bits before the subtraction so that it can't overflow.
  auto after = FragmentExchangeInfo::GetData(next + 1);
  if (before && after)
    PlayerInfo::SetFragmentExchangeTick(PlayerInfo::GetFragmentExchangeTick() -
                                        (int64_t{after->waitTime} - int64_t{before->waitTime}));
  else
    engine::Log::Error("HouseLevelUpPage: no FragmentExchangeInfo rows ", next, " and ", next + 1,
                       "; the exchange start is kept");
  UtilPage::HideConfirmWindow(confirmWindow.get());
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
  NoticeUI::Broadcast(NoticeID::INITSELLPAGE, {next});
}

}  // namespace Qz
