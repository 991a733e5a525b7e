// A fresh home for each test: its own data folder and preference store, a fake clock, the built-in
// tables, the real window manager on "GameMain" with the home windows registered, the lists and the
// life timer started, the match-3 stand-in behind the port (level views from tests/fixtures/home)
// and recording stand-ins for the windows other layers build.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GList.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Timers.h"
#include "engine/ui/UIHarness.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/WindowTypes.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/ui/PkgUIManager.h"
#include "home/DecorationInit.h"
#include "home/GuideViewPort.h"
#include "home/HomeUI.h"
#include "home/HomeWindow.h"
#include "home/HomeWindows.h"
#include "home/Match3StandIn.h"
#include "home/StartGameWindow.h"
#include "home/TimeCtrl.h"
#include "player/PlayerInfo.h"
#include "player/User.h"

namespace kvtest {

// How often each stand-in window was shown, by type name.
inline std::map<std::string, int>& Opened() {
  static std::map<std::string, int> opened;
  return opened;
}

// A window another layer builds, standing in with the shared dialog's look.
class OtherLayerWindow : public engine::ui::Window, public BaseFramework::IPkgWindow {
 public:
  explicit OtherLayerWindow(std::string type) { name = std::move(type); }
  std::string getPkgName() override { return "Public"; }
  std::string getObjName() override { return "AlertDialog"; }
  bool RefreshData(const std::string&, std::function<void()>, const std::string&,
                   const std::string&) override {
    return true;
  }

 protected:
  void OnShown() override { ++Opened()[name]; }
};

class HomeTest : public ::testing::Test {
 public:
  void SetUp() override { Reset(); }
  // A fresh game, as at the start of a test (for tables of cases that each need one); with
  // keepSaves, the next start of the same player on the same data folder.
  void Reset(bool keepSaves = false) {
    app_.reset();
    dir_ = std::filesystem::temp_directory_path() /
           ("kv-home-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    if (!keepSaves) std::filesystem::remove_all(dir_);
    engine::AppOptions options;
    options.dataDir = dir_.string();
    options.resourcesDir = resourcesDir_;
    app_ = std::make_unique<engine::App>(options);
    auto clock = std::make_unique<engine::FakeClock>(kNow * 1000);
    clock_ = clock.get();
    app_->SetClock(std::move(clock));
    if (!keepSaves) engine::io::Prefs::Current().DeleteAll();
    Opened().clear();

    auto port = std::make_unique<Qz::Match3StandIn>(KV_FIXTURES_DIR + "/home");
    match3_ = port.get();
    Qz::SetMatch3Port(std::move(port));

    engine::GameObject* main = engine::GameObject::Create("GameMain");
    auto& facade = BaseFramework::AppFacade::Instance();
    facade.AddManager<BaseFramework::PkgUIManager>("PkgUIManager");
    manager_ = facade.GetPkgUIManager();
    // The tutorial driver clears it once the home tutorial has begun; tests of the automatic
    // pre-level dialog set it again.
    manager_->isFirst = false;
    manager_->hooks.checkGuide = [this](engine::ui::GObject*) { ++guideChecks_; };
    RegisterHomeWindows();
    for (const char* type : {"GotoGameWindow", "RateWindow", "MapWindow", "LotteryView", "SettingView"})
      engine::ui::WindowTypes::Register(type, [type] { return std::make_unique<OtherLayerWindow>(type); });
    home_lists_ = main->AddComponent<Qz::DecorationInit>();
    timer_ = main->AddComponent<TimeCtrl>();
    Qz::PlayerInfo::InitNewPlayer();
    // No game server: the archive is built from the local saves, as the start-up does offline.
    Qz::User::GetInstance().InitWithLocalData();
  }
  void TearDown() override {
    app_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Runs the first frame (lists grouped, timer started) and opens the tree house as the start-up
  // does.
  HomeWindow* OpenHome() {
    Step(1);
    auto* home = dynamic_cast<HomeWindow*>(manager_->ShowWnd("HomeWindow", ""));
    if (home) home->SetData(*home_lists_);
    return home;
  }

  static void Step(int frames) { engine::ui::UIHarness::StepFrames(frames); }
  // Past the dialog pops and the 0.3 s button locks.
  static void Settle() { engine::ui::UIHarness::StepSeconds(0.5); }

  static engine::ui::GObject* Find(engine::ui::Window* win, const std::string& path) {
    return win && win->contentPane() ? win->contentPane()->GetChildByPath(path) : nullptr;
  }
  // Clicks the object at `path` of the window as the harness does (propagation, touchability).
  static bool Click(engine::ui::Window* win, const std::string& path) {
    return engine::ui::UIHarness::Click(Find(win, path));
  }
  // A tap at the centre of the object: whatever a player would hit there gets it.
  static bool Tap(engine::ui::Window* win, const std::string& path) {
    return engine::ui::UIHarness::TapOn(Find(win, path));
  }
  static int PageOf(engine::ui::Window* win, const std::string& controller) {
    auto* c = win && win->contentPane() ? win->contentPane()->FindController(controller) : nullptr;
    return c ? c->selectedIndex() : -1;
  }
  static int PageOf(engine::ui::GObject* obj, const std::string& controller) {
    auto* com = obj ? obj->asCom() : nullptr;
    auto* c = com ? com->FindController(controller) : nullptr;
    return c ? c->selectedIndex() : -1;
  }
  static std::string TextOf(engine::ui::Window* win, const std::string& path) {
    engine::ui::GObject* o = Find(win, path);
    return o ? o->text() : "<none>";
  }
  // The open alert's message, or "" when none shows.
  std::string AlertText() const {
    engine::ui::Window* alert = manager_->GetWnd("AlertView");
    if (!alert || !alert->isShowing()) return "";
    return alert->contentPane()->text();
  }
  void ConfirmAlert() const {
    engine::ui::Window* alert = manager_->GetWnd("AlertView");
    ASSERT_TRUE(alert && alert->isShowing());
    ASSERT_TRUE(Click(alert, "Btn_Yes"));
  }

  // 2026-01-31 12:00:00 UTC.
  static constexpr int64_t kNow = 1769860800;

  std::filesystem::path dir_;
  std::string resourcesDir_;  // empty: the shipped resources
  std::unique_ptr<engine::App> app_;
  engine::FakeClock* clock_ = nullptr;
  engine::LogCapture log_;
  Qz::Match3StandIn* match3_ = nullptr;
  BaseFramework::PkgUIManager* manager_ = nullptr;
  Qz::DecorationInit* home_lists_ = nullptr;
  TimeCtrl* timer_ = nullptr;
  int guideChecks_ = 0;
};

}  // namespace kvtest
