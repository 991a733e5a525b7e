/*
 * Sells coins for diamonds through a confirm window and shows the gain as points flying to a
 * board. The init notice clears what an earlier visit left, then resets the window, the
 * animations, the top bar and the buttons. OpenOffer stores the chosen amounts in curPurchaseNum
 * and curCostNum, and Purchase trades whatever those two hold, so an offer has to be opened before
 * it is confirmed. The points are made paused, released one by one, and removed when FLYPOINTCOLL
 * reports that they met their board.
 */
#include "hero/pages/ShopPage.h"

#include "config/LangInfo.h"
#include "config/texts/TextManager.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "framework/net/NetworkManager.h"
#include "framework/platform/QzExtern.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/PageType.h"
#include "hero/pages/Util.h"
#include "hero/pages/UtilPage.h"
#include "player/PlayerInfo.h"
#include "player/StatsModule.h"

namespace Qz {
namespace {

// Colours the button's own image as well as the first one the child search finds, so a button
// built from a frame and an icon changes as a whole.
void Tint(engine::GameObject* button, engine::canvas::Color c) {
  if (!button) return;
  if (auto* own = button->GetComponent<engine::canvas::Image>()) own->color = c;
  if (auto* first = button->GetComponentInChildren<engine::canvas::Image>()) first->color = c;
}

}  // namespace

std::string ShopPage::Text(int row) const {
  // The language goes through ValidLangType before it is used as an index into the row's texts. A
  // row that is not found gives an empty string, which OpenOffer relies on for its fallback.
  int32_t lang = ValidLangType(PlayerInfo::GetLangType());
  auto info = LangInfo::GetData(row);
  return info ? info->lang[static_cast<size_t>(lang)] : std::string();
}

engine::canvas::FontRef ShopPage::Font() const {
  return textManager ? textManager->getCurFont(ValidLangType(PlayerInfo::GetLangType())) : nullptr;
}

void ShopPage::OnEnable() {
  NoticeUI::RegisterNotice(NoticeID::INITSHOPPAGE, NoticeCall(this, &ShopPage::InitHandler));
  NoticeUI::RegisterNotice(NoticeID::FLYPOINTCOLL, NoticeCall(this, &ShopPage::FlyPointCollHandler));
  // Tinted at once, since Update would otherwise leave the old colour standing for up to 300
  // frames.
  NetworkTint();
}

void ShopPage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::INITSHOPPAGE, NoticeCall(this, &ShopPage::InitHandler));
  NoticeUI::UnRegisterNotice(NoticeID::FLYPOINTCOLL, NoticeCall(this, &ShopPage::FlyPointCollHandler));
}

void ShopPage::Update() {
  // The counter is raised before the test, so the first check falls on the 300th update; at 60
  // frames a second that is one check every five seconds.
  if (++updateTick % kTintEveryFrames == 0) NetworkTint();
}

void ShopPage::NetworkTint() {
  // A look only: the button keeps working without a network.
  Tint(coinButton0.get(), {60.0f / 255, 60.0f / 255, 60.0f / 255, 1});
  // White overwrites the grey within the same call, so no in-between colour is drawn while there
  // is a network.
  if (NetworkManager::HasNetwork()) Tint(coinButton0.get(), {1, 1, 1, 1});
}

void ShopPage::InitHandler(NoticeID, const NoticeArgs&) {
  ClearGenerate();
  InitWindow();
  StartAni();
  InitInfo();
  InitButton();
}

void ShopPage::ClearGenerate() {
  if (allFlyPoint) {
    engine::Transform* holder = allFlyPoint->transform();
    // Runs from the last child down because each one is detached on the way, which shifts the
    // indexes after it. Counting up over three children would take the first, then the third, and
    // miss the second. Detaching before Destroy empties the holder at once, even if the
    // destruction itself comes later. Effects hang under the same holder and go with the points.
    for (int i = holder->childCount() - 1; i >= 0; --i) {
      engine::GameObject* child = holder->GetChild(i)->gameObject();
      child->transform()->SetParent(nullptr);
      engine::Object::Destroy(child);
    }
  }
  coinFlyPoints.clear();
  diamondFlyPoints.clear();
}

void ShopPage::InitWindow() {
  UtilPage::HideConfirmWindow(confirmWindow.get());
  // Default texts until an offer is opened; OpenOffer then replaces the first two and uses row 42
  // again.
  UtilPage::UpdateConfirmWindow(confirmWindow.get(), Text(40), Text(41), Text(42), Font());
}

void ShopPage::StartAni() {
  for (auto* anim : {animAllStatic.get(), animAllButton.get()}) {
    if (!anim) continue;
    anim->speed = 2;
    anim->Play("start");
  }
}

void ShopPage::InitInfo() {
  if (!topNumsPageObject) return;
  topNumsPageObject->transform()->SetLocalPosition({0, 0, 0});
  topNumsPageObject->Init(static_cast<int>(PageType::SHOPPAGE));
}

void ShopPage::InitButton() {
  Util::BindDelayedButton(this, backButton.get(), [] {
    AudioManager::Play(AudioType::NOR_BACKBTN);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
    NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
  });
  // The free offer acts on the touch itself, while the other buttons go through the delayed
  // binding. The numbers given to OpenOffer below are indexes into kOffers, where 0 is the free
  // offer.
  Util::BindPointerDown(coinButton0.get(), [this] { FreeOffer(); });
  Util::BindDelayedButton(this, coinButton1.get(), [this] { OpenOffer(1); });
  Util::BindDelayedButton(this, coinButton2.get(), [this] { OpenOffer(2); });
  Util::BindDelayedButton(this, windowBackButton.get(), [this] { CloseWindow(); });
  Util::BindDelayedButton(this, windowConfirmButton.get(), [this] { Purchase(); });
}

void ShopPage::FreeOffer() {
  AudioManager::Play(AudioType::NOR_SHOP_BTN);
  curPurchaseNum = kOffers[0].coins;
  curCostNum = kOffers[0].diamonds;
  // No video is shown: the sounds are paused as before one, and no coins are given.
  if (NetworkManager::HasNetwork())
    PlayerInfo::PauseSoundLevel();
  else
    Platform::OpenSystemSetting();
}

void ShopPage::FreeOfferReward(const std::string&, bool success) {
  if (!success) return;
  curPurchaseNum = kOffers[0].coins;
  curCostNum = kOffers[0].diamonds;
  PlayerInfo::SetCoinNum(Qz::AddClamped(PlayerInfo::GetCoinNum(), curPurchaseNum));
  PlayerInfo::SetDiamondNum(PlayerInfo::GetDiamondNum() - curCostNum);
  if (topNumsPageObject) topNumsPageObject->Update(static_cast<int>(PageType::SHOPPAGE));
  AddCoinFlyPoints(FlyPointsFor(curPurchaseNum));
  if (AnalyticsModule* analytics = AnalyticsModule::Instance()) analytics->Event("shopAD");
}

// The index is not checked, so it must be one of the three in kOffers. Nothing is paid here; the
// amounts only wait for Purchase.
void ShopPage::OpenOffer(int index) {
  AudioManager::Play(AudioType::NOR_SHOP_BTN);
  curPurchaseNum = kOffers[index].coins;
  curCostNum = kOffers[index].diamonds;
  // The question names both sides of the trade: the coins bought and the diamonds they cost.
  std::string question = Text(133);
  // Each mark is looked up by itself, so a translation may put them in either order or leave one
  // out; only the first occurrence is replaced. For offer 1, {0} becomes 360 and {1} becomes 30.
  for (const auto& [mark, value] :
       {std::pair<std::string, int32_t>{"{0}", curPurchaseNum}, {"{1}", curCostNum}})
    if (size_t at = question.find(mark); at != std::string::npos)
      question.replace(at, mark.size(), std::to_string(value));
  // If row 133 gives no text, the question falls back to the general one in row 41, so the window
  // does not open with a blank description.
  UtilPage::UpdateConfirmWindow(confirmWindow.get(), std::to_string(curPurchaseNum),
                                question.empty() ? Text(41) : question, Text(42), Font());
  UtilPage::ShowConfirmWindow(confirmWindow.get());
}

void ShopPage::CloseWindow() {
  AudioManager::Play(AudioType::NOR_BACKBTN);
  UtilPage::HideConfirmWindow(confirmWindow.get());
}

void ShopPage::Purchase() {
  AudioManager::Play(AudioType::NOR_SHOP_BTN);
  // Tested before anything changes, so a refused purchase costs nothing. With 29 diamonds, offer 1
  // (30) only swaps the description for row 43 and the window stays open; with exactly 30 it goes
  // through and leaves 0. Past this test the subtraction below cannot go negative.
  if (PlayerInfo::GetDiamondNum() < curCostNum) {
    if (windowDesText) {
      windowDesText->SetText(Text(43));
      windowDesText->SetFont(Font());
    }
    return;
  }
  PlayerInfo::SetCoinNum(Qz::AddClamped(PlayerInfo::GetCoinNum(), curPurchaseNum));
  PlayerInfo::SetDiamondNum(PlayerInfo::GetDiamondNum() - curCostNum);
  UtilPage::HideConfirmWindow(confirmWindow.get());
  // The top bar gets the new totals before any point flies, so the flight is only for show and no
  // coin depends on a point arriving. Offer 1 makes 360 * 3 / 100 + 5 = 15 points, offer 2 makes
  // 32.
  if (topNumsPageObject) topNumsPageObject->Update(static_cast<int>(PageType::SHOPPAGE));
  AddCoinFlyPoints(FlyPointsFor(curPurchaseNum));
}

// Copies the template under the shared holder, where ClearGenerate will find it. The tag is what
// FlyPointCollHandler later tells the points apart by. Null means no usable point, and callers
// skip it.
FlyPoint* ShopPage::Generate(const engine::Ref<engine::GameObject>& templ, const char* tag) {
  if (!templ || !allFlyPoint) {
    engine::Log::Error("ShopPage: no fly point template or holder");
    return nullptr;
  }
  engine::GameObject* copy = engine::GameObject::Instantiate(templ.get(), allFlyPoint->transform());
  copy->SetActive(true);
  copy->SetLayer(templ->layer());
  copy->SetTag(tag);
  auto* point = copy->GetComponent<FlyPoint>();
  if (!point) engine::Log::Error("ShopPage: the fly point template has no FlyPoint");
  return point;
}

void ShopPage::GenerateEffect(const engine::Ref<SelfDestroy>& templ) {
  if (!templ || !allFlyPoint) return;
  auto* effect = engine::GameObject::Instantiate(templ.get(), allFlyPoint->transform());
  effect->gameObject()->SetActive(true);
  effect->transform()->SetLocalPosition({0, 0, 0});
  // Set on the copy and not on the template, which has to stay for the next purchase.
  effect->shouldDestroy = true;
}

FlyPoint* ShopPage::AddCoinFlyPoint(float x1, float y1) {
  FlyPoint* point = Generate(coinFlyTemplate, coinFlyPointTag);
  if (!point) return nullptr;
  // Paused before its flight is set up, so the point rests at its start until StartFlyPoint
  // resumes it.
  point->OnPauseGame();
  point->initFly(x1, y1, 60, 144, 1);
  return point;
}

FlyPoint* ShopPage::AddDiamondFlyPoint(float x1, float y1) {
  FlyPoint* point = Generate(diamondFlyTemplate, diamondFlyPointTag);
  if (!point) return nullptr;
  point->OnPauseGame();
  point->initFly(x1, y1, 2.5f, 144, 1);
  return point;
}

void ShopPage::AddCoinFlyPoints(int num) {
  AudioManager::Play(AudioType::SP_COINBOMB);
  GenerateEffect(effectGetCoinTemplate);
  auto& rnd = engine::App::Current().random();
  for (int i = 0; i < num; ++i) {
    float x = rnd.Range(-15.0f, 15.0f), y = rnd.Range(-15.0f, 15.0f);
    // The list keeps the points of earlier purchases until the next init. A second purchase of
    // offer 1 therefore starts at index 15, and its first point leaves after 1 + 15 / 50 = 1.3
    // seconds.
    if (FlyPoint* p = AddCoinFlyPoint(x, y)) coinFlyPoints.emplace_back(p);
  }
  FlyFP(coinFlyPoints);
}

void ShopPage::AddDiamondFlyPoints(int num) {
  AudioManager::Play(AudioType::SP_DIAMONDBOMB);
  GenerateEffect(effectGetDiamondTemplate);
  auto& rnd = engine::App::Current().random();
  for (int i = 0; i < num; ++i) {
    float x = rnd.Range(-15.0f, 15.0f), y = rnd.Range(-15.0f, 15.0f);
    if (FlyPoint* p = AddDiamondFlyPoint(x, y)) diamondFlyPoints.emplace_back(p);
  }
  FlyFP(diamondFlyPoints);
}

void ShopPage::FlyFP(const std::vector<engine::Ref<FlyPoint>>& list) {
  for (size_t i = 0; i < list.size(); ++i) StartCoroutine(StartFlyPoint(list[i], static_cast<int>(i)));
}

// The Ref is taken by value because the coroutine outlives the call, and it is tested after the
// waits because the point may have been destroyed meanwhile. After a common second the points
// leave 0.02 seconds apart: index 14 goes at 1.28 seconds. Dividing by 50.0 matters, since a
// whole-number division would give 0 for the first fifty.
engine::Step ShopPage::StartFlyPoint(engine::Ref<FlyPoint> flyPoint, int i) {
  co_await engine::WaitSeconds{1};
  if (i > 0) co_await engine::WaitSeconds{i / 50.0};
  if (flyPoint) flyPoint->OnResumeGame();
}

void ShopPage::FlyPointCollHandler(NoticeID, const NoticeArgs& args) {
  auto* point = NoticeArg<engine::GameObject*>(args, 0);
  auto* other = NoticeArg<engine::GameObject*>(args, 1);
  if (!point || !other) return;
  // Board and point must match in kind. The hub page uses the same coin board tag but another tag
  // for its points, so its points are ignored here.
  const bool coin = other->CompareTag(coinBoardTag) && point->CompareTag(coinFlyPointTag);
  const bool diamond = other->CompareTag(diamondBoardTag) && point->CompareTag(diamondFlyPointTag);
  if (!coin && !diamond) return;
  if (auto* anim = other->GetComponent<engine::anim::Animator>()) anim->Play("blink");
  AudioManager::Play(coin ? AudioType::SP_COINFLY : AudioType::SP_DIAMONDFLY);
  // Taken out of the holder first, so a ClearGenerate that follows does not meet it again.
  point->transform()->SetParent(nullptr);
  engine::Object::Destroy(point);
}

}  // namespace Qz
