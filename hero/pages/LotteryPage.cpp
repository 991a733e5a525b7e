/*
 * Runs one lottery visit, set up afresh by each INITLOTTERYPAGE notice. The setup deals a prize
 * index to each slot in `itemNums` and fills the text and amount tables, which are keyed by that
 * same index. Draw starts a coroutine that flashes a marker over random slots; the last slot drawn
 * is looked up in `itemNums` to give `prizeIndex`, which payment, prize window and doubling all
 * use. `canLottery` closes after the first draw and opens again only with the next setup.
 */
#include "hero/pages/LotteryPage.h"

#include "config/LangInfo.h"
#include "config/texts/TextManager.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "framework/net/NetworkManager.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/CoinHalo.h"
#include "hero/battle/PageType.h"
#include "hero/pages/Util.h"
#include "hero/pages/UtilPage.h"
#include "player/PlayerInfo.h"
#include "player/StatsModule.h"

namespace Qz {
namespace {

// The result indexes the `lang` array in Row, so the player's language setting goes through
// ValidLangType first.
int32_t Lang() {
  return ValidLangType(PlayerInfo::GetLangType());
}

std::string Row(int row) {
  auto info = LangInfo::GetData(row);
  return info ? info->lang[static_cast<size_t>(Lang())] : std::string();
}

// A missing image or rectangle counts as 1 by 1, so the scale computations still have numbers to
// work with.
engine::Vector2 SizeOf(const engine::canvas::Image* image) {
  auto* rect = image ? image->gameObject()->GetComponent<engine::canvas::RectTransform>() : nullptr;
  return rect ? rect->sizeDelta : engine::Vector2{1, 1};
}

// A zero divisor gives scale 0, which makes the picture vanish instead of getting an infinite
// size.
float Ratio(float a, float b) {
  return b != 0 ? a / b : 0;
}

}  // namespace

void LotteryPage::OnEnable() {
  // The page listens only while enabled, so it must be switched on before INITLOTTERYPAGE is
  // broadcast.
  NoticeUI::RegisterNotice(NoticeID::INITLOTTERYPAGE, NoticeCall(this, &LotteryPage::InitHandler));
}

void LotteryPage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::INITLOTTERYPAGE, NoticeCall(this, &LotteryPage::InitHandler));
}

void LotteryPage::PlaceAdButton() {
  if (!adButton) return;
  // Parked first and brought back only with a network, so a button left in view by an earlier
  // visit does not stay there offline.
  adButton->transform()->SetLocalPosition({1000, 1000, 0});
  if (NetworkManager::HasNetwork()) adButton->transform()->SetLocalPosition({27, -32, 0});
}

void LotteryPage::InitHandler(NoticeID, const NoticeArgs&) {
  InitButton();
  StartAni();
  // Must come before InitInfo, which appends: otherwise the previous visit's indexes would stay in
  // front, and the draw would pay by them and not by the pictures shown.
  ClearOldInfo();
  InitInfo();
  InitPrize();
  PlaceAdButton();
}

void LotteryPage::InitButton() {
  PlaceAdButton();
  Util::BindDelayedButton(this, backButton.get(), [] {
    AudioManager::Play(AudioType::NOR_BACKBTN);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
    NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
  });
  Util::BindDelayedButton(this, lotteryButton.get(), [this] { Draw(); });
  Util::BindDelayedButton(this, homeButton.get(), [this] { LeaveWindow(); });
  Util::BindPointerDown(adButton.get(), [this] { DoubleButton(); });
}

void LotteryPage::StartAni() {
  if (!pageAnimator) return;
  pageAnimator->speed = 0.3f;
  pageAnimator->Play("start");
}

void LotteryPage::ClearOldInfo() {
  itemNums.clear();
}

void LotteryPage::InitInfo() {
  const int n = static_cast<int>(lotteryItemImgs.size());
  auto& rnd = engine::App::Current().random();
  for (int i = 0; i < n; ++i) {
    // 0 .. 10n-2 over ten: the last index comes up one tenth less often than the others.
    int k = rnd.Range(0, 10 * n - 1) / 10;
    // Added even when the slot's picture or template turns out to be missing, so that itemNums[i]
    // stays the prize of slot i. Draws are independent, so several slots may hold the same prize.
    itemNums.push_back(k);
    auto* slot = lotteryItemImgs[i].get();
    auto* templ = k < static_cast<int>(itemTemplates.size()) ? itemTemplates[k].get() : nullptr;
    if (!slot || !templ) continue;
    // Each slot says what it holds: its prize's line ("5 GOLD!") under the picture.
    if (engine::Transform* holder = slot->transform()->parent())
      if (engine::Transform* amount = holder->Find("amount"))
        if (auto* text = amount->gameObject()->GetComponent<engine::canvas::Text>())
          text->SetText(Row(12 + k));
    slot->sprite = templ->sprite;
    engine::Vector2 t = SizeOf(templ), s = SizeOf(slot);
    // Scales the slot to the template's size, whatever its own: a template 60 wide in a slot 80
    // wide gives 0.75.
    slot->transform()->SetLocalScale({Ratio(t.x, s.x), Ratio(t.y, s.y), 0});
  }
  if (lotteryHit) lotteryHit->transform()->SetLocalPosition({1000, 1000, 0});
}

void LotteryPage::InitPrize() {
  canLottery = true;
  auto font = textManager ? textManager->getCurFont(Lang()) : nullptr;
  if (prizeText) {
    prizeText->SetText(Row(11));
    prizeText->SetFont(font);
  }
  for (int i = 0; i < 9; ++i) {
    // Text rows run in blocks by prize index: 12 to 20 name the prize, 21 to 29 the doubled one.
    // Rows 30 to 32 serve three prizes each, so the diamond prizes 3 to 5 share row 31 (30 + 4 / 3
    // = 31).
    prizeDes[i] = Row(12 + i);
    prizeDoubleDes[i] = Row(21 + i);
    prizeContent[i] = kPrizes[i].amount;
    adDes[i] = Row(30 + i / 3);
  }
}

void LotteryPage::Draw() {
  if (canLottery) {
    AudioManager::Play(AudioType::LP_START);
    StartCoroutine(ShowLotteryProcess());
  } else if (prizeText) {
    // The visit's one draw is already used, so a further tap only changes the prompt.
    prizeText->SetText(Row(33));
    prizeText->SetFont(textManager ? textManager->getCurFont(Lang()) : nullptr);
  }
  // Cleared at the tap and not when the flashes end, so tapping during them cannot start a second
  // draw beside the first.
  canLottery = false;
}

engine::Step LotteryPage::ShowLotteryProcess() {
  AudioManager::Play(AudioType::LP_START);
  int counter = kFlashes;
  int slot = 0;
  auto& rnd = engine::App::Current().random();
  // A slot can be marked only if it has both a place and a picture, hence the shorter of the two
  // lists.
  const int slots = static_cast<int>(std::min(lotteryItems.size(), lotteryItemImgs.size()));
  while (true) {
    // Draws 0 to 88, so slots 0 to 7 have ten chances each in 89 and slot 8 has nine.
    slot = rnd.Range(0, 89) / 10;
    if (slot < slots && lotteryHit && lotteryItems[slot]) {
      lotteryHit->transform()->SetLocalPosition(lotteryItems[slot]->transform()->localPosition());
      if (lotteryHitItem && lotteryItemImgs[slot]) {
        auto* img = lotteryItemImgs[slot].get();
        lotteryHitItem->sprite = img->sprite;
        engine::Vector2 s = SizeOf(img), m = SizeOf(lotteryHitItem.get());
        engine::Vector3 sc = img->transform()->localScale();
        // The marker's picture takes the size at which the slot is seen, its own size times its
        // scale: 80 at scale 0.75 is 60, and on a marker picture 120 wide that needs 0.5.
        lotteryHitItem->transform()->SetLocalScale({Ratio(s.x * sc.x, m.x), Ratio(s.y * sc.y, m.y), 0});
      }
    }
    // The counter runs from 10 to 1, so five flashes last 0.5 s and the next five 0.2 s, about 3.5
    // s in all.
    co_await engine::WaitSeconds{counter >= 6 ? 0.5 : 0.2};
    AudioManager::Play(AudioType::LP_START);
    if (--counter <= 0) break;
  }
  // The draw assumes nine slots. If fewer were dealt, a slot beyond them has no prize, and the
  // draw ends unpaid with no window.
  if (slot >= static_cast<int>(itemNums.size())) {
    engine::Log::Error("LotteryPage: the marker stopped on slot ", slot, " of ", itemNums.size(), " dealt");
    co_return;
  }
  prizeIndex = itemNums[slot];
  if (prizeText) prizeText->SetText(prizeDes[prizeIndex]);
  AudioManager::Play(AudioType::LP_INPROCESS);
  // Paid before the wait, so the credit does not depend on the prize window being reached.
  Pay(prizeIndex, false);
  co_await engine::WaitSeconds{1};
  ShowConfirmWindow();
}

// The flag is ignored: each call credits the single amount. DoubleReward calls it a second time,
// so a prize of 30 comes to the 60 that its label shows. The amounts come from InitPrize, which
// must have run.
void LotteryPage::Pay(int index, bool) {
  const int32_t amount = prizeContent[index];
  switch (kPrizes[index].kind) {
    case Prize::Coins:
      PlayerInfo::SetCoinNum(Qz::AddClamped(PlayerInfo::GetCoinNum(), amount));
      break;
    case Prize::Diamonds:
      PlayerInfo::SetDiamondNum(Qz::AddClamped(PlayerInfo::GetDiamondNum(), amount));
      break;
    case Prize::Juice:
      // Juice prizes are kept in the player's fragment count.
      PlayerInfo::SetFragmentNum(Qz::AddClamped(PlayerInfo::GetFragmentNum(), amount));
      break;
  }
}

void LotteryPage::ShowConfirmWindow() {
  if (confirmWindow) confirmWindow->transform()->SetLocalPosition({0, 0, 0});
  if (prizeImg && prizeIndex < static_cast<int>(itemTemplates.size()) && itemTemplates[prizeIndex]) {
    auto* templ = itemTemplates[prizeIndex].get();
    prizeImg->sprite = templ->sprite;
    engine::Vector2 t = SizeOf(templ), p = SizeOf(prizeImg.get());
    // Shows the prize at half the template's size: a template 60 wide on an image 120 wide gives
    // 0.25.
    prizeImg->transform()->SetLocalScale({Ratio(t.x, p.x) * 0.5f, Ratio(t.y, p.y) * 0.5f, 0});
  }
  auto font = textManager ? textManager->getCurFont(Lang()) : nullptr;
  auto set = [&](const engine::Ref<engine::canvas::Text>& label, const std::string& text) {
    if (!label) return;
    label->SetText(text);
    label->SetFont(font);
  };
  set(prizeTopDesNumText, "+ " + std::to_string(prizeContent[prizeIndex]));
  set(prizeDesText, prizeDes[prizeIndex]);
  set(adText, adDes[prizeIndex]);
  if (confirmWindow)
    if (auto* halo = confirmWindow->GetComponentInChildren<CoinHalo>()) halo->DelayShowUp();
  if (colorBarParticleTem) {
    auto* copy = engine::GameObject::Instantiate(colorBarParticleTem.get(), transform());
    copy->SetLayer(colorBarParticleTem->layer());
    // Switched on explicitly, so the template itself can stay off in the scene.
    copy->SetActive(true);
    copy->transform()->SetLocalPosition({0, 90, 0});
    // Remembered so that LeaveWindow can find the copy and destroy it.
    colorBarParticleObjs.emplace_back(copy);
  }
  if (utilPage) utilPage->ShowStarEffect(gameObject());
  AudioManager::Play(AudioType::LP_SHOWAWARD);
}

void LotteryPage::LeaveWindow() {
  AudioManager::Play(AudioType::NOR_LP_HOME);
  if (confirmWindow) confirmWindow->transform()->SetLocalPosition({1000, 1000, 0});
  if (adButton) adButton->transform()->SetLocalPosition({27, -32, 0});
  for (auto& p : colorBarParticleObjs)
    if (p) {
      p->transform()->SetParent(nullptr);
      engine::Object::Destroy(p.get());
    }
  // Emptied after the copies are destroyed, so the next LeaveWindow handles only those made since.
  colorBarParticleObjs.clear();
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
  NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
}

void LotteryPage::DoubleButton() {
  AudioManager::Play(AudioType::NOR_LP_DOUBLE);
  // No video is shown: the sounds are paused as before one, and nothing is paid.
  if (NetworkManager::HasNetwork()) PlayerInfo::PauseSoundLevel();
}

// Doubles the prize already paid by paying it once more, so it belongs after a finished draw, when
// `prizeIndex` names that prize. It then parks the ad button, so that the same prize is not
// offered for doubling again.
void LotteryPage::DoubleReward(const std::string&, bool success) {
  if (!success) {
    engine::Log::Debug("not finish AD, cannot continue");
    return;
  }
  auto font = textManager ? textManager->getCurFont(Lang()) : nullptr;
  if (prizeTopDesNumText) {
    prizeTopDesNumText->SetText("+ " + std::to_string(prizeContent[prizeIndex] * 2));
    prizeTopDesNumText->SetFont(font);
  }
  if (prizeDesText) {
    prizeDesText->SetText(prizeDoubleDes[prizeIndex]);
    prizeDesText->SetFont(font);
  }
  Pay(prizeIndex, true);
  if (adButton) adButton->transform()->SetLocalPosition({1000, 1000, 0});
  if (AnalyticsModule* analytics = AnalyticsModule::Instance()) analytics->Event("lotteryAD");
}

}  // namespace Qz
