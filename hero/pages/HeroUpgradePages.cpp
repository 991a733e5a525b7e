/*
 * Runs the two pages that sell a hero upgrade for coins, one for levels and one for stars, on a
 * shared base. An init notice carries the hero's id; the base binds the buttons, reads the stored
 * record, and lets the derived page print the present and next values with the price. A click on
 * upgrade checks the cap and the coins, pays, saves the record, prints the page again and opens a
 * result window, whose confirm button leads back to the detail page. The price field is shared
 * state: printing sets it and the next upgrade charges it.
 */
#include "hero/pages/HeroUpgradePages.h"

#include <string>

#include "config/HeroInfo.h"
#include "config/texts/Captions.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/CoinHalo.h"
#include "hero/battle/PageType.h"
#include "hero/pages/CardParts.h"
#include "hero/pages/HeroPage.h"
#include "hero/pages/HeroTutorial.h"
#include "hero/pages/Util.h"
#include "hero/pages/UtilPage.h"
#include "player/HeroRules.h"
#include "player/PlayerInfo.h"

namespace Qz {
namespace {

engine::anim::Animator* AnimatorOf(const engine::Ref<engine::GameObject>& obj) {
  return obj ? obj->GetComponent<engine::anim::Animator>() : nullptr;
}

// The level cap of the record's stars (25 without the hero's row).
int32_t Cap(const HeroLocalInfo& record) {
  // The index relies on a star level of at least 1, so the record passed in must have been through
  // Record() and its check.
  auto row = HeroInfo::GetData(record.HeroID);
  return row ? row->maxLevel[static_cast<size_t>(record.starLevel - 1)] : HeroRules::kMaxNormalLevel;
}

}  // namespace

// ---- shared ----

void HeroUpgradePage::Start() {
  InitAnimator();
  // Before the player is set up (its language stored): the page's init writes it in the language.
  if (resultInfo) resultInfo->SetText(kWelcome);
}

void HeroUpgradePage::InitAnimator() {
  animYellowBase = engine::Ref<engine::anim::Animator>(AnimatorOf(yellowBase));
  animYellowBaseTop = engine::Ref<engine::anim::Animator>(AnimatorOf(yellowBaseTop));
  animHeroInfoWrap = engine::Ref<engine::anim::Animator>(AnimatorOf(heroInfoWrap));
  animBottomButtonWrap = engine::Ref<engine::anim::Animator>(AnimatorOf(bottomButtonWrap));
}

void HeroUpgradePage::InitHandler(NoticeID id, const NoticeArgs& args) {
  // Bound first, so the back button works even if the id is bad or the hero is not owned. It must
  // also precede InitHeroInfo, whose ButtonLook may remove the upgrade button's click listeners
  // again.
  InitButton();
  const int* heroID = args.empty() ? nullptr : std::any_cast<int>(&args[0]);
  if (!heroID) {
    engine::Log::Error(NoticeIDName(id), ": the first argument is not a hero id; the page is not filled");
    return;
  }
  // Record() looks the hero up by curHeroID, so the id has to be stored before the call.
  curHeroID = *heroID;
  auto record = Record();
  if (!record) return;
  StartAni();
  InitHeroInfo(*record);
  if (resultInfo) resultInfo->SetText(Captions::Stored(kWelcome));
  curHeroID = record->HeroID;
}

void HeroUpgradePage::InitButton() {
  Util::BindDelayedButton(this, backButton.get(), [this] {
    AudioManager::Play(AudioType::NOR_BACKBTN);
    ReturnToDetail();
  });
  Util::BindDelayedButton(this, upgradeButton.get(), [this] { Upgrade(); });
  Util::BindDelayedButton(this, windowConfirmButton.get(), [this] { WindowConfirm(); });
}

// Hands out a checked copy of the stored record. Changes to it are lost until they are written
// back with SetCertainHeroLocalInfo, as both Upgrade methods do.
std::optional<HeroLocalInfo> HeroUpgradePage::Record() const {
  auto record = PlayerInfo::GetCertainHeroLocalInfo(curHeroID);
  if (!record) {
    engine::Log::Error("HeroUpgradePage: hero ", curHeroID, " is not owned");
    return std::nullopt;
  }
  HeroRules::CheckForUse(*record);
  return record;
}

// Reads the record anew instead of passing on the one printed here, so the detail page receives
// the level or stars just bought. That page expects a whole HeroLocalInfo, not an id.
void HeroUpgradePage::ReturnToDetail() {
  auto record = Record();
  if (!record) {
    // Nothing to show on the detail page: the roster instead.
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::ALLHEROPAGE});
    NoticeUI::Broadcast(NoticeID::INITALLHEROPAGE);
    return;
  }
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::HEROPAGE});
  NoticeUI::Broadcast(NoticeID::INITHEROPAGE, {*record});
}

// An unknown hero, or an absent or empty picture slot, keeps the sprite the image already has.
void HeroUpgradePage::SetPicture(engine::canvas::Image* image, int32_t heroID) const {
  auto index = Util::heroIDtoIndex().find(heroID);
  if (!image || index == Util::heroIDtoIndex().end() || index->second >= static_cast<int>(heroImgs.size()) ||
      !heroImgs[static_cast<size_t>(index->second)])
    return;
  image->sprite = heroImgs[static_cast<size_t>(index->second)]->sprite;
}

void HeroUpgradePage::ShowWindow(const HeroLocalInfo& record) {
  if (resultShade) resultShade->SetActive(true);
  // The success answers any refusal still written below the card.
  if (resultInfo) resultInfo->SetText(Captions::Stored(kWelcome));
  if (confirmWindow) {
    // The window is shown by moving it to the origin and hidden by moving it away again; just the
    // shade is switched on and off.
    confirmWindow->transform()->SetLocalPosition({0, 0, 0});
    if (auto* anim = confirmWindow->GetComponent<engine::anim::Animator>()) anim->Play("start");
  }
  AudioManager::Play(AudioType::LSP_UPGRADEAWARD);
  SetPicture(checkHeroImg.get(), record.HeroID);
}

void HeroUpgradePage::HideWindow(const engine::Vector3& parked) {
  if (confirmWindow) confirmWindow->transform()->SetLocalPosition(parked);
  if (resultShade) resultShade->SetActive(false);
}

// Off removes the click listeners and tints the button, while on restores the tint alone, since
// the bindings come from InitButton. The look does not guard the purchase: Upgrade tests the cap
// and the coins itself.
void HeroUpgradePage::ButtonLook(bool off) {
  if (!upgradeButton) return;
  if (off) {
    if (auto* b = upgradeButton->GetComponent<engine::canvas::Button>()) b->onClick.RemoveAllListeners();
    CardParts::Tint(upgradeButton.get(), kShortTint);
  } else {
    CardParts::Tint(upgradeButton.get(), {1, 1, 1, 1});
  }
}

void HeroUpgradePage::PlayCommon(float heroInfoSpeed) {
  if (animYellowBase) {
    animYellowBase->speed = 1;
    animYellowBase->Play("start");
  }
  if (animYellowBaseTop) {
    animYellowBaseTop->speed = 2;
    animYellowBaseTop->Play("PM_final_yellowbase");
  }
  if (animBottomButtonWrap) animBottomButtonWrap->Play("start");
  if (animHeroInfoWrap) {
    // A speed of 0 means that the animator keeps the speed it has; the star-up page passes that,
    // the level-up page 0.5.
    if (heroInfoSpeed > 0) animHeroInfoWrap->speed = heroInfoSpeed;
    animHeroInfoWrap->Play("start");
  }
}

namespace {

void HaloAndStar(engine::GameObject* window, UtilPage* util, engine::GameObject* page) {
  if (window)
    if (auto* halo = window->GetComponentInChildren<CoinHalo>()) halo->DelayShowUp();
  if (util) util->ShowStarEffect(page);
}

}  // namespace

// ---- level-up ----

void HeroLevelUpPage::OnEnable() {
  // OnDisable has to name the same object and method, so that it takes back this very
  // registration. The handler belongs to the base class, hence the cast.
  NoticeUI::RegisterNotice(NoticeID::INITHEROLEVELUPPAGE,
                           NoticeCall(static_cast<HeroUpgradePage*>(this), &HeroUpgradePage::InitHandler));
}

void HeroLevelUpPage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::INITHEROLEVELUPPAGE,
                             NoticeCall(static_cast<HeroUpgradePage*>(this), &HeroUpgradePage::InitHandler));
}

void HeroLevelUpPage::StartAni() {
  PlayCommon(0.5f);
}

void HeroLevelUpPage::InitHeroInfo(const HeroLocalInfo& record) {
  const int32_t n = record.normalLevel;
  auto set = [&](int entry, const std::string& text) {
    if (entry < static_cast<int>(heroInfoText.size()) && heroInfoText[static_cast<size_t>(entry)])
      heroInfoText[static_cast<size_t>(entry)]->SetText(text);
  };
  // Below the top the text shows both levels, as in "LV 7 > LV 8"; at kMaxNormalLevel there is no
  // next one, and the level and stat texts show the present value alone.
  const bool top = n >= HeroRules::kMaxNormalLevel;
  set(0, top ? "LV " + std::to_string(n) : "LV " + std::to_string(n) + " > LV " + std::to_string(n + 1));
  const std::pair<int, int32_t> stats[] = {{1, record.firePowerLevel}, {2, record.fireIntervalLevel},
                                           {5, record.healthLevel},    {7, record.maxSpeedLevel},
                                           {8, record.jumpPowerLevel}, {9, record.bulletTimeLevel}};
  for (auto [entry, level] : stats) {
    // The next value is read at level + 1, which Value clamps to the table. With 25 levels, a stat
    // at index 24 asks for 25 and gets entry 24 again, so both sides show the same number.
    std::string now = HeroStatText::Value(record.HeroID, entry, level);
    set(entry, HeroStatText::Named(
                   entry, top ? now : now + " > " + HeroStatText::Value(record.HeroID, entry, level + 1)));
  }
  HeroStatText::HideUnvalued(heroInfoText);
  SetPicture(curHeroImg.get(), record.HeroID);
  const int32_t coins = PlayerInfo::GetCoinNum();
  // Upgrade charges this field without working the price out again, so the label and the amount
  // paid agree.
  levelUpCost = Cost(n);
  if (auto* label = CardParts::FirstTextBelow(upgradeButton.get()))
    label->SetText(std::to_string(levelUpCost));
  auto& prefs = engine::io::Prefs::Current();
  if (HeroTutorial::Index() == 7 && prefs.GetInt(kTutorialGrantKey, 0) == 0) {
    // The tutorial pays for the level-up it asks for, once per player: the mark is saved, or every
    // start that reaches the page at this step would pay again.
    prefs.SetInt(kTutorialGrantKey, 1);
    PlayerInfo::SetCoinNum(Qz::AddClamped(PlayerInfo::GetCoinNum(), levelUpCost));
  }
  ButtonLook(coins < levelUpCost || n >= Cap(record));
}

// The cap is tested before the coins, so a hero at the cap is told so even when the player is also
// short of coins. A refusal changes neither the coins nor the record.
void HeroLevelUpPage::Upgrade() {
  HeroTutorial::SecondRemove(7);
  AudioManager::Play(AudioType::NOR_UP_BTN);
  auto record = Record();
  if (!record) return;
  // Refused at the cap of the stars as at 25: the detail page turns its button off there too.
  if (record->normalLevel >= HeroRules::kMaxNormalLevel || record->normalLevel >= Cap(*record)) {
    if (resultInfo) resultInfo->SetText(Captions::Stored(kAtTop));
    return;
  }
  const int32_t coins = PlayerInfo::GetCoinNum();
  if (coins < levelUpCost) {
    if (resultInfo) resultInfo->SetText(Captions::Stored(kShort));
    return;
  }
  AudioManager::Play(AudioType::LSP_UPGRADEBUTTON);
  // Pay, raise, save, and then print. InitHeroInfo replaces levelUpCost with the price of the
  // following level, so printing before the payment would charge the wrong amount.
  PlayerInfo::SetCoinNum(coins - levelUpCost);
  HeroRules::LevelUp(*record);
  PlayerInfo::SetCertainHeroLocalInfo(curHeroID, *record);
  InitHeroInfo(*record);
  ShowCheckWindow(*record);
}

void HeroLevelUpPage::ShowCheckWindow(const HeroLocalInfo& record) {
  // ShowWindow comes first because it also resets the message below the card and sets the hero's
  // picture; the new level is then written into the window.
  ShowWindow(record);
  if (checkHeroText) checkHeroText->SetText("LV " + std::to_string(record.normalLevel));
  HaloAndStar(confirmWindow.get(), utilPage.get(), gameObject());
}

void HeroLevelUpPage::WindowConfirm() {
  HeroTutorial::FirstShow(7);
  AudioManager::Play(AudioType::NOR_UP_BTN);
  // Moves the window out of the way and drops the shade before leaving, so that neither is still
  // up when the page is opened again.
  HideWindow({500, 500, 0});
  ReturnToDetail();
}

// ---- star-up ----

void HeroStarUpPage::OnEnable() {
  NoticeUI::RegisterNotice(NoticeID::INITHEROSTARUPPAGE,
                           NoticeCall(static_cast<HeroUpgradePage*>(this), &HeroUpgradePage::InitHandler));
  // Keyed by the stars the hero has now, not by those it will have: going from 2 stars to 3 costs
  // 800, from 4 to 5 costs 1500. There is no key for 5, and InitHeroInfo does not look a price up
  // there.
  starUpCostDict = {{0, 300}, {1, 500}, {2, 800}, {3, 1100}, {4, 1500}};
}

void HeroStarUpPage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::INITHEROSTARUPPAGE,
                             NoticeCall(static_cast<HeroUpgradePage*>(this), &HeroUpgradePage::InitHandler));
}

void HeroStarUpPage::StartAni() {
  PlayCommon(0);
}

void HeroStarUpPage::InitHeroInfo(const HeroLocalInfo& record) {
  const int32_t s = record.starLevel;
  auto row = HeroInfo::GetData(record.HeroID);
  const bool top = s >= HeroRules::kMaxStarLevel;
  if (heroLevelText && row) {
    // The cap for s stars stands at index s - 1 and the next one at s. With 2 stars the text joins
    // entries 1 and 2; at the top just the last entry is read, since s would lie past the table.
    std::string cap = "LV " + std::to_string(row->maxLevel[static_cast<size_t>(s - 1)]) + " MAX";
    heroLevelText->SetText(
        top ? cap : cap + " > LV " + std::to_string(row->maxLevel[static_cast<size_t>(s)]) + " MAX");
  }
  SetPicture(curHeroImg.get(), record.HeroID);
  UpdateLevelStars(s, heroStarWrapCur.get());
  auto moveX = [](const engine::Ref<engine::GameObject>& wrap, float x) {
    if (!wrap) return;
    engine::Vector3 p = wrap->transform()->localPosition();
    wrap->transform()->SetLocalPosition({x, p.y, 0});
  };
  if (!top) {
    UpdateLevelStars(s + 1, heroStarWrapNext.get());
    // The present stars start further left the more there are: x is 5 for one star, -2.5 for two
    // and -17.5 for four, while the next stars stay at 25. moveX keeps the wrap's y and sets z to
    // 0.
    moveX(heroStarWrapCur, 12.5f - 7.5f * static_cast<float>(s));
    moveX(heroStarWrapNext, 25);
    if (levelSplitText) levelSplitText->SetEnabled(true);
  } else {
    // With no next stage the second wrap is lit for 0 stars, the present stars move to x 0 and the
    // text between them is switched off.
    UpdateLevelStars(0, heroStarWrapNext.get());
    moveX(heroStarWrapCur, 0);
    if (levelSplitText) levelSplitText->SetEnabled(false);
  }
  const int32_t coins = PlayerInfo::GetCoinNum();
  if (!top) {
    starUpCost = starUpCostDict[s];
    if (auto* label = CardParts::FirstTextBelow(upgradeButton.get()))
      label->SetText(std::to_string(starUpCost));
  }
  // At the top starUpCost keeps its former value and the label its former text, so `top` has to
  // turn the button off by itself, however many coins there are.
  ButtonLook(coins < starUpCost || top);
}

void HeroStarUpPage::UpdateLevelStars(int32_t starLevel, engine::GameObject* starWrap) {
  const auto stars = CardParts::LightStars(starWrap, starLevel, solidLevel.get(), blankLevel.get());
  // An empty list means that no star images were found under the wrap, so nothing there is
  // switched.
  if (stars.empty()) return engine::Log::Error("Error find heroLevelStarsGO");
  for (size_t i = 0; i < stars.size(); ++i) stars[i]->SetEnabled(static_cast<int32_t>(i) <= starLevel);
}

// Tests the stars before the coins, as the level-up does. Record() has already stopped a hero that
// is not owned, so nothing is paid without a record to raise.
void HeroStarUpPage::Upgrade() {
  AudioManager::Play(AudioType::NOR_UP_BTN);
  auto record = Record();
  if (!record) return;
  if (record->starLevel >= HeroRules::kMaxStarLevel) {
    if (resultInfo) resultInfo->SetText(Captions::Stored(kAtTop));
    return;
  }
  const int32_t coins = PlayerInfo::GetCoinNum();
  if (coins < starUpCost) {
    if (resultInfo) resultInfo->SetText(Captions::Stored(kShort));
    return;
  }
  AudioManager::Play(AudioType::LSP_UPGRADEBUTTON);
  // The payment uses the price printed for the old star level; InitHeroInfo below then sets the
  // next one. With 2 stars and 1000 coins, 800 are paid and 200 stay; printed at 3 stars the price
  // is 1100, so the button goes off.
  PlayerInfo::SetCoinNum(coins - starUpCost);
  HeroRules::StarUp(*record);
  PlayerInfo::SetCertainHeroLocalInfo(curHeroID, *record);
  InitHeroInfo(*record);
  ShowCheckWindow(*record);
}

void HeroStarUpPage::ShowCheckWindow(const HeroLocalInfo& record) {
  ShowWindow(record);
  UpdateCheckWindowLevelStars(record.starLevel);
  HaloAndStar(confirmWindow.get(), utilPage.get(), gameObject());
}

// Lights the stars inside the result window, apart from the two star wraps on the page, which
// InitHeroInfo has already brought up to date.
void HeroStarUpPage::UpdateCheckWindowLevelStars(int32_t starLevel) {
  if (CardParts::LightStars(confirmWindow.get(), starLevel, solidLevel.get(), blankLevel.get()).empty())
    engine::Log::Error("Error find heroLevelStarsGO");
}

void HeroStarUpPage::WindowConfirm() {
  AudioManager::Play(AudioType::NOR_UP_BTN);
  // This page has its own parking place, further out than the level-up page's 500. ShowWindow
  // brings the window back to the origin from either.
  HideWindow({1500, 1500, 0});
  ReturnToDetail();
}

}  // namespace Qz
