// The two one-message dialogs of the home, both closed by "SureBtn", which runs the opener's action
// once per RefreshData.
// - TipGetWindow: the reward tip ("text", "title", the picture frame "Get_btn", "SureBtn"); the map
//   opens it with ShowWnd("TipGetWindow", "<n> diamonds", action, "icon_diamonds60", "Great").
// - TipWindow: a plain tip ("text", "title", "SureBtn", "btn_close"); nothing opens it.
// Package "Home", components of the same names; both pop as dialogs.
#pragma once

#include <functional>
#include <string>

#include "home/HomeDialog.h"

class TipGetWindow : public HomeDialog {
 public:
  TipGetWindow() : HomeDialog("Home", "TipGetWindow", true) {}
  bool RefreshData(const std::string& content, std::function<void()> action, const std::string& titleImg,
                   const std::string& Btntitle) override;
};

class TipWindow : public HomeDialog {
 public:
  TipWindow() : HomeDialog("Home", "TipWindow", true) {}
  bool RefreshData(const std::string& content, std::function<void()> action, const std::string& titleImg,
                   const std::string& Btntitle) override;
};
