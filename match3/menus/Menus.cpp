/*
 * Runs the match-3 level's menus: one holder creates a window per menu from the UI package, and
 * every window uses the same class, which branches on the menu's name for its buttons, open and
 * close behaviour. Showing a window runs OnEnable, which plays the open transition and then
 * OnFinished; the continue offer instead waits there for the player's choice. That choice ends in
 * Continue or Close, which act through the banner delay and move the level manager's game status.
 * The level manager reaches the menus through the Match3Menus port at the end, and leaving a level
 * goes through BackToMap, which takes the board down before the home windows show.
 */
#include "match3/menus/Menus.h"

#include <algorithm>

#include "config/CollectData.h"
#include "config/EarningData.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "engine/io/Settings.h"
#include "engine/platform/Actions.h"
#include "engine/render/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UIPackage.h"
#include "match3/core/GUIUtils.h"
#include "match3/core/LevelManager.h"
#include "match3/services/LocalizationManager.h"
#include "match3/services/Match3Random.h"
#include "match3/services/ObjectPooler.h"
#include "match3/services/SoundBase.h"
#include "match3/store/Boosts.h"
#include "match3/store/InitScript.h"
#include "player/PlayerInfo.h"
#include "player/Services.h"
#include "player/StatsModule.h"

namespace Fernlace::Scripts::Core {
namespace {

using engine::Log;

// Kept as a singleton of the current App, so the holder is looked up per App and not through a
// global of this module.
struct Slot {
  engine::Ref<MenuReference> instance;
};

engine::io::Prefs& P() {
  return engine::io::Prefs::Current();
}

void Click() {
  if (auto* s = SoundBase::Instance()) s->PlayOneShot(s->click);
}

Qz::StatsModule* Stats() {
  return Qz::StatsModule::Instance();
}

// A hook that was not set is logged and skipped, so the caller's remaining steps still run;
// leaving a level, for example, completes even with no home windows hook.
template <class F>
void CallHook(const F& hook, const char* what) {
  if (hook)
    hook();
  else
    Log::Warning("match-3 menus: no ", what, " hook set");
}

void SetGrey(engine::ui::GObject* obj, bool grey) {
  if (!obj) return;
  obj->grayed = grey;
  obj->touchable = !grey;
}

// Both states mean that a failed level is waiting for the player's answer. ShowAds, its video
// result, Continue and Close test this before they touch the level, so a late or repeated call in
// another state changes nothing.
bool IsOfferState(GameState s) {
  return s == GameState::PreFailed || s == GameState::BombFailed;
}

// The window that shows a menu's component.
class MenuWindow : public engine::ui::Window {
 public:
  std::function<void()> onShown, onHide;
  void OnShown() override {
    if (onShown) onShown();
  }
  void OnHide() override {
    if (onHide) onHide();
  }
};

engine::Step StarStep(AnimationEventManager* menu, int stars) {
  for (int i = 1; i <= stars; ++i) {
    if (auto* star = menu->Child("Image/Star" + std::to_string(i))) star->visible = true;
    menu->starsShown = i;
    if (auto* s = SoundBase::Instance(); s && i <= static_cast<int>(s->star.size()))
      s->PlayOneShot(s->star[i - 1]);
    co_await engine::WaitSeconds{0.5f};
  }
}

// Counts up by 500 a frame and clamps the last step to the exact score: 1200 is shown as 0, 500,
// 1000, 1200. The test follows the text update, so a score of 0 is still written once before the
// loop ends.
engine::Step ScoreStep(AnimationEventManager* menu, int score) {
  for (int shown = 0;; shown += 500) {
    const int value = std::min(shown, score);
    menu->scoreText = std::to_string(value);
    if (auto* text = menu->Child("Image/Source")) text->SetText(menu->scoreText);
    if (value >= score) break;
    co_await engine::NextFrame{};
  }
}

engine::Step After(float seconds, std::function<void()> call) {
  co_await engine::WaitSeconds{seconds};
  if (call) call();
}

}  // namespace

Match3Hooks& Match3Hooks::Get() {
  return engine::App::Current().Singleton<Match3Hooks>();
}

// ---- the holder ----

MenuReference* MenuReference::THIS() {
  // Null when there is no App or no awake holder, so callers must test the result.
  return engine::App::HasCurrent() ? engine::App::Current().Singleton<Slot>().instance.get() : nullptr;
}

// Registers itself first, then builds every menu in kMenus. A component missing from the package
// is logged and left out of menus_, so later lookups of that name give null while the other menus
// still work.
void MenuReference::Awake() {
  engine::App::Current().Singleton<Slot>().instance = this;
  engine::ui::UIPackage::AddPackage("PkgUI/Match3");
  for (const char* name : kMenus) {
    auto view = engine::ui::UIPackage::CreateObject("Match3", name);
    auto* com = view ? view->asCom() : nullptr;
    if (!com) {
      Log::Error("match-3 menus: the package Match3 has no component ", name);
      continue;
    }
    // com points at the same object that view owns. Ownership is let go here and taken up by the
    // unique_ptr on the next line; without the release the object would be deleted twice.
    view.release();
    menus_[name] =
        std::make_unique<AnimationEventManager>(*this, name, std::unique_ptr<engine::ui::GComponent>(com));
  }
  const BoostType kinds[] = {BoostType::Packages, BoostType::Stripes, BoostType::MulticolorCandy};
  auto it = menus_.find("MenuPlay");
  // Pairs buttons and kinds by position: Boost1 is Packages, Boost2 Stripes, Boost3
  // MulticolorCandy. The iterator test skips the whole loop when MenuPlay could not be built.
  for (int i = 0; i < 3 && it != menus_.end(); ++i) {
    engine::ui::GObject* button = it->second->Child("Image/Boosters/Boost" + std::to_string(i + 1));
    if (button)
      AddBoostButton(*transform(), std::string("PlayBoost") + NameOf(kinds[i]), kinds[i], *button,
                     playMenuBoosts, playBoostButtons_);
  }
}

void MenuReference::OnDestroy() {
  auto& slot = engine::App::Current().Singleton<Slot>();
  // Clears the slot only while it still names this holder, so destroying an old holder cannot
  // unregister one that awoke after it.
  if (slot.instance.get() == this) slot.instance.reset();
  menus_.clear();
}

AnimationEventManager* MenuReference::Menu(const std::string& name) const {
  auto it = menus_.find(name);
  if (it == menus_.end()) {
    Log::Warning("match-3 menus: no menu ", name);
    return nullptr;
  }
  return it->second.get();
}

bool MenuReference::AnyShown() const {
  for (const auto& [name, menu] : menus_)
    if (menu->shown()) return true;
  return false;
}

// Redraws the boost buttons each frame while MenuPlay is shown, then handles Escape. Closing goes
// through CloseMenu, so its side effects apply: Settings closed during a level opens RealyQuit.
// That menu is not in the list, so the same key press does not close it again.
void MenuReference::Update() {
  if (auto it = menus_.find("MenuPlay"); it != menus_.end() && it->second->shown())
    for (auto& [icon, button] : playBoostButtons_) ShowBoostButton(*icon, *button, false);
  if (!engine::render::Input::GetKeyUp("Escape")) return;
  for (const char* name :
       {"MenuPlay", "Settings", "BoostInfo", "GemsShop", "LiveShop", "BoostShop", "Reward"})
    if (auto* m = Menu(name); m && m->shown()) m->CloseMenu();
}

// ---- one menu ----

AnimationEventManager::AnimationEventManager(MenuReference& owner, std::string name,
                                             std::unique_ptr<engine::ui::GComponent> view)
    : owner_(owner), name_(std::move(name)), window_(std::make_unique<MenuWindow>()) {
  // The cast holds because the initializer list above always creates a MenuWindow; the header's
  // member only knows the base type.
  auto* win = static_cast<MenuWindow*>(window_.get());
  win->SetContentPane(std::move(view));
  win->name = name_;
  win->onShown = [this] { OnEnable(); };
  win->onHide = [this] { OnDisable(); };
  // A path the menu does not have is skipped silently, so one constructor can serve menus with
  // different layouts.
  auto bind = [this](const std::string& path, std::function<void()> fn) {
    if (auto* obj = Child(path)) obj->onClick.Add(std::move(fn));
  };
  bind("Image/Close", [this] { CloseMenu(); });
  if (name_ == "PreFailed") {
    bind("Banner/Buttons/Video", [this] { ShowAds(); });
    bind("Banner/Buttons/Buy", [this] { BuyFailed(); });
    bind("Banner/Close", [this] { GiveUp(); });
  } else if (name_ == "MenuComplete") {
    bind("Image/Next", [this] { Next(); });
  } else if (name_ == "MenuFailed") {
    bind("Image/Again", [this] { Again(); });
  } else if (name_ == "Settings" || name_ == "MenuPause") {
    bind("Sound/Sound", [this] { SoundOff(); });
    bind("Music/Music", [this] { MusicOff(); });
    bind("Image/Play", [this] { Play(); });
  } else if (name_ == "GetProp") {
    bind("Image/GetProp", [this] { GetProp(); });
  } else if (name_ == "GetAnima") {
    bind("Image/GetAnima", [this] { GetAnima(); });
  } else if (name_ == "RealyQuit") {
    bind("Image/Quit", [this] { CloseMenu(); });
    // Image/Close was already bound to CloseMenu above, which for this menu leaves the level. Here
    // it is the refusal, so it is set to CloseSelf; Image/Quit keeps the leaving path.
    if (auto* no = Child("Image/Close")) no->onClick.Set([this] { CloseSelf(); });
  } else if (name_ == "MenuPlay" || name_ == "MenuPreGameOver") {
    bind("Image/Play", [this] { Play(); });
  } else if (name_ == "LiveShop") {
    bind("Image/Buttons/BuyLife/Button", [this] { BuyLife(); });
  } else if (name_ == "BoostShop") {
    bind("Image/BuyBoost/Buy", [] {
      if (BoostShop* shop = BoostIcon::Shop()) shop->BuyBoost();
    });
  } else if (name_ == "Rate") {
    bind("Image/GoRate", [this] { GoRate(); });
  }
}

AnimationEventManager::~AnimationEventManager() {
  // The callbacks are cleared before hiding, because a hide would otherwise call OnDisable on a
  // menu that is already being destroyed.
  auto* win = static_cast<MenuWindow*>(window_.get());
  win->onShown = nullptr;
  win->onHide = nullptr;
  window_->HideImmediately();
  window_->Dispose();
}

engine::ui::GObject* AnimationEventManager::Child(const std::string& path) const {
  // Quiet: menus differ in what they hold, and the handlers ask for what a menu may have.
  engine::ui::GObject* at = view();
  // Walks the path one name at a time. For "Image/Star1" it looks up "Image" (0 to 5), then
  // "Star1" (6 to 11), and start becomes 12, past the length of 11, which ends the loop. A missing
  // name, or a step into something that is not a component, gives null.
  for (size_t start = 0; at && start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    auto* com = at->asCom();
    at = com ? com->FindChild(path.substr(start, end - start)) : nullptr;
    start = end + 1;
  }
  return at;
}

void AnimationEventManager::SetShown(bool shown) {
  if (shown)
    window_->Show();
  else
    window_->Hide();
}

void AnimationEventManager::OnEnable() {
  LevelManager* lm = LevelManager::THIS();
  if (name_ == "PreFailed") {
    auto& hooks = Match3Hooks::Get();
    const bool loaded = hooks.canShowVideo && hooks.canShowVideo();
    // The video is offered only if the hook is set and reports one ready, and the allowance is not
    // used up. With AdGoOnTimes at 1, a count of 0 passes; ShowAds raises it to 1, and the next
    // offer has the button greyed.
    SetVideoButton(loaded && lm && lm->CurrentRebornTime < lm->DebugSettings.AdGoOnTimes);
    SetGrey(Child("Banner/Buttons/Buy"), false);
  } else if (name_ == "MenuComplete") {
    // Reset at each showing, so that PayWin pays once per showing and the stars start hidden
    // before StarStep reveals them.
    juicePaid = false;
    starsShown = 0;
    for (int i = 1; i <= 3; ++i)
      if (auto* star = Child("Image/Star" + std::to_string(i))) star->visible = false;
  } else if (name_ == "Settings" || name_ == "MenuPause") {
    SetSoundIcons("Sound", "Sound");
    SetSoundIcons("Music", "Music");
  }
  // PreFailed waits for the player; its banner plays on when the player has chosen.
  if (name_ == "PreFailed") return;
  // A menu without an open transition goes straight on to OnFinished, so the steps there must not
  // rely on an animation having played.
  if (auto* open = view()->GetTransition("open"))
    open->Play([this] { OnFinished(); });
  else
    OnFinished();
}

void AnimationEventManager::OnDisable() {
  if (auto* video = Child("Image/Video")) video->visible = true;
}

void AnimationEventManager::SetVideoButton(bool usable) {
  engine::ui::GObject* button = Child("Banner/Buttons/Video");
  SetGrey(button, !usable);
  for (const char* part : {"Banner/Buttons/Video/Image", "Banner/Buttons/Video/Text"})
    if (auto* obj = Child(part)) obj->grayed = !usable;
}

// ---- the open animation's end ----

void AnimationEventManager::OnFinished() {
  // For most menus this follows the open transition, but for PreFailed it is called by AnimAction,
  // after the chosen action has run. It then disables the video button and closes the offer.
  LevelManager* lm = LevelManager::THIS();
  if (name_ == "MenuComplete") {
    if (!lm) return;
    // The coroutines are started on the holder, not on the menu, as are the banner delays in
    // AnimAction.
    owner_.StartCoroutine(StarStep(this, lm->stars));
    owner_.StartCoroutine(ScoreStep(this, lm->Score));
    PayWin();
  } else if (name_ == "MenuPlay") {
    for (BoostIcon* b : owner_.playMenuBoosts) b->InitBoost();
  } else if (name_ == "MenuPause") {
    // The status is changed only from Playing, so a pause menu opened over another state, such as
    // an offer, leaves that state alone.
    if (lm && lm->gameStatus() == GameState::Playing) lm->SetGameStatus(GameState::Pause);
  } else if (name_ == "MenuFailed") {
    if (!lm) return;
    if (auto* stats = Stats()) stats->OnGameEndEvent(lm->currentLevel, lm->Score, 0, 0);
    TargetCheck(lm->levelData && lm->Score >= lm->levelData->star1, 2);
  } else if (name_ == "PrePlay") {
    CloseMenu();
    if (lm) {
      lm->SetGameStatus(GameState::Tutorial);
      if (lm->levelData && lm->levelData->limitType == LIMIT::TIME)
        if (auto* s = SoundBase::Instance()) s->PlayOneShot(s->timeOut);
    }
  } else if (name_ == "PreFailed") {
    SetVideoButton(false);
    CloseMenu();
  } else if (name_.find("gratzWord") != std::string::npos || name_ == "NoMoreMatches" || name_ == "failed") {
    // These are short notices that hide themselves when their open transition ends, without the
    // status changes of CloseMenu. The gratzWord test is a substring match, so any menu whose name
    // contains it behaves this way.
    SetShown(false);
  }
}

// Pays the juice for the level's EarningData row and reports the win. Setting juicePaid before
// anything else keeps a second call during the same showing from paying again.
void AnimationEventManager::PayWin() {
  LevelManager* lm = LevelManager::THIS();
  if (!lm || juicePaid) return;
  juicePaid = true;
  // Levels outside 1 to 50 use the nearest row: level 73 is paid from row 50 and level 0 from row
  // 1. A missing row pays 0, yet the text and the statistics are still updated.
  const int key = std::clamp(lm->currentLevel, 1, 50);
  auto row = EarningData::GetData(key);
  if (!row) Log::Error("EarningData has no row ", key, ": the win pays no juice");
  lm->Juice = row ? row->earning : 0;
  Qz::PlayerInfo::SetFragmentNum(Qz::AddClamped(Qz::PlayerInfo::GetFragmentNum(), lm->Juice));
  if (auto* juice = Child("Image/juice")) juice->SetText("+" + std::to_string(lm->Juice));
  if (auto* stats = Stats())
    stats->OnGameEndEvent(lm->currentLevel, lm->Score, 1, lm->levelData ? lm->levelData->limit : 0);
}

// ---- closing and leaving ----

void AnimationEventManager::CloseMenu() {
  // Without a level manager the state counts as Map, so Settings simply hides and no quit question
  // appears.
  LevelManager* lm = LevelManager::THIS();
  const GameState state = lm ? lm->gameStatus() : GameState::Map;
  if (name_ == "MenuPreGameOver") {
    ShowGameOver();
  } else if (name_ == "MenuComplete") {
    // The next-level flags and the returned life are set before BackToMap, because its last step
    // shows the home windows.
    if (lm) lm->isLoadLevel = true;
    CrosssceneData::Get().openNextLevel = true;
    CallHook(Match3Hooks::Get().giveBackLife, "life give-back");
    BackToMap();
    return;
  } else if (name_ == "MenuFailed") {
    // Leaving a failed level takes the whole road home (the board goes, the home windows show).
    BackToMap();
    return;
  }
  if (lm && lm->gameStatus() == GameState::Pause) lm->SetGameStatus(GameState::WaitAfterClose);
  if (name_ == "Settings" && state != GameState::Map) {
    if (auto* quit = owner_.ReallyQuit()) quit->SetShown(true);
  } else if (name_ == "RealyQuit" && state != GameState::Map) {
    BackToMap();
    return;
  } else if (name_ == "Settings") {
    Log::Debug(" GetGameStatus  Map");
  }
  SetShown(false);
}

// Ends the level: the active boost is released, time runs at normal speed again, the status
// becomes Map, and then pooled objects, timers and boards go. The home windows come last, after
// the level has been switched off. Only this menu is hidden, so callers with another one open must
// hide that themselves.
void AnimationEventManager::BackToMap() {
  LevelManager* lm = LevelManager::THIS();
  if (lm) {
    // A boost selected through an icon is released by the icon itself; any other active boost is
    // just cleared on the level manager.
    if (auto* icon = dynamic_cast<BoostIcon*>(lm->ActivatedBoost()))
      icon->UnCheckBoost();
    else if (lm->ActivatedBoost())
      lm->SetActivatedBoost(nullptr);
  }
  engine::Time::SetTimeScale(1);
  SetShown(false);
  if (lm) lm->SetGameStatus(GameState::Map);
  if (auto* pooler = ObjectPooler::Instance()) pooler->CleanPool();
  if (auto* cam = engine::render::Camera::main()) cam->depth = -1;
  if (lm) {
    // The level's timed steps and delayed calls (the offer menu's) end with it.
    lm->StopAllCoroutines();
    lm->CancelInvoke();
    lm->EnableMap(false);
    if (lm->Level) lm->Level->SetActive(false);
    lm->fieldBoards.clear();
  }
  CallHook(Match3Hooks::Get().showHomeWindows, "home windows");
}

// ---- the continue offer ----

void AnimationEventManager::SetFailed() {
  LevelManager* lm = LevelManager::THIS();
  if (auto* p0 = Child("Banner/Panel0")) p0->visible = true;
  if (auto* p1 = Child("Banner/Panel1")) p1->visible = false;
  const bool timed = lm && lm->levelData && lm->levelData->limitType == LIMIT::TIME;
  if (auto* img = Child("Banner/Panel0/Image"))
    img->SetIcon(timed ? "ui://Match3/limit_time" : "ui://Match3/limit_moves");
  if (auto* title = Child("Banner/Panel0/title")) title->SetText(timed ? "Out of time!" : "Out of moves!");
  ShowContinueTerms();
}

void AnimationEventManager::ShowContinueTerms() {
  LevelManager* lm = LevelManager::THIS();
  if (!lm) return;
  // What the continue gives (seconds on a timed level, else moves) and what it costs.
  const bool timed = lm->levelData && lm->levelData->limitType == LIMIT::TIME;
  const std::string count = "+" + std::to_string(timed ? lm->ExtraFailedSecs : lm->ExtraFailedMoves);
  for (const char* path : {"Banner/Buttons/Video/FailedCount", "Banner/Buttons/Buy/FailedCount"})
    if (auto* label = Child(path)) label->SetText(count);
  if (auto* price = Child("Banner/Buttons/Buy/FailedPrice")) price->SetText(std::to_string(lm->FailedCost));
  if (auto* kind = Child("Banner/Buttons/Buy/Image"))
    kind->SetIcon(timed ? "ui://Match3/limit_time" : "ui://Match3/limit_moves");
}

void AnimationEventManager::SetBombFailed() {
  if (auto* p0 = Child("Banner/Panel0")) p0->visible = false;
  if (auto* p1 = Child("Banner/Panel1")) p1->visible = true;
  ShowContinueTerms();
}

bool AnimationEventManager::IsFail() const {
  auto* p0 = Child("Banner/Panel0");
  return p0 && p0->visible;
}

void AnimationEventManager::ShowAds() {
  LevelManager* lm = LevelManager::THIS();
  if (!lm || !IsOfferState(lm->gameStatus())) return;
  if (InitScript* store = InitScript::Instance()) store->currentReward = RewardsType::GetGoOn;
  // Counted before the video: a video closed early still uses the allowance.
  lm->CurrentRebornTime += 1;
  // The request carries its own completion: it acts only on the level run that asked for it, and
  // only while that run still waits at the offer.
  const int run = CrosssceneData::Get().passLevelCounter;
  auto answer = [run](bool reward) {
    auto& services = Qz::PlayerServices::Get();
    services.goOnFailed = nullptr;
    services.giveUp = nullptr;
    InitScript* store = InitScript::Instance();
    // With no store there is no reward kind to compare, so the answer is accepted on the other
    // checks alone.
    const bool asked = !store || store->currentReward == RewardsType::GetGoOn;
    if (store) store->currentReward = RewardsType::FreeAction;
    LevelManager* now = LevelManager::THIS();
    MenuReference* ref = MenuReference::THIS();
    if (!asked || !now || !ref || run != CrosssceneData::Get().passLevelCounter ||
        !IsOfferState(now->gameStatus())) {
      Log::Warning("match-3 menus: a video's result came after its level left the offer; ignored");
      return;
    }
    if (auto* offer = ref->PreFailed()) reward ? offer->GoOnFailed() : offer->GiveUp();
  };
  auto& services = Qz::PlayerServices::Get();
  services.currentReward = RewardsType::GetGoOn;
  services.goOnFailed = [answer] { answer(true); };
  services.giveUp = [answer] { answer(false); };
  services.match3Level = [] {
    LevelManager* l = LevelManager::THIS();
    return l ? l->currentLevel : 0;
  };
  CallHook(Match3Hooks::Get().showRewardedVideo, "rewarded video");
  if (auto* stats = Stats()) stats->OnGetADVideo("Match3Game", lm->currentLevel);
  // Only the window is hidden; the status is not changed here, and that is what lets the answer
  // find the level still at its offer.
  SetShown(false);
}

// Returns true only when the gems were spent. A refused payment leaves the offer open with its
// buttons unchanged.
bool AnimationEventManager::BuyFailed() {
  LevelManager* lm = LevelManager::THIS();
  InitScript* store = InitScript::Instance();
  if (!lm || !store) return false;
  if (auto* stats = Stats()) stats->OnResurrectionClick();
  if (!store->SpendGems(lm->FailedCost)) return false;
  if (auto* stats = Stats()) stats->OnResurrectionSure();
  // Greying also turns off touch, so the button cannot be pressed again while the banner plays.
  // OnEnable enables it at the next offer.
  SetGrey(Child("Banner/Buttons/Buy"), true);
  GoOnFailed();
  return true;
}

void AnimationEventManager::GoOnFailed() {
  Continue();
}

void AnimationEventManager::GiveUp() {
  Close();
}

void AnimationEventManager::WaitForGiveUp() {
  LevelManager* lm = LevelManager::THIS();
  if (name_ == "PreFailed" && lm && lm->gameStatus() != GameState::Playing)
    if (auto* banner = view()->GetTransition("bannerFailed")) banner->Stop(false, false);
}

void AnimationEventManager::Continue() {
  LevelManager* lm = LevelManager::THIS();
  if (!lm || !IsOfferState(lm->gameStatus())) {
    Log::Warning("match-3 menus: a continue outside the offer is ignored");
    return;
  }
  // Only the moves or time banner extends the limit: with a limit of 0 and ExtraFailedMoves of 5,
  // the level resumes with 5. Bombs get their extra turns in either case. All this happens at
  // once, while Playing is set only after the banner.
  if (IsFail() && lm->levelData)
    lm->levelData->limit +=
        lm->levelData->limitType == LIMIT::MOVES ? lm->ExtraFailedMoves : lm->ExtraFailedSecs;
  ContinueBomb();
  AnimAction([] {
    if (LevelManager* l = LevelManager::THIS()) l->SetGameStatus(GameState::Playing);
  });
}

// Turns the offer down. Bombs whose timer is below 1 explode first and the game over follows the
// explosion; with no such bomb the game over comes straight after the banner.
void AnimationEventManager::Close() {
  LevelManager* lm = LevelManager::THIS();
  if (!lm || !IsOfferState(lm->gameStatus())) {
    Log::Warning("match-3 menus: a give-up outside the offer is ignored");
    return;
  }
  auto gameOver = [] {
    if (LevelManager* l = LevelManager::THIS()) l->SetGameStatus(GameState::GameOver);
  };
  // Held as Refs because the banner delay lies between collecting and exploding; a bomb that has
  // gone by then is skipped in the loop below.
  std::vector<engine::Ref<engine::Component>> bombs;
  for (IFieldBoard* board : lm->boards())
    for (IItem* item : board->GetItems())
      if (auto timer = item->bombTimer(); timer && *timer < 1) bombs.emplace_back(item->component());
  if (bombs.empty()) {
    AnimAction(gameOver);
    return;
  }
  // One bomb, drawn at random, ends the level when its explosion is over; the others only go off.
  const size_t chosen =
      static_cast<size_t>(Match3Random::Cosmetic().Range(0, static_cast<int>(bombs.size())));
  AnimAction([bombs, chosen, gameOver] {
    bool ended = false;
    for (size_t i = 0; i < bombs.size(); ++i) {
      auto* item = bombs[i] ? dynamic_cast<IItem*>(bombs[i].get()) : nullptr;
      if (!item) continue;
      if (i == chosen) ended = true;
      // With three bombs and the last one chosen, the first gets false and no callback, the second
      // true and no callback, the third true and gameOver. Passing the callback to one bomb only
      // keeps the level from ending several times.
      item->ExlodeAnimation(i != 0, i == chosen ? std::function<void()>(gameOver) : nullptr);
    }
    // The chosen bomb went with its board: the level still ends.
    if (!ended) gameOver();
  });
}

void AnimationEventManager::ContinueBomb() {
  LevelManager* lm = LevelManager::THIS();
  if (!lm) return;
  // Every board: a bomb at 0 left on another field would stop the level again at once.
  for (IFieldBoard* board : lm->boards()) board->AddBombTurns(5);
}

// The delay comes from bannerLength and not from the transition's end, so the action runs even
// when the view has no bannerFailed. The call runs before OnFinished, so the new status is in
// place when the offer closes.
void AnimationEventManager::AnimAction(std::function<void()> call) {
  if (auto* banner = view()->GetTransition("bannerFailed")) banner->Play();
  // Runs on the holder, so a hidden menu still gets its action when the banner has played.
  owner_.StartCoroutine(After(owner_.bannerLength, [this, call] {
    if (call) call();
    OnFinished();
  }));
}

// ---- failed and win menus ----

void AnimationEventManager::TargetCheck(bool check, int n) {
  if (auto* on = Child("Image/TargetCheck" + std::to_string(n))) on->visible = check;
  if (auto* off = Child("Image/TargetUnCheck" + std::to_string(n))) off->visible = !check;
}

// The prop gift takes precedence over the anima, and only one of them is shown. In both cases the
// win menu stays open underneath; GetProp and GetAnima hide it when they leave.
void AnimationEventManager::Next() {
  if (P().GetInt("OpenLevel", 0) == 5) {
    if (auto* gift = owner_.GetProp()) gift->SetShown(true);
  } else if (JudgeAnimaLevel()) {
    if (auto* anima = owner_.GetAnima()) anima->SetShown(true);
    LevelManager* lm = LevelManager::THIS();
    if (auto& show = Match3Hooks::Get().showAnimaInfo; show && lm) show(lm->currentLevel);
  } else {
    CloseMenu();
  }
}

// True when some CollectData row is locked to the current level and that level's flag is not yet
// set. Flags are indexed from 0: level 12 reads flags[11]. A level outside the list gives false.
// Keys are tried from 1 up to the table's size, and gaps are skipped.
bool AnimationEventManager::JudgeAnimaLevel() const {
  LevelManager* lm = LevelManager::THIS();
  if (!lm) return false;
  const int level = lm->currentLevel;
  std::vector<bool> flags = Qz::PlayerInfo::GetLevelUnlockAnima();
  if (level < 1 || level > static_cast<int>(flags.size())) return false;
  if (flags[level - 1]) return false;
  const auto& root = CollectData::GetRoot();
  for (int key = 1; key <= static_cast<int>(root.size()); ++key) {
    auto it = root.find(key);
    if (it != root.end() && it->second->locked == level) return true;
  }
  return false;
}

void AnimationEventManager::GetProp() {
  Qz::PlayerInfo::SavePropInfo(103, 1);
  // The win menu's own CloseMenu is not run on this path, so the next-level flag and the life are
  // handled here as well.
  CrosssceneData::Get().openNextLevel = true;
  CallHook(Match3Hooks::Get().giveBackLife, "life give-back");
  BackToMap();
  if (auto* win = owner_.MenuComplete(); win && win->shown()) win->SetShown(false);
  SetShown(false);
}

void AnimationEventManager::GetAnima() {
  LevelManager* lm = LevelManager::THIS();
  const int level = lm ? lm->currentLevel : 0;
  // Sets the flag JudgeAnimaLevel reads, so the same level does not offer its anima twice. Levels
  // outside 1 to 100, including the 0 used without a level manager, store nothing.
  if (level >= 1 && level <= 100) Qz::PlayerInfo::SaveLevelUnlockAnima(level - 1, true);
  BackToMap();
  if (auto* win = owner_.MenuComplete(); win && win->shown()) win->SetShown(false);
  SetShown(false);
}

void AnimationEventManager::Again() {
  Click();
  BackToMap();
}

void AnimationEventManager::Play() {
  Click();
  LevelManager* lm = LevelManager::THIS();
  if (name_ == "MenuPreGameOver") {
    InitScript* store = InitScript::Instance();
    // If the gems cannot be spent the menu stays open and the status is untouched.
    if (store && store->SpendGems(12)) {
      if (lm) lm->SetGameStatus(GameState::WaitAfterClose);
      SetShown(false);
    }
  } else if (name_ == "MenuFailed") {
    BackToMap();
  } else if (name_ == "MenuPlay") {
    GUIUtils::StartGame();
    CloseMenu();
  } else if (name_ == "MenuPause") {
    // CloseMenu turns Pause into WaitAfterClose, so Playing has to be set after it; in the other
    // order the level would already be running when the close is handled.
    CloseMenu();
    if (lm) lm->SetGameStatus(GameState::Playing);
  }
}

void AnimationEventManager::PlayTutorial() {
  if (LevelManager* lm = LevelManager::THIS()) lm->SetGameStatus(GameState::Playing);
}

// Toggles the given menu, but only during play; in any other state the call does nothing.
void AnimationEventManager::OpneMenu(AnimationEventManager* menu) {
  LevelManager* lm = LevelManager::THIS();
  if (!menu || !lm || lm->gameStatus() != GameState::Playing) return;
  menu->SetShown(!menu->shown());
}

void AnimationEventManager::ShowGameOver() {
  // The sound used is the second in the list, hence the test for more than one entry.
  if (auto* s = SoundBase::Instance(); s && s->gameOver.size() > 1) s->PlayOneShot(s->gameOver[1]);
  if (auto* failed = owner_.MenuFailed()) failed->SetShown(true);
  SetShown(false);
}

void AnimationEventManager::GoRate() {
  const std::string url = engine::io::Settings::Get("rateUrl");
  // The opener is started with an argument vector (never a shell); a headless run only logs it.
  if (!url.empty()) engine::platform::OpenURL(url);
  P().SetInt("Rated", 1);
  P().Save();
  CloseMenu();
}

// ---- settings ----

void AnimationEventManager::SetSoundIcons(const std::string& group, const std::string& pref) {
  // Only a value above 0 means on, so a preference never stored reads as off.
  const bool on = P().GetInt(pref, 0) > 0;
  if (auto* off = Child(group + "/" + group + "/" + group + "Off")) off->visible = !on;
  if (auto* button = Child(group + "/" + group)) button->grayed = !on;
}

void AnimationEventManager::ToggleSound(const std::string& group, const std::string& pref) {
  auto* off = Child(group + "/" + group + "/" + group + "Off");
  // The visible Off icon is the current state that gets flipped. With -80 stored the icon shows,
  // so a press stores 1 and hides it; the next press stores -80 again. The negative value fails
  // the above-0 test in SetSoundIcons, which keeps the icons right on the next opening.
  const bool turnOn = off && off->visible;
  const int level = turnOn ? 1 : -80;
  if (off) off->visible = !turnOn;
  if (auto* button = Child(group + "/" + group)) button->grayed = !turnOn;
  if (group == "Sound")
    if (auto* s = SoundBase::Instance()) s->soundVolume = static_cast<float>(level);
  P().SetInt(pref, level);
  P().Save();
}

void AnimationEventManager::SoundOff() {
  ToggleSound("Sound", "Sound");
}
void AnimationEventManager::MusicOff() {
  ToggleSound("Music", "Music");
}

bool AnimationEventManager::BuyLife() {
  Click();
  InitScript* store = InitScript::Instance();
  auto* price = Child("Image/Buttons/BuyLife/Price");
  if (!store || !price) return false;
  int cost = 0;
  // The cost is read from the price label itself, so the label must begin with a number. An empty,
  // non-numeric or too large text makes stoi throw, and the purchase stops before any gems are
  // spent.
  try {
    cost = std::stoi(price->text());
  } catch (...) {
    Log::Error("LiveShop: the price \"", price->text(), "\" is not a number; nothing bought");
    return false;
  }
  if (!store->SpendGems(cost)) return false;
  store->RestoreLifes();
  CloseMenu();
  return true;
}

// ---- the level manager's port ----

namespace {
// Null without a holder or without that menu, so the port's calls below do nothing when the menus
// are not built.
AnimationEventManager* M(const char* name) {
  MenuReference* ref = MenuReference::THIS();
  return ref ? ref->Menu(name) : nullptr;
}
}  // namespace

void Match3Menus::ShowPrePlay() {
  if (auto* m = M("PrePlay")) m->SetShown(true);
}
void Match3Menus::ShowFailedWord() {
  Log::Debug("match-3: the level failed");
}
void Match3Menus::ShowPreFailed(bool bomb) {
  auto* m = M("PreFailed");
  if (!m) return;
  // The panel and the terms are filled in before the window shows, since OnEnable sets only the
  // buttons for this menu.
  bomb ? m->SetBombFailed() : m->SetFailed();
  m->SetShown(true);
}
void Match3Menus::ShowNoMoreMatches() {
  if (auto* s = SoundBase::Instance()) s->PlayOneShot(s->noMatch);
  if (auto* m = M("NoMoreMatches")) m->SetShown(true);
}
void Match3Menus::ShowMenuFailed() {
  if (auto* m = M("MenuFailed")) m->SetShown(true);
}
void Match3Menus::ShowMenuComplete() {
  if (auto* m = M("MenuComplete")) m->SetShown(true);
}
void Match3Menus::ShowMenuPause() {
  if (auto* m = M("MenuPause")) m->SetShown(true);
}
bool Match3Menus::ReallyQuitShown() {
  auto* m = M("RealyQuit");
  return m && m->shown();
}

}  // namespace Fernlace::Scripts::Core
