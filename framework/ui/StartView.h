// The resource-update screen: a framework view that shows the component "加载界面" of the package
// "登录界面" (resources/PkgUI/登录界面.json, or the bundle "PkgUIData/登录界面_pkg" when the update
// brought one) while the resource update runs, turns the update's messages into a progress bar and
// texts, offers the update's dialogs on the pages of its controller "state", and when the update
// has succeeded hands over to the script host (AppView) on its object.
//
// Pages: 0 "loading", 1 "nonet", 2 "surefix", 3 "firstInTips", 4 "sureUpdate", 5 "updateFailure",
// 6 "badserver". Children it relies on: "bg", "loadprogress", "title", "load_lab_info", "load_lab_size",
// "load_lab_speed", and the windows "Firstin" (title, FI_sure), "sureUpdateWin" (title,
// btn_update_sure, btn_update_cancle), "updateFailureWindow" (btn_fail_sure), "nonetwindow"
// (btn_nonet_sure), "fixwindow" (btn_fix_sure, btn_fix_cancle), "badserverWindow" (title,
// btn_bserver_sure).
//
// Nothing in the game places it; Init must be called by whoever does (its wake-up does nothing).
// Without a version record (mdata) there is no notice, the server counts as up and no new package
// is forced.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Widgets.h"
#include "engine/ui/Window.h"
#include "framework/kernel/Base.h"
#include "framework/widgets/VersionData.h"

namespace BaseFramework {

class IGameManager;
class PlatformManager;

class StartView : public View {
 public:
  static const std::vector<std::string>& MessageList();

  void Init();
  // Sizes the backdrop and centres the view on the root; in a root narrower than the view (a portrait
  // window) the view is scaled down to the root's width.
  static void Place(engine::ui::Window& view);
  void OnMessage(const IMessage& message) override;
  void Update() override;
  void OnDestroy() override;

  // 0 to 6; anything else (or before Init) changes nothing.
  void SetState(int state);
  void OnBtnClick(const std::string& buttonName);
  void OnKeyDown(const std::string& key);
  // Starts the script host on this object (or runs the present one's start again).
  void EnterLuaGame();
  // Stops the update, makes the data folder afresh from the first-run archive (the old one comes
  // back when the archive does not unpack), then starts the update check again.
  void FixGame();
  void SetBarValue(float value);
  void SetLabInfoValue(const std::string& value);
  void UpdateAllSize();
  void DisposeMUI();
  void PlatFormMessage(const IMessage& message);
  void UpdateProgress(const std::string& data);
  void UpdateSuccess();

  std::string message, COMMONMESSAGE, EXTRACTMESSAGE, DOWNLOADMESSAGE, PROGRESSMESSAGE, SPEEDMESSAGE;
  float barValue = 0;
  std::string allSizeStr = "0KB";
  bool showednonet = false;
  std::optional<VersionData> mdata;
  bool hasNewNotice = false;
  bool isUpdateSuccess = false;

  engine::ui::GComponent* mUI() const { return mUI_.get(); }
  int state() const;

 private:
  // Quits through the platform manager (the engine's quit without one).
  void Quit();
  engine::ui::GObject* Find(const std::string& path) const;

  std::unique_ptr<engine::ui::Window> window_;
  engine::ui::UIRef<engine::ui::GComponent> mUI_;
  engine::ui::UIRef<engine::ui::GProgressBar> mLoading;
  engine::ui::UIRef<engine::ui::GObject> labVersion, labInfo, labSize, labSpeed;
  engine::ui::UIRef<engine::ui::GComponent> firstinWindow, sureUpdateWindow, updateFailureWindow;
  engine::Ref<PlatformManager> pmanager;
  int keyListener_ = 0;
};

}  // namespace BaseFramework
