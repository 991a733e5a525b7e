/*
 * Drives the map from which the player changes scene and collects animals. Each showing sets the
 * pages from the saved unlocks, then handles the one-time garden hint and the animals. Choosing a
 * scene saves its name, opens its window with its decoration lists and hides the other scenes.
 * Tapping an animal either opens its details or pays its diamonds once, guarded by the saved
 * collection list. In the saved unlocks the garden is 2, the pier 3 and the juice scene 4.
 */
#include "home/MapWindow.h"

#include "config/CollectData.h"
#include "config/SceneInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/ui/ISetData.h"
#include "home/DecorSceneWindow.h"
#include "home/DecorationInit.h"
#include "home/GuideViewPort.h"
#include "home/HomeUI.h"
#include "player/PlayerInfo.h"

using engine::Log;
using engine::ui::GObject;
using Qz::PlayerInfo;
namespace HomeUI = Qz::HomeUI;

namespace {

std::string S(int32_t v) {
  return std::to_string(v);
}

// A scene unlock the save lacks reads as closed.
int32_t SceneOpen(const Qz::IntMap& unlocks, int32_t id) {
  auto it = unlocks.find(id);
  return it == unlocks.end() ? 0 : it->second;
}

// Whether animal n was collected; an entry a short saved list lacks reads as not collected.
int32_t Collected(const std::vector<int32_t>& list, int32_t n) {
  return n >= 1 && static_cast<size_t>(n) <= list.size() ? list[static_cast<size_t>(n - 1)] : 0;
}

int32_t Level() {
  auto record = PlayerInfo::GetGameLv(1001);
  // Without a record the level is 0, so SetAnimaLockInfo offers no animal whose locked value is 0
  // or more.
  return record ? record->lv : 0;
}

// Slots 1..count of a used map that hold a decoration.
int Furnished(const Qz::IntMap& used, int count) {
  int n = 0;
  for (int k = 1; k <= count; ++k) {
    auto it = used.find(k);
    // A slot holding -1 is empty, just like one missing from the map: {1: 1002, 2: -1, 3: 3001}
    // with count 3 gives 2.
    if (it != used.end() && it->second != -1) ++n;
  }
  return n;
}

void CheckGuide() {
  if (auto* manager = HomeUI::Manager()) manager->CheckGuide(nullptr);
}

template <class Lists>
engine::Component* GameMainLists() {
  // The lists live as components on the object named "GameMain". When they are not found the
  // result is null, and ChangeMap still opens the scene but gives it no data.
  engine::GameObject* main = engine::GameObject::Find("GameMain");
  engine::Component* lists = main ? main->GetComponent<Lists>() : nullptr;
  if (!lists) Log::Error("MapWindow: \"GameMain\" holds no decoration lists for the scene");
  return lists;
}

}  // namespace

void MapWindow::SetPage(const std::string& controller, int page) {
  HomeUI::SetPage(contentPane(), controller, page);
}

void MapWindow::Init() {
  // An open scene panel closes before the map goes home.
  backPaths = {"GardenBtnClose", "TerminalBtnClose", "JuiceBtnClose", "BackHome"};
  if (GObject* back = Child("BackHome"))
    back->onClick.Add([this] {
      HomeUI::PlayClick();
      if (auto* manager = HomeUI::Manager()) manager->DisShowAllDialog();
      // The scene behind the map is refreshed before the map hides, so it shows anything that
      // changed meanwhile.
      ShowCollectTip();
      Hide();
    });
  if (GObject* album = Child("animaHome"))
    album->onClick.Add([this] {
      HomeUI::PlayClick();
      SetPage("Mask", 1);
      if (auto* manager = HomeUI::Manager()) {
        manager->ShowWnd("CollectWindow", "", {}, "", "");
        manager->CheckGuide(nullptr);
      }
    });
  ShowMap();
}

// Adds the click handlers and sets the scene titles. Each call adds the handlers again, so it
// belongs in Init and not in Shown.
void MapWindow::ShowMap() {
  SetAnimaLockInfo();
  // The handlers keep the bare name pointers, which is sound only because string literals are
  // passed. A null scene, as for "JuiceBtn", leaves the current scene alone and just closes the
  // map.
  auto go = [this](const char* name, const char* scene, bool soundFirst) {
    if (GObject* b = Child(name))
      b->onClick.Add([this, scene, soundFirst] {
        if (soundFirst) PlayAuido(kBackButtonSound);
        if (scene) ChangeMap(scene);
        if (!soundFirst) PlayAuido(kBackButtonSound);
        CloseAll();
      });
  };
  go("homeBtn", "HomeWindow", false);
  go("GardenBtn", "GardenWindow", false);
  go("TerminalBtn", "PierWindow", true);
  go("JuiceBtn", nullptr, true);
  if (GObject* b = Child("GardenBtnClose"))
    b->onClick.Add([this] {
      PlayAuido(kBackButtonSound);
      // Despite its name, CheckGardenLocked returns true when the garden has just been opened; the
      // alert is for the false case.
      if (!CheckGardenLocked()) LockedAlert();
    });
  if (GObject* b = Child("TerminalBtnClose"))
    b->onClick.Add([this] {
      // True means the pier was opened by this very tap, so neither the sound nor the alert
      // follows.
      if (CheckPierLocked()) return;
      PlayAuido(kBackButtonSound);
      LockedAlert();
    });
  if (GObject* b = Child("JuiceBtnClose"))
    b->onClick.Add([this] {
      PlayAuido(kBackButtonSound);
      LockedAlert();
    });
  // The button FinashHome points the tutorial at. It is disabled first, so that a second tap does
  // not advance the guide again, and then leads straight into the garden.
  if (GObject* b = Child("GardenBtnLock"))
    b->onClick.Add([this, b] {
      SetBtnEnable(b);
      CheckGuide();
      PlayAuido(kBackButtonSound);
      SetPage("Garden", 1);
      ChangeMap("GardenWindow");
      CloseAll();
    });
  for (int n = 1; n <= 20; ++n)
    if (GObject* b = Child("Anima_" + S(n))) b->onClick.Add([this, n] { TapAnimal(n); });
  const std::pair<const char*, int32_t> titles[] = {
      {"home", 1},          {"Garden", 2}, {"GardenClose", 2}, {"Terminal", 3},
      {"TerminalClose", 3}, {"Juice", 4},  {"JuiceClose", 4}};
  for (const auto& [name, id] : titles)
    if (GObject* b = Child(name))
      if (auto row = SceneInfo::GetData(id)) b->SetText(row->name);
}

void MapWindow::Shown() {
  // The order matters: ShowUnlock sets the "Garden" page to 0 or 1 from the save, and FinashHome
  // may then raise it to 2 for the hint. Run the other way round, the hint's page would be
  // overwritten. The monkey is also placed before FinashHome changes the current map's name.
  ShowUnlock();
  ShowMonkeyiconPos();
  FinashHome();
  SetAnimaLockInfo();
}

void MapWindow::ShowUnlock() {
  const Qz::IntMap unlocks = PlayerInfo::GetSceneUnlcok();
  SetPage("Garden", SceneOpen(unlocks, 2) == 1 ? 1 : 0);
  SetPage("Terminal", SceneOpen(unlocks, 3) == 1 ? 1 : 0);
  SetPage("Juice", SceneOpen(unlocks, 4) == 1 ? 1 : 0);
}

void MapWindow::ShowMonkeyiconPos() {
  SetPage("monkey", PlayerInfo::GetCurrentMapName() == "GardenWindow" ? 1 : 0);
}

void MapWindow::ShowMask(int isMask) {
  SetPage("Mask", isMask);
}

// Asks the current scene's window to refresh its goods. Another map name, a missing manager or a
// window that was not created makes this a no-op.
void MapWindow::ShowCollectTip() {
  const std::string current = PlayerInfo::GetCurrentMapName();
  if (current != "HomeWindow" && current != "GardenWindow" && current != "PierWindow") return;
  auto* manager = HomeUI::Manager();
  if (auto* scene = dynamic_cast<IHomeSceneWindow*>(manager ? manager->GetWnd(current) : nullptr))
    scene->SetGoodsType();
}

void MapWindow::ChangeMap(const std::string& name) {
  // Saved before the manager is checked, so the choice is kept even if no window can be opened
  // now.
  PlayerInfo::SetCurrentMapName(name);
  auto* manager = HomeUI::Manager();
  if (!manager) return;
  // Shared by garden and pier: shows the window, refreshes it, hands over its lists and only then
  // hides the other two scenes.
  auto openBattleScene = [&](engine::Component* lists, const char* hideA, const char* hideB) {
    engine::ui::Window* win = manager->ShowWnd(name, "", {}, "", "");
    if (auto* scene = dynamic_cast<IHomeSceneWindow*>(win)) scene->SetGoodsType();
    if (auto* data = dynamic_cast<BaseFramework::ISetData*>(win); data && lists) data->SetData(lists);
    manager->HideLayer(hideA);
    manager->HideLayer(hideB);
  };
  if (name == "GardenWindow") {
    openBattleScene(GameMainLists<Qz::DecorationInitGarden>(), "HomeWindow", "PierWindow");
  } else if (name == "HomeWindow") {
    // The home differs from the other two: it is refreshed before it is shown, and gets no lists
    // here because the start-up supplies them.
    if (auto* home = dynamic_cast<IHomeSceneWindow*>(manager->GetWnd("HomeWindow"))) home->SetGoodsType();
    manager->ShowWnd("HomeWindow", "", {}, "", "");
    manager->HideLayer("GardenWindow");
    manager->HideLayer("PierWindow");
  } else if (name == "PierWindow") {
    openBattleScene(GameMainLists<Qz::DecorationInitpier>(), "HomeWindow", "GardenWindow");
  }
}

bool MapWindow::CheckGardenLocked() {
  // All nine slots of the tree house must hold a decoration; with eight the garden stays closed.
  // On success the unlock is saved as well as shown.
  if (Furnished(PlayerInfo::GetUsedDecoraItem(), 9) < 9) return false;
  SetPage("Garden", 1);
  PlayerInfo::SaveSceneUnlock(2, 1);
  return true;
}

bool MapWindow::CheckGardenCount() {
  const Qz::IntMap used = PlayerInfo::GetUsedDecoraItemGarden();
  // At least seven furnished slots are needed. The map's size serves as the highest slot to look
  // at: with keys 1 to 9 of which two hold -1, the count is 7 and the test passes.
  return Furnished(used, static_cast<int>(used.size())) > 6;
}

bool MapWindow::CheckPierLocked() {
  if (PlayerInfo::GetUsedDecoraItemGarden().empty() || !CheckGardenCount()) return false;
  SetPage("Terminal", 1);
  PlayerInfo::SaveSceneUnlock(3, 1);
  return true;
}

// Runs once for each time isMap is raised, since the flag is cleared at the start. The garden's
// unlock is saved before the tutorial layer is asked for, so it stands even when that layer is
// missing and the hint is skipped.
void MapWindow::FinashHome() {
  auto& statics = PlayerInfo::S();
  if (!statics.isMap) return;
  statics.isMap = false;
  PlayerInfo::SaveSceneUnlock(2, 1);
  PlayerInfo::SetCurrentMapName("GardenWindow");
  SetPage("Garden", 2);
  auto* manager = HomeUI::Manager();
  auto* guide = dynamic_cast<IGuideView*>(manager ? manager->ShowLayer("GuideView") : nullptr);
  if (!guide) {
    Log::Warning("MapWindow: no tutorial layer for the garden's hint");
    return;
  }
  guide->ShowTalk(true);
  guide->ClearText();
  guide->ActGuideText("Click to unlock the garden scene", 1, 0, 0);
  GObject* lock = Child("GardenBtnLock");
  guide->ActGuideComp(lock ? lock->asCom() : nullptr, 0, 2);
}

// The first pass marks the collected animals. The second offers just one more, the first
// uncollected one whose locked value lies below the level. At level 12, with locked values 5, 10
// and 15 and animal 1 collected, it shows animal 2 and stops; at level 10 it would show none, as
// the comparison is strict.
void MapWindow::SetAnimaLockInfo() {
  const std::vector<int32_t> collected = PlayerInfo::GetUnlockAnima();
  const int32_t lv = Level();
  const int count = CollectData::GetNum();
  for (int n = 1; n <= count; ++n) {
    auto row = CollectData::GetData(n);
    if (!row || Collected(collected, n) != 1) continue;
    SetPage(row->name, 1);
    if (GObject* b = Child("Anima_" + S(n))) HomeUI::SetPage(b->asCom(), "locked", 1);
  }
  for (int n = 1; n <= count; ++n) {
    auto row = CollectData::GetData(n);
    if (!row || row->locked >= lv) continue;
    if (Collected(collected, n) == 0) {
      // Only the animal's own page is set here. Its button's "locked" page is left alone, which is
      // how TapAnimal tells an animal still to be paid from a collected one.
      SetPage(row->name, 1);
      break;
    }
  }
}

// On the button, "locked" at page 1 means already collected, so such a tap opens the details.
// Otherwise the order is fixed: check the save, record the animal, read the record back, and only
// then pay.
void MapWindow::TapAnimal(int n) {
  auto row = CollectData::GetData(n);
  auto* manager = HomeUI::Manager();
  GObject* button = Child("Anima_" + S(n));
  if (!row || !manager) return;
  if (HomeUI::Page(button ? button->asCom() : nullptr, "locked") == 1) {
    manager->ShowWnd("AnimaWindow", row->trueName, {}, row->name, "");
    return;
  }
  // The saved flag guards the payment: a second tap before the tip is confirmed (the button's
  // "locked" is set only then) pays nothing, and a flag that cannot be saved pays nothing.
  if (Collected(PlayerInfo::GetUnlockAnima(), n) != 0) {
    Log::Debug("MapWindow: animal ", n, " was already collected; nothing paid");
    return;
  }
  // The save counts from 0 and the animals from 1: animal 3 is written at index 2, the entry
  // Collected reads for n = 3.
  PlayerInfo::SaveUnlockAnima(n - 1, 1);
  if (Collected(PlayerInfo::GetUnlockAnima(), n) != 1) {
    Log::Error("MapWindow: animal ", n, " cannot be recorded as collected; nothing paid");
    return;
  }
  if (n == 1) SetBtnEnable(button);
  PlayerInfo::SetDiamondNum(Qz::AddClamped(PlayerInfo::GetDiamondNum(), row->dia));
  Qz::NoticeUI::Broadcast(Qz::NoticeID::UPDATEDIA);
  if (n == 1) HomeUI::PlayClick();
  const std::string text = S(row->dia) + " diamonds";
  // Animal 1 is part of the tutorial: the guide is advanced once as the tip opens and again when
  // it is confirmed. For the others, confirming only refreshes the marks, which also offers the
  // next animal.
  if (n == 1) {
    manager->ShowWnd(
        "TipGetWindow", text,
        [this] {
          SetAnimaLockInfo();
          CheckGuide();
        },
        "icon_diamonds60", "Great");
    CheckGuide();
  } else {
    manager->ShowWnd(
        "TipGetWindow", text, [this] { SetAnimaLockInfo(); }, "icon_diamonds60", "Great");
  }
}

void MapWindow::LockedAlert() {
  if (auto* manager = HomeUI::Manager())
    manager->ShowWnd(
        "AlertView", "Locked ", [] {}, "SORRY", "SURE");
}

void MapWindow::SetBtnEnable(GObject* gObject) {
  HomeUI::SetBtnEnable(gObject);
}
