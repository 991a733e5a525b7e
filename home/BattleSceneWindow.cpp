/*
 * Runs the garden and pier home scenes. OnInit binds the buttons and slots, each OnShown registers
 * and fills the counters and reloads the decoration, and OnHide unregisters the counters.
 * GotoNextLv and OnShortOfJuice look up the player's level in HomeBattle and enter it, while
 * OnPlay opens the start window if a life is left.
 */
#include "home/BattleSceneWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "home/HomeBattle.h"
#include "home/HomeUI.h"
#include "player/PlayerInfo.h"
#include "player/User.h"

using engine::Log;
using engine::ui::GObject;
using Qz::PlayerInfo;
using namespace Qz::HomeUI;

// The base class depends on Row, so its members need this-> here; a bare name would not be looked
// up in it.
template <class Row>
void BattleSceneWindow<Row>::OnInit() {
  engine::ui::Window::OnInit();
  Log::Debug("OnInit");
  this->InitCommon();
  if (GObject* yes = this->Child("Btn_Yes")) yes->onClick.Add([this, yes] { this->OnConfirm(yes); });
  for (int k = 1; k <= this->params.slotCount; ++k) this->BindPay(k);
  SetPage(this->contentPane(), "DePUSH", 0);
  SetPage(this->contentPane(), "tip", 0);
  this->BindPanelButtons();
  this->PushInit();
  if (GObject* lottery = this->Child("Btn_Lottery"))
    lottery->onClick.Add([] {
      PlayClick();
      if (auto* manager = Manager()) manager->ShowWnd("LotteryView", "", {}, "", "");
      Log::Debug("click Btn_Lottery");
    });
  if (GObject* setting = this->Child("Btn_Setting"))
    setting->onClick.Add([] {
      PlayClick();
      if (auto* manager = Manager()) manager->ShowPopUp("SettingView", "", {}, "");
      Log::Debug("click Btn_Setting");
    });
  if (GObject* home = this->Child("Btn_home"))
    home->onClick.Add([this, home] {
      this->SetClickCor();
      SetBtnEnable(home);
      PlayClick();
      if (auto* manager = Manager()) manager->ShowWnd("MapWindow", "", {}, "", "");
    });
  for (int k : {3, 4, 1, 2, 5, 6, 7, 8}) {
    // Skips instead of ending the loop because the order is not ascending: with three slots, 4 is
    // passed over but 1 and 2 still have to be bound.
    if (k > this->params.slotCount) continue;
    if (k != 2) this->BindPlaceholder(k);
    this->BindItems(k);
    this->BindLockButton(k);
  }
  this->bringToFontOnClick = false;
}

template <class Row>
void BattleSceneWindow<Row>::OnShown() {
  engine::ui::Window::OnShown();
  Log::Debug("OnShown ", this->objName);
  this->SetClickCor();
  this->isPlaying = false;
  this->playAnimation("drinkjuice");
  // Waits in game time do not end at time scale 0, so a scale left over from elsewhere must not
  // carry into the home.
  engine::Time::SetTimeScale(1);
  // Before the tick: its UPDATELIFE reaches the lives counter.
  this->RegisterCounters();
  this->TickLives();
  refreshDecoration();
  this->FillCounters();
  Qz::User::GetInstance().SyncData();
}

template <class Row>
void BattleSceneWindow<Row>::OnHide() {
  engine::ui::Window::OnHide();
  Log::Debug("OnHide");
  // The counterpart of RegisterCounters in OnShown: the counters are registered only while the
  // window is shown.
  this->UnregisterCounters();
}

template <class Row>
void BattleSceneWindow<Row>::DoShowAnimation() {
  Log::Debug("DoShowAnimation");
  engine::ui::Window::DoShowAnimation();
}

template <class Row>
void BattleSceneWindow<Row>::DoHideAnimation() {
  Log::Debug("DoHideAnimation");
  engine::ui::Window::DoHideAnimation();
}

template <class Row>
void BattleSceneWindow<Row>::Dispose() {
  engine::ui::Window::Dispose();
  Log::Debug("Dispose");
}

template <class Row>
void BattleSceneWindow<Row>::refreshDecoration() {
  // With no manager, or no tree house cached, this step is skipped and the scene's own decoration
  // is still reloaded.
  if (BaseFramework::PkgUIManager* manager = Manager())
    if (auto* tree = dynamic_cast<IHomeSceneWindow*>(manager->GetWnd("HomeWindow")))
      tree->refreshDecoration();
  this->ReloadDecoration();
}

template <class Row>
void BattleSceneWindow<Row>::BeforeLockRefresh(int slot, GObject* button) {
  // Only slot 3 calls for the guide and only slot 2 passes its button to SetBtnEnable; for the
  // other slots the page change is all that happens.
  if (slot == 3) {
    if (BaseFramework::PkgUIManager* manager = Manager()) manager->CheckGuide(nullptr);
  }
  SetPage(this->contentPane(), "DePUSH", 0);
  if (slot == 2) SetBtnEnable(button);
}

template <class Row>
void BattleSceneWindow<Row>::OnPlay() {
  // Without a life the low-energy window takes the place of the start window.
  if (PlayerInfo::GetLifeNum() <= 0) {
    this->ShowEnergyLow();
    return;
  }
  if (BaseFramework::PkgUIManager* manager = Manager()) manager->ShowWnd("StartGameWindow", "", {}, "", "");
}

template <class Row>
void BattleSceneWindow<Row>::GotoNextLv() {
  // Without a level to enter, the call does nothing.
  if (auto level = Qz::HomeBattle::Level()) Qz::HomeBattle::Enter(*level);
}

template <class Row>
void BattleSceneWindow<Row>::OnShortOfJuice() {
  auto level = Qz::HomeBattle::Level();
  if (!level) return;
  // Only the hiding needs the manager; the battle is entered without one too.
  if (BaseFramework::PkgUIManager* manager = Manager()) {
    manager->DisShowWnd("HomeWindow");
    manager->HideCanvasMask();
  }
  SetPage(this->contentPane(), "Decoration", 0);
  Qz::HomeBattle::Enter(*level);
}

// The member bodies are in this .cpp alone, so a further row type needs its instantiation here and
// an extern line in the header, or its users fail to link.
template class BattleSceneWindow<DecorationGarden>;
template class BattleSceneWindow<DecorationPier>;
