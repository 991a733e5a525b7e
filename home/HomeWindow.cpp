/*
 * Sets up the tree-house scene on top of DecorSceneWindow: Params hands the base its slot rules
 * and save functions, OnInit binds the buttons once, and OnShown refreshes counters, decorations
 * and tutorial at each showing. Taps mostly run the tutorial check beside their own work, and a
 * confirmed purchase goes through ClickYes with a continuation that plays the result. The order
 * inside OnShown matters, since the tutorial check changes manager state that the later choice of
 * dialog depends on.
 */
#include "home/HomeWindow.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "home/GuideViewPort.h"
#include "home/HomeUI.h"
#include "home/Match3Port.h"
#include "player/User.h"

using engine::Log;
using engine::ui::GObject;
using Qz::PlayerInfo;
using namespace Qz::HomeUI;

// Runs before the base is constructed, so it must not read any member of the window. The save
// functions capture nothing and go to PlayerInfo at each call, so they don't hold an old copy of
// the saves.
SceneParams HomeWindow::Params() {
  SceneParams s;
  s.pkgName = "Home";
  s.objName = "HomeWindow";
  s.slotCount = 9;
  s.decorationTypeOffset = 0;
  s.saves.getUsed = [] { return PlayerInfo::GetUsedDecoraItem(); };
  s.saves.saveUsed = [](const Qz::IntMap& map) { PlayerInfo::SaveUsedDecoraItem(map); };
  s.saves.saveBought = [](int32_t slot, int32_t id) { PlayerInfo::SaveBuyedDecoraItem(slot, id); };
  s.saves.boughtByType = [](int32_t slot) { return PlayerInfo::GetBuyedDecoraItemByType(slot); };
  s.saves.getUnlock = [] { return PlayerInfo::GetUnlockGoods(); };
  s.saves.saveUnlock = [](int32_t slot, int32_t value) { PlayerInfo::SaveUnlockGoods(slot, value); };
  s.unlockChain = {{9, 4}, {4, 1}, {1, 5}, {5, 6}, {6, 3}, {3, 8}, {8, 7}};
  s.levelOfferedSlot = 9;
  s.levelOfferedAt = 3;
  s.lockGoodListInit = {false, true, false, false, false, false, false, false, true};
  s.drawerFreeSlot = 2;
  s.silentDrawerButtons = {"Btn_880", "Btn_441", "Btn_661", "Btn_771"};
  s.bubblingPaySlots = {2, 9};
  s.t5Times = 5;
  s.t5Reverse = true;
  s.cardKeepLines = {8};
  s.bgNoBlockLines = {8};
  s.tutorialListLine = 8;
  s.previewChecksGuide = true;
  s.cardIcon = [](int32_t itemId, bool available) {
    return "ui://Home/" + std::to_string(itemId) + (available ? "l" : "u");
  };
  for (float scale : {50.f, 85.f, 50.f, 65.f, 50.f, 70.f, 60.f, 90.f, 200.f}) s.effects.push_back({0, scale});
  s.pulse = {1.15f, 0.85f, false, {9}};
  return s;
}

HomeWindow::HomeWindow() : DecorSceneWindow(Params()) {}

void HomeWindow::CheckGuide(GObject* gButton) {
  if (BaseFramework::PkgUIManager* manager = Manager()) manager->CheckGuide(gButton);
}

void HomeWindow::Dispose() {
  Window::Dispose();
  Log::Debug("Dispose");
}

void HomeWindow::DoShowAnimation() {
  Log::Debug("DoShowAnimation");
  Window::DoShowAnimation();
}

void HomeWindow::DoHideAnimation() {
  Log::Debug("DoHideAnimation");
  Window::DoHideAnimation();
}

void HomeWindow::OnInit() {
  Window::OnInit();
  Log::Debug("OnInit");
  InitCommon();
  if (GObject* yes = Child("Btn_Yes")) yes->onClick.Add([this, yes] { OnConfirm(yes); });
  // Slots count from 1 here, while list types count from 0: slot 9 opens list 8.
  for (int k = 1; k <= params.slotCount; ++k) BindPay(k);
  SetPage(contentPane(), "DePUSH", 0);
  SetPage(contentPane(), "tip", 0);
  BindPanelButtons();
  PushInit();
  if (GObject* lottery = Child("Btn_Lottery"))
    lottery->onClick.Add([] {
      PlayClick();
      if (auto* manager = Manager()) manager->ShowWnd("LotteryView", "", {}, "", "");
    });
  if (GObject* setting = Child("Btn_Setting"))
    setting->onClick.Add([] {
      PlayClick();
      if (auto* manager = Manager()) manager->ShowPopUp("SettingView", "", {}, "");
    });
  if (GObject* home = Child("Btn_home"))
    home->onClick.Add([this, home] {
      // The check comes before the map opens, so it still runs with this window in front.
      CheckGuide(nullptr);
      SetClickCor();
      SetBtnEnable(home);
      PlayClick();
      if (auto* manager = Manager()) manager->ShowWnd("MapWindow", "", {}, "", "");
    });
  // Slot 2 gets no placeholder binding, and slot 9 is left out because its pictures and lock
  // button are bound separately below.
  for (int k : {3, 4, 1, 2, 5, 6, 7, 8}) {
    if (k != 2) BindPlaceholder(k);
    BindItems(k);
    BindLockButton(k);
  }
  // Slot 9's wallpaper has two pictures, which open its list only once it is unlocked.
  for (const char* name : {"n120", "n123"})
    if (GObject* wallpaper = Child(name))
      wallpaper->onClick.Add([this] {
        // A missing controller reads as -1 and so counts as locked.
        if (Page(contentPane(), "ItemCtrl_9") > 1) refreshList(8);
      });
  BindLockButton(9);
  bringToFontOnClick = false;
}

// Slots 2 and 9 put \"DePUSH\" back, lock the button for a moment and run the tutorial check; slot
// 3 only runs the check and leaves the page as it is; the others only put the page back.
void HomeWindow::BeforeLockRefresh(int slot, GObject* button) {
  switch (slot) {
    case 2:
    case 9:
      SetPage(contentPane(), "DePUSH", 0);
      SetBtnEnable(button);
      CheckGuide(nullptr);
      break;
    case 3:
      CheckGuide(nullptr);
      break;
    default:
      SetPage(contentPane(), "DePUSH", 0);
  }
}

void HomeWindow::OnConfirm(GObject* button) {
  SetBtnEnable(button);
  // The check hides the tutorial layer first, so it must come before the continuation: run after
  // FinashHome, it would take away the closing words just shown.
  CheckGuide(nullptr);
  ClickYes([this] {
    FinashHome();
    PlayClick();
    playAnimation("jump");
    ShowEffect();
    SetPage(contentPane(), "Decoration", 0);
  });
}

void HomeWindow::OnShortOfJuice() {
  // The way out of a shortage is a level, and a level costs a life: the list closes and the Play
  // button's road decides (no lives: the out-of-lives panel; else the pre-level dialog, whose
  // start spends the life).
  SetPage(contentPane(), "Decoration", 0);
  if (PlayerInfo::GetLifeNum() < 1) {
    ShowEnergyLow();
    return;
  }
  if (auto* manager = Manager()) manager->ShowWnd("StartGameWindow", "", {}, "", "");
}

void HomeWindow::OnSlotUnlocked(int listType) {
  // Arms the closing words, which FinashHome shows once the confirm for the same list goes
  // through.
  if (listType == 6) isHomeFinash = true;
}

void HomeWindow::FinashHome() {
  BaseFramework::PkgUIManager* manager = Manager();
  if (currentType != 6 || !isHomeFinash || !manager || !manager->isGuide) return;
  // Cleared before the layer is asked for, so the words are tried once for each unlock, even if no
  // layer comes up. The map flag below is set in either case.
  isHomeFinash = false;
  if (auto* guide = dynamic_cast<IGuideView*>(manager->ShowLayer("GuideView"))) {
    guide->ShowTalk(true);
    guide->ClearText();
    guide->ActGuideText(
        "Hooray! My tree house has been completely renovated, but I want unlock more scenes. Let’s go to the "
        "next "
        "scene, shall we?",
        0, 0, 0);
    GObject* home = Child("Btn_home");
    guide->ActGuideComp(home ? home->asCom() : nullptr, 0, 0);
  } else {
    Log::Warning("HomeWindow: no tutorial layer for the closing words");
  }
  PlayerInfo::S().isMap = true;
}

void HomeWindow::GotoNextLv() {
  Qz::IMatch3Port& match3 = Qz::Match3();
  match3.SetAnimaMove(true);
  auto record = PlayerInfo::GetGameLv(1001);
  // Capped at 100: a counter of 130 opens level 100, and no record opens level 1. The level goes
  // to both the match-3 side and the prefs before the game starts.
  const int32_t level = record ? std::min(record->lv, 100) : 1;
  match3.SetOpenLevel(level);
  engine::io::Prefs::Current().SetInt("OpenLevel", level);
  match3.StartGame();
}

void HomeWindow::ShowRateWindow(int32_t lv) {
  auto& prefs = engine::io::Prefs::Current();
  // Offered only at level 9, with the tree house as the current map, and until the stored mark is
  // 1.
  if (lv != 9 || prefs.GetInt("Rate", 0) == 1 || PlayerInfo::GetCurrentMapName() != "HomeWindow") return;
  // Stored once the window is open: a prompt that could not open is offered again.
  auto* manager = Manager();
  if (manager && manager->ShowWnd("RateWindow", "", {}, "", "")) prefs.SetInt("Rate", 1);
}

void HomeWindow::OnShown() {
  Window::OnShown();
  Log::Debug("OnShown homewindow");
  SetClickCor();
  isPlaying = false;
  playAnimation("drinkjuice");
  // The time scale is engine-wide, so a value left by another screen would also change the speed
  // here.
  engine::Time::SetTimeScale(1);
  // Before the tick: its UPDATELIFE reaches the lives counter.
  RegisterCounters();
  TickLives();
  FillCounters();
  refreshDecoration();
  BaseFramework::PkgUIManager* manager = Manager();
  // The counters above have read the saves: a count that could not be read now shows its default,
  // and the player is told so once, with the tip dialog.
  TellUnreadableCurrencies(manager);
  // The tutorial's check comes before the first showing's pre-level dialog: a restart while a home
  // chapter line is due would otherwise open the dialog over the very button the line points at.
  const bool first = manager && manager->isFirst;
  // Both values are read before CheckGuide, which clears isFirst and raises the count when it sets
  // a line going. Read afterwards, the first showing could go unnoticed and a due line would look
  // like none.
  const int linesBefore = manager ? manager->guideLinesStarted : 0;
  if (lvInfo) ShowRateWindow(lvInfo->lv);
  if (PlayerInfo::GetLead()) CheckGuide(nullptr);
  if (lvInfo) {
    const int32_t lv = lvInfo->lv;
    // The count rises as soon as a line is set going, though the line shows only after its delay,
    // so this catches one not yet on screen.
    const bool lineDue = manager && manager->guideLinesStarted != linesBefore;
    // Level 9 is left out as the rate window may have just opened; level 5 opens no dialog here
    // either.
    if (first && !lineDue && lv != 9 && lv != 5 && PlayerInfo::GetCurrentMapName() == "HomeWindow")
      manager->ShowWnd("StartGameWindow", "", {}, "", "");
  }
  Qz::User::GetInstance().SyncData();
}

void HomeWindow::TellUnreadableCurrencies(BaseFramework::PkgUIManager* manager) {
  std::string text;
  // Joins one sentence for each word with line breaks between them, none before the first; with no
  // words the text stays empty and no dialog opens.
  for (const std::string& word : PlayerInfo::TakeUnreadableCurrencyNotices())
    text += (text.empty() ? "" : "\n") + ("Your saved " + word + " could not be read; a copy is kept.");
  if (text.empty()) return;
  Log::Warning(objName, ": told the player: ", text);
  if (manager) manager->ShowWnd("TipWindow", text, {}, "", "OK");
}

void HomeWindow::OnHide() {
  Window::OnHide();
  Log::Debug("OnHide");
  // Pairs with RegisterCounters in OnShown, which runs at each showing; without it the
  // registrations would outlast the hidden window.
  UnregisterCounters();
}
