// The scene list, the settings dialog and the game-master window.
// - SceneWindow: a list-shaped chooser of the four scenes (package "Home", component "SceneWindow":
//   "list" of buttons with the controllers "lock" and "select", "n4" back, the blurred "n10");
//   nothing opens it but its type name.
// - SettingView: the settings dialog (package "Public", component "SettingDialog": controllers
//   "HandMode", "Music", "Sound", "GmMode"; "Btn_Confirm", "n26"; the toggles "HandModeBtn",
//   "MusicBtn", "SoundBtn" flip their controllers), opened with ShowPopUp("SettingView"); pops.
// - GMWindow: the game-master window (package "Home", component "GMWindow": the inputs "n2", "n7",
//   "n10", "n13", "n16", "n19", "n22", "n27", "n30", "n34", "n37", the toggle "guide", "n24"
//   apply, "replyRate"), opened by the settings' "n26" with ShowWnd("GMWindow"), in every build.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/ui/GList.h"
#include "home/HomeDialog.h"

class SceneWindow : public HomeDialog {
 public:
  SceneWindow() : HomeDialog("Home", "SceneWindow", false) {}
  void RenderListItem(int index, engine::ui::GObject* obj);
  void refreshList();
  void BGChanged();

  engine::ui::GList* list = nullptr;

 protected:
  void Init() override;
  void Shown() override { BGChanged(); }
};

class SettingView : public HomeDialog {
 public:
  SettingView() : HomeDialog("Public", "SettingDialog", true) {}
  // Sets the switches from the stored values; a switch that changes runs its handler.
  void initStatus();
  void MusicOff(int selectedIndex);
  void SoundOff(int selectedIndex);
  // Whether a stored mixer level means off: -80 dB or less; absent or 0 is on.
  static bool StoredOff(const std::string& key);

 protected:
  void Init() override;
  void Shown() override { initStatus(); }
};

class GMWindow : public HomeDialog {
 public:
  GMWindow() : HomeDialog("Home", "GMWindow", false) {}
  void ShowRefresh();
  void Apply();
  void Rate();
  void RefreshHomeWindow();

  // The gates' readings: a whole decimal number (an optional sign, white space around it), or a
  // decimal number; none for anything else or a whole number out of 32 bits.
  static std::optional<int32_t> WholeNumber(const std::string& text);
  static std::optional<double> DecimalNumber(const std::string& text);

  int32_t gameCurLevel = 1001;

 protected:
  void Init() override;
  void Shown() override { ShowRefresh(); }

 private:
  std::string Text(const char* field) const;
};
