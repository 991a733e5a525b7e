/*
 * Runs the two faces of a page laid over a paused battle and turns its taps into notices for that
 * battle. An opening notice goes through ReadInit, which stores the game id and stage, shows the
 * view and clears `leaving`; then InitButton binds the buttons and InitInfo or InitDieInfo lays
 * out the wrappers. A way back starts with Leave, which shuts out later taps and ad results, and
 * passes through BackToBattle before its follow-up notice goes out. Wire must have filled the
 * widget references beforehand, which OnEnable sees to.
 */
#include "hero/pages/PausePage.h"

#include "config/PropData.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Widgets.h"
#include "framework/net/NetworkManager.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/GamePageScene.h"
#include "hero/battle/PageType.h"
#include "hero/battle/PauseObject.h"
#include "hero/pages/Util.h"
#include "player/AdModule.h"
#include "player/PlayerInfo.h"
#include "player/StatsModule.h"

namespace Qz {
namespace {

// Values for Time::SetTimeScale on the way back to the battle: at 1.5, two real seconds make three
// seconds of game time. Both have to stay above 0, since the button delay that follows runs on
// scaled time.
constexpr float kResumeScale = 1.5f;
constexpr float kQuitScale = 1.0f;

// An empty reference is passed over, so a widget that was not found costs no more than its own
// display.
void SetShown(const PausePage::Obj& obj, bool shown) {
  if (obj) obj->visible = shown;
}

void SetText(const PausePage::Obj& obj, const std::string& text) {
  if (obj) obj->SetText(text);
}

// Gives null both for an empty reference and for an object without a component form. Wrapped in an
// Obj, that null is accepted by SetShown and SetText.
engine::ui::GObject* Child(const PausePage::Obj& obj, const std::string& path) {
  auto* com = obj ? obj->asCom() : nullptr;
  return com ? com->GetChildByPath(path) : nullptr;
}

// The pointer form of any_cast yields null on a type mismatch, where the value form would throw.
// The match is exact: an argument stored as a long or an enum counts as absent, just like an index
// past the end.
std::optional<int> IntAt(const NoticeArgs& args, size_t i) {
  if (i >= args.size()) return std::nullopt;
  if (const int* v = std::any_cast<int>(&args[i])) return *v;
  return std::nullopt;
}

int OwnedProps(int propId) {
  // Held in a local so that find and end below refer to the same map.
  const auto owned = PlayerInfo::GetPropInfo();
  auto it = owned.find(propId);
  return it == owned.end() ? 0 : it->second;  // a saved map without the key reads 0
}

}  // namespace

// Built on the first call and shared afterwards. Wire spells out its own paths, and ShowPropData
// and SetPropBtn reach the deeper ones through Child, so a renamed widget has to be changed here
// and in those methods.
const std::vector<std::string>& PausePage::kPaths() {
  static const std::vector<std::string> paths = {"PauseWrapGO",
                                                 "PauseWrapGO/Pause",
                                                 "PauseWrapGO/Confirm",
                                                 "PauseWrapGO/Pause/BGMButton",
                                                 "PauseWrapGO/Pause/soundButton",
                                                 "PauseWrapGO/Pause/singleHandButton",
                                                 "PauseWrapGO/Pause/twoHandButton",
                                                 "PauseWrapGO/Pause/singleHandButton/sel",
                                                 "PauseWrapGO/Pause/twoHandButton/sel",
                                                 "PauseWrapGO/Pause/restartButton",
                                                 "PauseWrapGO/Pause/backButton",
                                                 "PauseWrapGO/Pause/quitButton",
                                                 "PauseWrapGO/Confirm/closeConfirmButton",
                                                 "PauseWrapGO/Confirm/quitConfirmButton",
                                                 "ConfirmRestartWrapGO",
                                                 "ConfirmRestartWrapGO/yesButton",
                                                 "ConfirmRestartWrapGO/noButton",
                                                 "ConfirmQuitWrapGO",
                                                 "ConfirmQuitWrapGO/yesQButton",
                                                 "ConfirmQuitWrapGO/noQButton",
                                                 "DieWrapGO",
                                                 "DieWrapGO/dieQuitButton",
                                                 "DieWrapGO/dieAdButton",
                                                 "DieWrapGO/dieDiamondButton",
                                                 "DieWrapGO/dieCoinButton",
                                                 "DieWrapGO/addDia",
                                                 "DieWrapGO/addDia/dianum",
                                                 "DieWrapGO/prop101",
                                                 "DieWrapGO/prop102",
                                                 "DieWrapGO/prop103",
                                                 "DieWrapGO/prop101/add",
                                                 "DieWrapGO/prop101/have",
                                                 "DieWrapGO/prop101/not",
                                                 "DieWrapGO/prop101/have/num",
                                                 "DieWrapGO/prop102/add",
                                                 "DieWrapGO/prop102/have",
                                                 "DieWrapGO/prop102/not",
                                                 "DieWrapGO/prop102/have/num",
                                                 "DieWrapGO/prop103/add",
                                                 "DieWrapGO/prop103/have",
                                                 "DieWrapGO/prop103/not",
                                                 "DieWrapGO/prop103/have/num",
                                                 "DieWrapGO/select101",
                                                 "DieWrapGO/select102",
                                                 "DieWrapGO/select103",
                                                 "DieWrapGO/buyProp",
                                                 "DieWrapGO/buyProp/Des",
                                                 "DieWrapGO/buyProp/proNum",
                                                 "DieWrapGO/buyProp/diaNum",
                                                 "DieWrapGO/buyProp/addProp",
                                                 "DieWrapGO/buyProp/delProp",
                                                 "DieWrapGO/buyProp/delPropGray",
                                                 "DieWrapGO/buyProp/buyBtn",
                                                 "DieWrapGO/buyProp/closeBtnProp",
                                                 "DieWrapGO/buyProp/icon101",
                                                 "DieWrapGO/buyProp/icon102",
                                                 "DieWrapGO/buyProp/icon103"};
  return paths;
}

// The flag goes up before the build is tried, so the work is done at most once for a page object.
// After a failed build the references stay empty, and ReadInit passes on view_.built() so that the
// init handlers stop early.
void PausePage::Wire() {
  if (wired_) return;
  wired_ = true;
  if (!view_.Build(kPackage, kComponent, "PausePage")) return;
  // The back key: a confirm panel says no, the booster offer closes, the pause menu resumes. The
  // continue panel has no way back of its own: giving up is the player's choice.
  view_.window()->backPaths = {"ConfirmRestartWrapGO/noButton", "ConfirmQuitWrapGO/noQButton",
                               "DieWrapGO/buyProp/closeBtnProp", "PauseWrapGO/Confirm/closeConfirmButton",
                               "PauseWrapGO/Pause/backButton"};
  auto at = [this](const std::string& path) { return Obj(view_.Find(path)); };
  PauseWrapGO = at("PauseWrapGO"), Pause = at("PauseWrapGO/Pause"), Confirm = at("PauseWrapGO/Confirm");
  BGMButton = at("PauseWrapGO/Pause/BGMButton"), soundButton = at("PauseWrapGO/Pause/soundButton");
  singleHandButton = at("PauseWrapGO/Pause/singleHandButton"),
  twoHandButton = at("PauseWrapGO/Pause/twoHandButton");
  singleSel = at("PauseWrapGO/Pause/singleHandButton/sel"),
  twoSel = at("PauseWrapGO/Pause/twoHandButton/sel");
  restartButton = at("PauseWrapGO/Pause/restartButton"), backButton = at("PauseWrapGO/Pause/backButton");
  quitButton = at("PauseWrapGO/Pause/quitButton");
  closeConfirmButton = at("PauseWrapGO/Confirm/closeConfirmButton");
  quitConfirmButton = at("PauseWrapGO/Confirm/quitConfirmButton");
  ConfirmRestartWrapGO = at("ConfirmRestartWrapGO");
  yesButton = at("ConfirmRestartWrapGO/yesButton"), noButton = at("ConfirmRestartWrapGO/noButton");
  ConfirmQuitWrapGO = at("ConfirmQuitWrapGO");
  yesQButton = at("ConfirmQuitWrapGO/yesQButton"), noQButton = at("ConfirmQuitWrapGO/noQButton");
  DieWrapGO = at("DieWrapGO");
  dieQuitButton = at("DieWrapGO/dieQuitButton"), dieAdButton = at("DieWrapGO/dieAdButton");
  dieDiamondButton = at("DieWrapGO/dieDiamondButton"), dieCoinButton = at("DieWrapGO/dieCoinButton");
  addDia = at("DieWrapGO/addDia");
  // The three lists run in step: index i stands for booster 101 + i in all of them, so index 2 is
  // prop103, select103 and icon103. TogglePick, ConsumProp and ShowPropData turn an index into a
  // prop id by that rule, so no entry may be skipped, even for a missing widget.
  propList.clear(), propIcon.clear(), selectIcon.clear();
  for (int i = 0; i < kPropCount; ++i) {
    const std::string id = std::to_string(kFirstProp + i);
    propList.push_back(at("DieWrapGO/prop" + id));
    selectIcon.push_back(at("DieWrapGO/select" + id));
    propIcon.push_back(at("DieWrapGO/buyProp/icon" + id));
  }
  buyProp = at("DieWrapGO/buyProp");
  Des = at("DieWrapGO/buyProp/Des"), proNum = at("DieWrapGO/buyProp/proNum"),
  diaNum = at("DieWrapGO/buyProp/diaNum");
  addProp = at("DieWrapGO/buyProp/addProp"), delProp = at("DieWrapGO/buyProp/delProp");
  delPropGray = at("DieWrapGO/buyProp/delPropGray");
  buyBtn = at("DieWrapGO/buyProp/buyBtn"), closeBtnProp = at("DieWrapGO/buyProp/closeBtnProp");
}

// The view is wired before the notices are registered, so a handler cannot run on unfilled
// references. The two ad notices are left to InitDieHandler.
void PausePage::OnEnable() {
  Wire();
  NoticeUI::RegisterNotice(NoticeID::INITPAUSEPAGE, NoticeCall(this, &PausePage::InitHandler));
  NoticeUI::RegisterNotice(NoticeID::INITDIEPAGE, NoticeCall(this, &PausePage::InitDieHandler));
}

// All four notices are dropped, the ad pair even if the continue panel was not opened. Each is
// named by the same object and method as when it was registered.
void PausePage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::INITPAUSEPAGE, NoticeCall(this, &PausePage::InitHandler));
  NoticeUI::UnRegisterNotice(NoticeID::INITDIEPAGE, NoticeCall(this, &PausePage::InitDieHandler));
  NoticeUI::UnRegisterNotice(NoticeID::CLOSEREWARDAD, NoticeCall(this, &PausePage::CloseRewardHandler));
  NoticeUI::UnRegisterNotice(NoticeID::GETADREWARD, NoticeCall(this, &PausePage::GetRewardHandler));
  diePending = false;
  view_.Hide();
}

void PausePage::OnDestroy() {
  view_.Hide();
}

// The request is recorded in `played` even when there is no AudioManager to sound it.
void PausePage::Play(AudioType type) {
  played.push_back(type);
  if (AudioManager* audio = AudioManager::instance()) audio->PlayAudio(type);
}

// Shared start of both faces. The stage falls back to 0 when it is left out, so a stage from an
// earlier opening cannot leak into a restart, while a missing game id keeps the old one. Clearing
// `leaving` here is what makes the buttons answer again after the previous way back. The result is
// false when there is no view to fill.
bool PausePage::ReadInit(const NoticeArgs& args, const char* event) {
  std::optional<int> id = IntAt(args, 0);
  if (!id) {
    // The page still opens (the battle under it is paused): it keeps the last game id.
    engine::Log::Error("PausePage: ", event, " without a game id; keeping game ", gameCurLevel);
  } else {
    gameCurLevel = *id;
  }
  gameCurStage = IntAt(args, 1).value_or(0);
  leaving = false;
  view_.Show();
  return view_.built();
}

void PausePage::InitHandler(NoticeID, const NoticeArgs& args) {
  if (!ReadInit(args, "INITPAUSEPAGE")) return;
  // The ad notices may still be registered from an earlier continue panel, so the flag has to drop
  // for the menu to ignore their results.
  diePending = false;
  InitButton();
  InitInfo();
}

void PausePage::InitDieHandler(NoticeID, const NoticeArgs& args) {
  if (!ReadInit(args, "INITDIEPAGE")) return;
  InitButton();
  InitDieInfo();
  // Raised once the panel is laid out; from here until Leave or OnDisable an ad result decides the
  // outcome.
  diePending = true;
  NoticeUI::RegisterNotice(NoticeID::CLOSEREWARDAD, NoticeCall(this, &PausePage::CloseRewardHandler));
  NoticeUI::RegisterNotice(NoticeID::GETADREWARD, NoticeCall(this, &PausePage::GetRewardHandler));
}

// Moves a wrapper sideways and keeps its designed height. 200 units become 200 * 3.6 = 720 pixels,
// one page width to the right; 0 brings the wrapper into view.
void PausePage::Place(const Obj& wrapper, float units) {
  if (wrapper) wrapper->SetXY(units * kUnit, wrapper->y);
}

// The inverse of Place: x = 720 reads as 200. A missing wrapper reads 0, the same as one that is
// in view.
float PausePage::UnitX(const Obj& wrapper) {
  return wrapper ? wrapper->x / kUnit : 0.0f;
}

// Pause and Confirm share one wrapper, so they are swapped by visibility, while the restart and
// quit panels are separate wrappers moved by Place.
void PausePage::ShowPause(bool isShow) {
  SetShown(Pause, isShow);
  SetShown(Confirm, !isShow);
}

// Lays out the menu. The continue panel is both hidden and moved 7200 pixels to the left, and
// InitDieInfo undoes both.
void PausePage::InitInfo() {
  Place(PauseWrapGO, 0);
  ShowPause(true);
  Place(DieWrapGO, -2000);
  SetShown(DieWrapGO, false);
  if (BGMButton) BGMButton->SetIcon(BGMImages[PlayerInfo::GetBGM() != 0 ? 0 : 1]);
  // A saved level other than 0 shows the icon of level 2, so level 1 has no picture of its own
  // here.
  if (soundButton) soundButton->SetIcon(soundImages[PlayerInfo::GetSoundLevel() != 0 ? 2 : 0]);
  const bool two = PlayerInfo::GetControlMode() != 0;
  SetShown(singleSel, !two);
  SetShown(twoSel, two);
}

// Lays out the continue panel. ShowPropData also clears the picks, so the panel opens with no
// booster chosen.
void PausePage::InitDieInfo() {
  Place(DieWrapGO, 0);
  SetShown(DieWrapGO, true);
  ShowPropData();
  if (StatsModule* stats = StatsModule::Instance()) stats->OnResurrectionEvent(0, 1);
  Place(PauseWrapGO, -800);
  Place(ConfirmQuitWrapGO, 200);
  // Both buttons go back to white first, because a grey tint from an earlier opening would
  // otherwise stay after the player has earned coins or regained the network. The tint is just a
  // hint taken at opening time: ReviveByCoins and ReviveByVideo check again when tapped.
  PageWindow::Tint(dieCoinButton.get(), kWhite);
  PageWindow::Tint(dieAdButton.get(), kWhite);
  SetShown(dieQuitButton, true);
  if (PlayerInfo::GetCoinNum() < Util::DIECONTINUECOST) PageWindow::Tint(dieCoinButton.get(), kGrey60);
  if (!NetworkManager::HasNetwork()) PageWindow::Tint(dieAdButton.get(), kGrey60);
  SetText(Obj(Child(addDia, "dianum")), std::to_string(PlayerInfo::GetDiamondNum()));
}

// Redraws the boosters from the saved counts, on opening and after a purchase, and drops the
// current pick each time. An owned count of 3 shows "have" with the text 3; a count of 0 shows
// "not" instead.
void PausePage::ShowPropData() {
  for (int i = 0; i < static_cast<int>(propList.size()); ++i) {
    if (i < static_cast<int>(selectIcon.size())) SetShown(selectIcon[i], false);
    const int n = OwnedProps(kFirstProp + i);
    SetShown(Obj(Child(propList[i], "have")), n > 0);
    SetShown(Obj(Child(propList[i], "not")), n == 0);
    SetText(Obj(Child(propList[i], "have/num")), std::to_string(n));
  }
}

// `leaving` is read when the tap comes, not when the button is bound, so one flag shuts out the
// buttons bound through here as soon as a way back begins.
void PausePage::BindNow(const Obj& button, std::function<void()> action) {
  PageWindow::BindTouch(button.get(), [this, action = std::move(action)] {
    if (leaving) return;  // a way back has started
    action();
  });
}

// For buttons that leave after a short delay. Leave comes first so that a second tap during the
// delay is ignored; the time scale and ResumeEvery follow, and `after` runs when the delay ends.
// If the page is no longer active, no coroutine starts and `after` does not run.
void PausePage::BindResume(const Obj& button, float timeScale, std::function<void()> after) {
  BindNow(button, [this, timeScale, after = std::move(after)] {
    Play(AudioType::NOR_PAUSE_BTN);
    Leave();
    // Set before the delay: at the page's time scale 0 the delay would never end.
    engine::Time::SetTimeScale(timeScale);
    PauseObject::ResumeEvery();
    if (isActiveAndEnabled()) StartCoroutine(Util::buttonDelay(after));
  });
}

// Called before a way back sends anything. Dropping `diePending` as well means that a video result
// arriving late is logged and changes nothing.
void PausePage::Leave() {
  leaving = true;
  diePending = false;
}

// Callers send DIEOPTION or INITGAMEPAGE after this, so the page switch is asked for first.
void PausePage::BackToBattle() {
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEPAGE, gameCurLevel});
}

// Run on both openings, so the buttons of both faces are bound whichever one is shown.
void PausePage::InitButton() {
  SetPropBtn();
  BindNow(BGMButton, [this] { ToggleMusic(); });
  BindNow(soundButton, [this] { NextSoundLevel(); });
  BindNow(singleHandButton, [this] { HandMode(0); });
  BindNow(twoHandButton, [this] { HandMode(1); });
  BindNow(yesButton, [this] {
    Play(AudioType::NOR_PAUSE_BTN);
    Leave();
    // Copied before the page switch, so that whatever the broadcast sets off cannot alter the id
    // or stage sent next.
    const int id = gameCurLevel, stage = gameCurStage;
    BackToBattle();
    // The run starts again at its own stage (a bare game id would restart stage 1).
    if (stage > 0)
      NoticeUI::Broadcast(NoticeID::INITGAMEPAGE, {id, stage});
    else
      NoticeUI::Broadcast(NoticeID::INITGAMEPAGE, {id});
  });
  BindNow(noButton, [this] {
    Play(AudioType::NOR_PAUSE_BTN);
    Place(PauseWrapGO, 0);
    ShowPause(true);
    Place(ConfirmRestartWrapGO, 200);
  });
  BindResume(yesQButton, kResumeScale, [this] {
    BackToBattle();
    NoticeUI::Broadcast(NoticeID::DIEOPTION, {DieOptionType::QUIT});
  });
  BindNow(noQButton, [this] {
    Play(AudioType::NOR_PAUSE_BTN);
    Place(PauseWrapGO, 0);
    ShowPause(true);
    Place(ConfirmQuitWrapGO, 200);
  });
  // Slides the menu one page width to the left and brings the restart panel to 0; noButton moves
  // both back. The battle stays paused throughout, since nothing here touches the time scale.
  BindNow(restartButton, [this] {
    Play(AudioType::NOR_PAUSE_BTN);
    Place(PauseWrapGO, -200);
    Place(ConfirmRestartWrapGO, 0);
  });
  BindResume(backButton, kResumeScale, [this] { BackToBattle(); });
  BindNow(quitButton, [this] {
    Play(AudioType::NOR_PAUSE_BTN);
    ShowPause(false);
  });
  BindResume(quitConfirmButton, kResumeScale, [this] { BackToBattle(); });
  BindResume(closeConfirmButton, kQuitScale, [this] {
    BackToBattle();
    NoticeUI::Broadcast(NoticeID::DIEOPTION, {DieOptionType::QUIT, 1});
  });
  BindResume(dieQuitButton, kResumeScale, [this] {
    BackToBattle();
    NoticeUI::Broadcast(NoticeID::DIEOPTION, {DieOptionType::QUIT, 1});
  });
  BindNow(dieAdButton, [this] { ReviveByVideo(); });
  BindNow(dieDiamondButton, [this] { ReviveByDiamonds(); });
  BindNow(dieCoinButton, [this] { ReviveByCoins(); });
  SetStoreBtn();
}

// The pick is bound to the "have" child, which ShowPropData shows just for a count above 0.
// ConsumProp relies on this when it takes one off the count without checking it. The lambdas
// capture i by value because they outlive the loop.
void PausePage::SetPropBtn() {
  for (int i = 0; i < static_cast<int>(propList.size()); ++i) {
    BindNow(Obj(Child(propList[i], "add")), [this, i] { ShowBuyWindow(kFirstProp + i); });
    BindNow(Obj(Child(propList[i], "have")), [this, i] { TogglePick(i); });
  }
}

// Closing the offer needs no reset: ShowBuyWindow sets the count back to 1 at the next opening.
void PausePage::SetStoreBtn() {
  BindNow(addProp, [this] { MoreProps(); });
  BindNow(delProp, [this] { FewerProps(); });
  BindNow(buyBtn, [this] { BuyProps(); });
  BindNow(closeBtnProp, [this] { SetShown(buyProp, false); });
}

// `on` is the state before the tap, so the icon index is the reverse of the one in InitInfo: music
// that was on is saved as 0 and shows icon 1, the "off" picture.
void PausePage::ToggleMusic() {
  Play(AudioType::NOR_PAUSE_BTN);
  const bool on = PlayerInfo::GetBGM() != 0;
  PlayerInfo::SetBGM(on ? 0 : 1);
  if (BGMButton) BGMButton->SetIcon(BGMImages[on ? 1 : 0]);
}

// From 0 the level jumps to 2, and from 2 it reaches 3 and wraps to 0, so the button works as an
// on/off switch. A saved level of 1 moves to 2 and then joins that cycle.
void PausePage::NextSoundLevel() {
  Play(AudioType::NOR_PAUSE_BTN);
  const int old = PlayerInfo::GetSoundLevel();
  int level = old == 0 ? old + 2 : old + 1;
  if (level >= 3) level = 0;
  if (soundButton) soundButton->SetIcon(soundImages[level]);
  PlayerInfo::SetSoundLevel(level);
}

// The mode is saved before the broadcast, so a listener that reads PlayerInfo finds the new value.
void PausePage::HandMode(int mode) {
  if (PlayerInfo::GetControlMode() == mode) return;  // the mode in use: nothing at all
  Play(AudioType::NOR_SET_BTN);
  PlayerInfo::SetControlMode(mode);
  NoticeUI::Broadcast(NoticeID::CHANGECONTROLMODE, {mode});
  SetShown(singleSel, mode == 0);
  SetShown(twoSel, mode != 0);
}

// The outcome arrives later through GetRewardHandler or CloseRewardHandler. Until then `leaving`
// stays false, so the other buttons still answer; if one of them starts a way back, the video's
// result is dropped.
void PausePage::ReviveByVideo() {
  Play(AudioType::NOR_PAUSE_BTN);
  if (!NetworkManager::HasNetwork()) {
    engine::Log::Debug("Not Has Net Work");
    return;
  }
  if (StatsModule* stats = StatsModule::Instance()) stats->OnGetADVideo("PausePage", 0);
  // No video loaded: the ad module says so and no result comes; the panel stays.
  if (AdModule* ads = AdModule::Instance()) ads->ShowRewardBasedVideo();
}

// The notice stays registered until the page is switched off, so `diePending` is what ties a
// reward to the death on show and keeps a repeated one from reviving twice.
void PausePage::GetRewardHandler(NoticeID, const NoticeArgs&) {
  if (!diePending) {
    engine::Log::Warning("PausePage: a video reward with no death waiting; nothing changes");
    return;
  }
  engine::Log::Debug("GetRewardHandler");
  reborn();
}

// Closing the video counts as giving up and takes the same steps as dieQuitButton. When the reward
// came first, reborn has already cleared `diePending`, and the close that follows just logs a
// warning.
void PausePage::CloseRewardHandler(NoticeID, const NoticeArgs&) {
  if (!diePending) {
    engine::Log::Warning("PausePage: a video closed with no death waiting; nothing changes");
    return;
  }
  engine::Log::Debug("CloseRewardHandler");
  Play(AudioType::NOR_PAUSE_BTN);
  Leave();
  engine::Time::SetTimeScale(kResumeScale);
  PauseObject::ResumeEvery();
  if (isActiveAndEnabled())
    StartCoroutine(Util::buttonDelay([this] {
      BackToBattle();
      NoticeUI::Broadcast(NoticeID::DIEOPTION, {DieOptionType::QUIT, 1});
    }));
}

// The price comes from the table row of prop 201, not from PROPPRICE. Having exactly the price is
// enough, and too few diamonds end the tap with nothing changed. ConsumProp goes before reborn, so
// the picked booster is handed to the battle before the battle is told to continue.
void PausePage::ReviveByDiamonds() {
  Play(AudioType::NOR_PAUSE_BTN);
  auto row = PropData::GetData(kReviveProp);
  if (!row) {
    engine::Log::Error("PausePage: table PropData has no row ", kReviveProp, "; no diamond revive");
    return;
  }
  const int price = row->price;
  const int diamonds = PlayerInfo::GetDiamondNum();
  if (diamonds < price) return;
  ConsumProp();
  PlayerInfo::SetDiamondNum(diamonds - price);
  if (StatsModule* stats = StatsModule::Instance()) stats->OnResurrectionEvent(1, 0);
  reborn();
}

// Costs coins alone: a picked booster is neither spent nor applied, and the count of consecutive
// wins is kept, unlike in the diamond revive. A player holding exactly the cost may pay and ends
// with 0.
void PausePage::ReviveByCoins() {
  Play(AudioType::NOR_PAUSE_BTN);
  const int coins = PlayerInfo::GetCoinNum();
  if (coins < Util::DIECONTINUECOST) return;
  PlayerInfo::SetCoinNum(coins - Util::DIECONTINUECOST);
  Leave();
  engine::Time::SetTimeScale(kResumeScale);
  PauseObject::ResumeEvery();
  if (isActiveAndEnabled())
    StartCoroutine(Util::buttonDelay([this] {
      BackToBattle();
      NoticeUI::Broadcast(NoticeID::DIEOPTION, {DieOptionType::CONTINUE});
    }));
}

// Shared end of the video and diamond revives. It goes back at once, without the button delay, and
// the objects are resumed after the battle has been told to continue.
void PausePage::reborn() {
  Leave();
  PlayerInfo::SetConsecutiveWins(0);
  BackToBattle();
  NoticeUI::Broadcast(NoticeID::DIEOPTION, {DieOptionType::CONTINUE});
  PauseObject::ResumeEvery();
}

// Spends the picked booster and hands it to the battle. Saving does not depend on the battle page
// being found; the calls on `battle` do, hence the repeated checks.
void PausePage::ConsumProp() {
  GamePage* battle = nullptr;
  if (engine::GameObject* found = engine::GameObject::Find("GamePage"))
    if (auto* scene = found->GetComponent<GamePageScene>()) battle = &scene->page();
  if (!battle)
    engine::Log::Error("PausePage: no battle page \"GamePage\"; the prop is spent but not applied");
  // Runs before the new pick is passed to UseProps, and also when nothing is picked.
  if (battle) battle->gcInit.RebackProp();
  std::vector<int32_t> used;
  // The select icon's visibility is the record of the pick; there is no separate field. The break
  // limits the cost to one booster: with select102 visible, `used` becomes {102} and a count of 3
  // is saved as 2.
  for (int i = 0; i < static_cast<int>(selectIcon.size()); ++i) {
    if (!selectIcon[i] || !selectIcon[i]->visible) continue;
    used.push_back(kFirstProp + i);
    PlayerInfo::SavePropInfo(kFirstProp + i, OwnedProps(kFirstProp + i) - 1);
    break;
  }
  // Saved even when empty, so a revive without a pick passes on an empty list.
  PlayerInfo::SaveUsedProp(used);
  if (battle) {
    battle->ShowPropBG(std::vector<int>(used.begin(), used.end()));
    battle->gcInit.UseProps(std::vector<int>(used.begin(), used.end()));
  }
}

// Keeps at most one pick: the tapped icon flips and the others go dark. With 101 chosen, a tap on
// 103 moves the pick there, and a second tap on 103 leaves none.
void PausePage::TogglePick(int index) {
  for (int i = 0; i < static_cast<int>(selectIcon.size()); ++i) {
    if (!selectIcon[i]) continue;
    selectIcon[i]->visible = i == index ? !selectIcon[i]->visible : false;
  }
}

// Starts an offer at one piece and sets the two fields that BuyProps later reads. A missing table
// row is logged and leaves the description blank, but the offer still opens, since its price is
// PROPPRICE.
void PausePage::ShowBuyWindow(int propId) {
  curSelectPropNum = 1;
  curSelectPropID = propId;
  SetText(proNum, "1");
  SetText(diaNum, std::to_string(PROPPRICE));
  auto row = PropData::GetData(propId);
  if (!row) engine::Log::Error("PausePage: table PropData has no row ", propId);
  SetText(Des, row ? row->des : std::string());
  SetShown(buyProp, true);
  // Matched by the widget's name rather than by list index: prop 102 shows the icon named
  // "icon102" and hides the others.
  for (const Obj& icon : propIcon)
    if (icon) icon->visible = icon->name == "icon" + std::to_string(propId);
  SetShown(delPropGray, true);
}

// The total follows the count: going from 1 to 2 shows "10" and removes the grey cover from the
// minus button.
void PausePage::MoreProps() {
  ++curSelectPropNum;
  if (curSelectPropNum > 1) SetShown(delPropGray, false);
  SetText(proNum, std::to_string(curSelectPropNum));
  SetText(diaNum, std::to_string(curSelectPropNum * PROPPRICE));
}

// The count stops at 1, so an offer cannot fall to zero pieces or a free purchase; arriving at 1
// brings the grey cover back.
void PausePage::FewerProps() {
  if (curSelectPropNum <= 1) return;
  --curSelectPropNum;
  if (curSelectPropNum == 1) SetShown(delPropGray, true);
  SetText(proNum, std::to_string(curSelectPropNum));
  SetText(diaNum, std::to_string(curSelectPropNum * PROPPRICE));
}

// Three pieces cost 15, so 40 diamonds become 25. With too few diamonds the offer closes and
// nothing is saved. The label is set from the same difference that is saved, and ShowPropData then
// redraws the counts, which also clears the pick.
void PausePage::BuyProps() {
  const int cost = curSelectPropNum * PROPPRICE;
  const int diamonds = PlayerInfo::GetDiamondNum();
  if (diamonds < cost) {
    SetShown(buyProp, false);
    return;
  }
  PlayerInfo::SetDiamondNum(diamonds - cost);
  SetText(Obj(Child(addDia, "dianum")), std::to_string(diamonds - cost));
  PlayerInfo::SavePropInfo(curSelectPropID, Qz::AddClamped(OwnedProps(curSelectPropID), curSelectPropNum));
  ShowPropData();
  SetShown(buyProp, false);
}

}  // namespace Qz
