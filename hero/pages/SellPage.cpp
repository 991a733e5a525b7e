/*
 * Runs the hub page: an init notice sets up buttons, counters and home windows and starts a loop
 * of one pass a second. A pass updates the lottery countdown and, while a fragment exchange is on,
 * keeps its clip in step and prepares hidden, paused coins. Once the wait is over, a pass installs
 * a tap handler; the tap trades juice for coins in PlayerInfo at once, then sends the prepared
 * coins flying. A coin that hits the counter comes back as a collision notice, which removes it
 * and redraws the totals.
 */
#include "hero/pages/SellPage.h"

#include <algorithm>

#include "config/FragmentExchangeInfo.h"
#include "engine/canvas/Canvas.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/kernel/Facade.h"
#include "framework/ui/ISetData.h"
#include "framework/ui/PkgUIManager.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/PageType.h"
#include "hero/pages/HeroTutorial.h"
#include "hero/pages/HouseLevelUpPage.h"
#include "hero/pages/Util.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"

namespace Qz {
namespace {

// The caller must pass a page and the init notice that belongs to it, as the pair is not checked
// here.
void Go(PageType page, NoticeID init) {
  AudioManager::Play(AudioType::SP_NORMALBUTTON);
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {page});
  NoticeUI::Broadcast(init);
}

// The pointer form of any_cast gives null on a mismatch instead of throwing. The match is exact:
// an int64_t or an enum value also reads as no number.
std::optional<int> IntArg(const std::any& a) {
  if (const int* v = std::any_cast<int>(&a)) return *v;
  return std::nullopt;
}

engine::anim::Animator* AnimatorOf(const engine::Ref<engine::GameObject>& obj) {
  return obj ? obj->GetComponent<engine::anim::Animator>() : nullptr;
}

}  // namespace

// The window is opened before the lists are checked, so a null list leaves it on screen without
// SetData having been called.
void WindowManagerHomePort::ShowHomeWindow(const std::string& name, engine::Component* lists) {
  auto* windows = BaseFramework::AppFacade::Instance().GetPkgUIManager();
  if (!windows) {
    engine::Log::Error("SellPage: no window manager; \"", name, "\" is not shown");
    return;
  }
  engine::ui::Window* win = windows->ShowWnd(name, std::string(), {}, "", "");
  if (!win) return;  // the window manager logged why
  auto* scene = dynamic_cast<BaseFramework::ISetData*>(win);
  if (!scene) {
    engine::Log::Error("SellPage: \"", name, "\" takes no decoration lists");
    return;
  }
  if (!lists) {
    engine::Log::Error("SellPage: no decoration lists for \"", name, "\"");
    return;
  }
  scene->SetData(lists);
}

// One function per App, returned by reference so that it can be assigned. It yields the home,
// garden and pier lists in that order and may be empty, which ShowHomeWindows tests before calling
// it.
std::function<std::array<engine::Component*, 3>()>& SellPage::homeLists() {
  return engine::App::Current().Singleton<std::function<std::array<engine::Component*, 3>()>>();
}

int64_t SellPage::Now() {
  return PlayerInfo::UtcSeconds();
}

// House levels count from 0 and exchange tiers from 1, so level 0 uses tier 1.
int32_t SellPage::TierId() {
  return HouseLevelUpPage::HouseLevel() + 1;
}

std::shared_ptr<const FragmentExchangeInfo> SellPage::Tier(int32_t exchangeId) {
  return FragmentExchangeInfo::GetData(exchangeId);
}

void SellPage::OnEnable() {
  NoticeUI::RegisterNotice(NoticeID::INITSELLPAGE, NoticeCall(this, &SellPage::InitHandler));
  NoticeUI::RegisterNotice(NoticeID::FLYPOINTCOLL, NoticeCall(this, &SellPage::FlyPointCollHandler));
}

void SellPage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::INITSELLPAGE, NoticeCall(this, &SellPage::InitHandler));
  NoticeUI::UnRegisterNotice(NoticeID::FLYPOINTCOLL, NoticeCall(this, &SellPage::FlyPointCollHandler));
  ticking_ = false;  // a disabled behaviour's steps are gone
}

// Runs on every INITSELLPAGE, so each step has to bear repeating. The optional first argument is a
// house level whose level-up animation is to be played.
void SellPage::InitHandler(NoticeID, const NoticeArgs& args) {
  // The joystick zones: the saved record (a corrupt one reads as the defaults, logged), or new ones.
  PlayerInfo::SetGameArgs(ReadKey(Keys::GameArgsKey));
  if (allTemplate) allTemplate->SetActive(false);
  PlayerInfo::UpdateLoginInfo();
  InitAnimator();
  // Without this a second init would leave two loops running, each making its own pass every
  // second.
  if (ticking_) StopCoroutine(tick_);
  ticking_ = true;
  tick_ = StartCoroutine(TickUpdate());
  InitSellButton();
  HandlerInitInfo();
  if (!args.empty()) {
    auto level = IntArg(args[0]);
    if (!level) {
      engine::Log::Error("INITSELLPAGE: the house level is not a number; no level-up shown");
    } else if (*level >= 0 && *level < static_cast<int>(animHouseLevelUps.size())) {
      // An empty slot plays no animation, but the house effect still appears for a level within
      // range.
      if (auto& anim = animHouseLevelUps[static_cast<size_t>(*level)]) anim->Play("start");
      GenerateHouseEffect();
    }
  }
  if (settingButtonBase) {
    // Heights are converted to a layout 720 units wide. At 1080 x 2400 the height is 2400 / 1.5 =
    // 1600, so y = (1600 - 1280) / 2 + 400 = 560; at 720 x 1280 it is 400.
    const double w = engine::canvas::Screen::width(), h = engine::canvas::Screen::height();
    // Kept its distance from the screen's top edge, below the top bar and beside the title.
    const float y = static_cast<float>((h / (w / 720.0) - 1280.0) * 0.5 + 400.0);
    settingButtonBase->transform()->SetLocalPosition({265, y, 0});
  }
  ShowHomeWindows();
}

// HomeWindow is shown whatever the map, and the garden or pier window follows it when that is the
// current map. A homePort that has been set takes the place of the window manager.
void SellPage::ShowHomeWindows() {
  static WindowManagerHomePort windowManager;
  HubHomePort* port = homePort ? homePort : &windowManager;
  // Lists already found are kept, and a missing one is asked for again at each init. The function
  // itself is tested too, since calling an empty std::function throws.
  if ((!decorationInit || !decorationInitGarden || !decorationInitPier) && homeLists()) {
    auto lists = homeLists()();
    if (!decorationInit) decorationInit = engine::Ref<engine::Component>(lists[0]);
    if (!decorationInitGarden) decorationInitGarden = engine::Ref<engine::Component>(lists[1]);
    if (!decorationInitPier) decorationInitPier = engine::Ref<engine::Component>(lists[2]);
  }
  const std::string map = PlayerInfo::GetCurrentMapName();
  port->ShowHomeWindow("HomeWindow", decorationInit.get());
  if (map == "GardenWindow")
    port->ShowHomeWindow("GardenWindow", decorationInitGarden.get());
  else if (map == "PierWindow")
    port->ShowHomeWindow("PierWindow", decorationInitPier.get());
}

// Objects that are unset or lack an Animator leave a null reference here, so users of these fields
// test them first.
void SellPage::InitAnimator() {
  animHeroButBase = engine::Ref<engine::anim::Animator>(AnimatorOf(heroButtonBase));
  animGameButBase = engine::Ref<engine::anim::Animator>(AnimatorOf(gameButtonBase));
  animShopButBase = engine::Ref<engine::anim::Animator>(AnimatorOf(shopButtonBase));
  animButBase = engine::Ref<engine::anim::Animator>(AnimatorOf(buttonBase));
  animSetBut = engine::Ref<engine::anim::Animator>(AnimatorOf(settingButton));
  animHeroBut = engine::Ref<engine::anim::Animator>(AnimatorOf(heroButton));
  animGameBut = engine::Ref<engine::anim::Animator>(AnimatorOf(gameButton));
  animShopBut = engine::Ref<engine::anim::Animator>(AnimatorOf(shopButton));
}

void SellPage::StartAni() {
  engine::Log::Debug("Sell page StartAni");
  for (auto* anim : {animHeroButBase.get(), animGameButBase.get(), animShopButBase.get(), animButBase.get()})
    if (anim) anim->speed = 2;
  for (auto* anim : {animHeroButBase.get(), animGameButBase.get(), animShopButBase.get()})
    if (anim) anim->Play("PM_BUTTON_GREEN_start");
  if (animButBase) animButBase->Play("start");
}

void SellPage::InitSellButton() {
  Util::BindDelayedButton(this, gameButton.get(), [] {
    // Any step up to 7 jumps straight to 8: a player at 3 who opens the stages is saved at 8. From
    // 8 on, the tutorial is left alone. This comes before Go, so the new index is stored before
    // the stage page's init notice.
    if (HeroTutorial::Index() <= 7) {
      HeroTutorial::SecondRemove(2);
      HeroTutorial::SaveIndex(8);
      HeroTutorial::FirstShow(8);
    }
    Go(PageType::STAGEPAGE, NoticeID::INITSTAGEPAGE);
  });
  Util::BindDelayedButton(this, heroButton.get(),
                          [] { Go(PageType::ALLHEROPAGE, NoticeID::INITALLHEROPAGE); });
  Util::BindDelayedButton(this, shopButton.get(), [] { Go(PageType::SHOPPAGE, NoticeID::INITSHOPPAGE); });
  Util::BindDelayedButton(this, settingButton.get(),
                          [] { Go(PageType::SETTINGPAGE, NoticeID::INITSETTINGPAGE); });
  Util::BindDelayedButton(this, gmSettingButton.get(),
                          [] { Go(PageType::GMSETTINGPAGE, NoticeID::INITGMPAGE); });
  // The lottery page is opened by nothing.
  Util::BindDelayedButton(this, lotteryButton.get(), [] {});
}

// Reads the lottery wait that TickPass compares against, and sets the counters up with Init; later
// refreshes go through InitInfo, which calls Update instead.
void SellPage::HandlerInitInfo() {
  waitSecond = PlayerInfo::GetLotteryWaitTime();
  if (topNumsPageObject) {
    topNumsPageObject->transform()->SetLocalPosition({0, 0, 0});
    topNumsPageObject->Init(static_cast<int>(PageType::SELLPAGE));
  }
  if (levelText) levelText->SetText("LEVEL " + std::to_string(PlayerInfo::GetHouseLevel() + 1));
  if (gameButtonBase) gameButtonBase->SetActive(true);
}

void SellPage::InitInfo() {
  if (!topNumsPageObject) return;
  topNumsPageObject->transform()->SetLocalPosition({0, 0, 0});
  topNumsPageObject->Update(static_cast<int>(PageType::SELLPAGE));
}

engine::Step SellPage::TickUpdate() {
  for (;;) {
    TickPass();
    co_await engine::WaitSeconds{1};
  }
}

// With a wait of 3600 and 600 seconds gone, the text gets 3000. Once the wait is over the text is
// no longer written here.
void SellPage::TickPass() {
  const int64_t elapsed = Now() - PlayerInfo::GetLotteryTick();
  if (elapsed < waitSecond && lotteryText) lotteryText->SetText(Util::GenerateTimeStr(waitSecond - elapsed));
  if (PlayerInfo::GetIsFragmentExchange()) ExchangePass();
}

// Called each second while an exchange is on. Before the tier's waitTime it only steers the clip;
// after it, it makes the exchange collectable. A missing tier row skips the pass.
void SellPage::ExchangePass() {
  auto tier = Tier(TierId());
  if (!tier) return;
  AddCoinFlyPoints();
  countOfExchangeButtonRefresh = 0;
  const int64_t elapsed = Now() - PlayerInfo::GetFragmentExchangeTick();
  if (elapsed < tier->waitTime) {
    if (auto* anim = fragmentExchangeImgAnimator.get()) {
      // The wait runs on UTC seconds, so the game's time scale is divided out of the clip's speed.
      // At scale 2 and waitTime 40 the speed is 0.5 / 40 * 20 = 0.25.
      const float scale = engine::Time::timeScale();
      if (scale < -0.01f || scale > 0.01f) anim->speed = 1 / scale;
      anim->speed = anim->speed / static_cast<float>(tier->waitTime) * 20;
      // Progress is divided as double, since whole numbers would give 0 until the end. At 30 of
      // 120 seconds p is 0.25: a clip at 0.20 jumps forward to 0.25, one at 0.28 is left alone,
      // and one beyond 0.30 is pulled back. The slack avoids a jump at every pass.
      const float p = static_cast<float>(static_cast<double>(elapsed) / tier->waitTime);
      if (!anim->IsInState("start") || anim->normalizedTime() < p) anim->Play("start", p);
      if (anim->normalizedTime() > p * 1.2f) anim->Play("start", p);
    }
    return;
  }
  if (fragmentExchangeImgAnimator) fragmentExchangeImgAnimator->Play("end");
  // A filled handler means the exchange can be collected; it is installed once, not at each pass.
  // The page is tested at the tap and again after the button delay, because it may be gone by
  // then.
  if (!pointerDownFragmentExchangeNewButton) {
    engine::Ref<SellPage> self(this);
    pointerDownFragmentExchangeNewButton = [self] {
      if (self && self->isActiveAndEnabled())
        self->StartCoroutine(Util::buttonDelay([self] {
          if (self) self->Collect();
        }));
    };
  }
}

// Pays out first and animates afterwards, so the saved totals do not depend on any coin landing.
void SellPage::Collect() {
  AudioManager::Play(AudioType::SP_COLLECTCOIN);
  // The highest tier up to the house's whose juice the player has; none (less juice than tier 1
  // takes): nothing is exchanged and the exchange stays ready.
  const int32_t juice = PlayerInfo::GetFragmentNum();
  std::shared_ptr<const FragmentExchangeInfo> row;
  // If tier 3 takes 300 and tier 2 takes 200, a tier 3 house with 250 juice exchanges at tier 2:
  // 50 juice stays, and a factor of 2 adds 400 coins.
  for (int32_t id = TierId(); id >= 1 && !row; --id) {
    auto tier = Tier(id);
    if (tier && juice >= tier->exchangeNum) row = tier;
  }
  if (!row) {
    engine::Log::Warning("SellPage: ", juice, " juice is less than any exchange takes; nothing exchanged");
    return;
  }
  // With the flag cleared, TickPass stops calling ExchangePass, which would otherwise install the
  // handler again.
  PlayerInfo::SetIsFragmentExchange(false);
  PlayerInfo::SetFragmentNum(juice - row->exchangeNum);
  PlayerInfo::SetCoinNum(Qz::AddClamped(PlayerInfo::GetCoinNum(), int64_t{row->exchangeNum} * row->factor));
  pointerDownFragmentExchangeNewButton = {};
  AddCoinFlyPoints();
  InitInfo();
  FlyCoinFP();
}

// Copies the template under allStaticUI on that object's layer. shouldDestroy is set on the copy
// alone, so the template can serve again.
void SellPage::GenerateHouseEffect() {
  if (!houseEffectTemplate || !allStaticUI) return;
  auto* effect = engine::GameObject::Instantiate(houseEffectTemplate.get(), allStaticUI->transform());
  effect->gameObject()->SetActive(true);
  effect->gameObject()->SetLayer(allStaticUI->layer());
  effect->transform()->SetLocalPosition({0, 0, 0});
  effect->shouldDestroy = true;
}

FlyPoint* SellPage::GenerateCoinFlyPointObj() {
  if (!coinFlyTemplate || !allFlyPoint) {
    engine::Log::Error("SellPage: no coin fly point template or holder");
    return nullptr;
  }
  engine::GameObject* copy = engine::GameObject::Instantiate(coinFlyTemplate.get(), allFlyPoint->transform());
  copy->SetActive(true);
  copy->SetLayer(coinFlyTemplate->layer());
  // FlyPointCollHandler recognises the page's coins by this tag and ignores objects without it.
  copy->SetTag(coinFlyPointTag);
  auto* point = copy->GetComponent<FlyPoint>();
  if (!point) engine::Log::Error("SellPage: the coin fly point template has no FlyPoint");
  return point;
}

// The coin starts paused and with its image off. ShowCoinFlyPoint turns the image on when the wait
// ends, and StartCoinFlyPoint releases the coin after collection.
FlyPoint* SellPage::AddCoinFlyPoint(float x1, float y1) {
  FlyPoint* point = GenerateCoinFlyPointObj();
  if (!point) return nullptr;
  point->initFly(x1, y1, 38, 144, 1);
  point->OnPauseSellPage();
  if (auto* image = point->GetComponent<engine::canvas::Image>()) image->SetEnabled(false);
  return point;
}

void SellPage::AddCoinFlyPoints() {
  // ExchangePass calls this every second, so an existing set must be kept; otherwise coins would
  // pile up.
  if (!coinFlyPoints.empty()) return;
  auto tier = Tier(TierId());
  if (!tier) return;
  // The product is taken in 64 bits and capped before it is narrowed to int. An exchange of 10 at
  // factor 3 asks for 30 coins, or the cap if that is lower.
  const int count =
      static_cast<int>(std::min<int64_t>(int64_t{tier->exchangeNum} * tier->factor, kMaxCoinFlyPoints));
  auto& rnd = engine::App::Current().random();
  for (int i = 0; i < count; ++i) {
    // Separate variables fix the order of the two draws, which function arguments would not. The
    // start points lie within x -15 to 15 and y -20 to -8.
    const int a = rnd.Range(0, 30), b = rnd.Range(0, 12);
    FlyPoint* point = AddCoinFlyPoint(static_cast<float>(15 - a), static_cast<float>(b - 20));
    if (!point) continue;
    coinFlyPoints.emplace_back(point);
    StartCoroutine(ShowCoinFlyPoint(engine::Ref<FlyPoint>(point), tier->waitTime));
  }
}

engine::Step SellPage::ShowCoinFlyPoint(engine::Ref<FlyPoint> flyPoint, int64_t waitTime) {
  for (;;) {
    // The tier is read again every 0.1 seconds, so a house level gained during the wait changes
    // the time for coins already made. The value passed in serves only while no row is found.
    auto tier = Tier(TierId());
    if (tier) waitTime = tier->waitTime;
    if (Now() - PlayerInfo::GetFragmentExchangeTick() >= waitTime) break;
    co_await engine::WaitSeconds{0.1};
  }
  if (flyPoint)
    if (auto* image = flyPoint->GetComponent<engine::canvas::Image>()) image->SetEnabled(true);
}

// Each coroutine holds its own reference to its coin, so the list can be emptied at once and the
// next exchange can build a new set.
void SellPage::FlyCoinFP() {
  for (size_t i = 0; i < coinFlyPoints.size(); ++i) {
    engine::Log::Debug("FlyCoinFP");
    StartCoroutine(StartCoinFlyPoint(coinFlyPoints[i], static_cast<int>(i)));
  }
  coinFlyPoints.clear();
}

engine::Step SellPage::StartCoinFlyPoint(engine::Ref<FlyPoint> flyPoint, int i) {
  // Staggers the coins by 0.02 seconds: coin 0 waits 0 seconds and coin 25 half a second.
  co_await engine::WaitSeconds{i / 50.0};
  if (flyPoint) flyPoint->OnResumeSellPage();
}

// Acts only when a tagged coin meets the tagged coin board. The coins were already credited in
// Collect, so a landing just refreshes the counters.
void SellPage::FlyPointCollHandler(NoticeID, const NoticeArgs& args) {
  auto* point = NoticeArg<engine::GameObject*>(args, 0);
  auto* other = NoticeArg<engine::GameObject*>(args, 1);
  if (!point || !other) return;
  if (!other->CompareTag(coinBoardTag) || !point->CompareTag(coinFlyPointTag)) return;
  if (auto* anim = other->GetComponent<engine::anim::Animator>()) anim->Play("blink");
  AudioManager::Play(AudioType::SP_COINFLY);
  point->transform()->SetParent(nullptr);
  engine::Object::Destroy(point);
  InitInfo();
}

}  // namespace Qz
