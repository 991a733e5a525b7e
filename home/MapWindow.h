// The map of the home: the four scenes and the collectable animals around them. Opened by the scene
// windows' "Btn_home" with ShowWnd("MapWindow"); package "Home", component "MapWindow". Children:
// "BackHome", "animaHome", "homeBtn", "GardenBtn", "TerminalBtn", "JuiceBtn", "GardenBtnClose",
// "TerminalBtnClose", "JuiceBtnClose", "GardenBtnLock", "Anima_1".."Anima_20" (each with a "locked"
// controller), the titled "home", "Garden", "GardenClose", "Terminal", "TerminalClose", "Juice",
// "JuiceClose"; controllers "Garden", "Terminal", "Juice", "monkey", "Mask" and one per animal named
// by its CollectData name.
#pragma once

#include <string>

#include "home/HomeDialog.h"

class MapWindow : public HomeDialog {
 public:
  MapWindow() : HomeDialog("Home", "MapWindow", false) {}

  // Makes scene window `name` the current scene and brings it to the front.
  void ChangeMap(const std::string& name);
  void ShowMask(int isMask);
  // The current scene's window refreshes its slots, Play button and animal hints.
  void ShowCollectTip();
  // Every collected animal, and the lowest collectable one, stand on the map.
  void SetAnimaLockInfo();
  void ShowAnimaGuide() { SetAnimaLockInfo(); }
  bool CheckGardenLocked();
  bool CheckPierLocked();
  bool CheckGardenCount();
  // The tutorial's hand-over to the garden, once the tree house is finished.
  void FinashHome();
  void ShowUnlock();
  void ShowMonkeyiconPos();
  void ShowMap();
  void SetBtnEnable(engine::ui::GObject* gObject);

 protected:
  void Init() override;
  void Shown() override;

 private:
  // Animal n's button: its card once collected, else its diamonds (paid once).
  void TapAnimal(int n);
  void LockedAlert();
  void SetPage(const std::string& controller, int page);
};
