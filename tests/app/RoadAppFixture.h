// The real main scene on a temporary data folder, with recording stand-ins for the home windows and
// a loopback server for the update list, the files and the login.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "app/MainScene.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/net/LoopbackServer.h"
#include "engine/ui/Window.h"
#include "engine/ui/WindowTypes.h"
#include "framework/DataFolder.h"
#include "framework/startup/UpdateServer.h"
#include "framework/ui/ISetData.h"
#include "framework/ui/PkgUIManager.h"
#include "framework/util/Util.h"

namespace kvtest {

// What the stand-in windows saw, in order.
struct WindowRecord {
  std::vector<std::string> shown;
  std::vector<std::pair<std::string, engine::Component*>> data;
  static WindowRecord& Get() {
    static WindowRecord r;
    return r;
  }
};

class StandInWindow : public engine::ui::Window,
                      public BaseFramework::IPkgWindow,
                      public BaseFramework::ISetData {
 public:
  explicit StandInWindow(std::string type) : type_(std::move(type)) {}
  std::string getPkgName() override { return "Public"; }
  std::string getObjName() override { return "AlertDialog"; }
  void OnShown() override { WindowRecord::Get().shown.push_back(type_); }
  void SetData(engine::Component* data) override { WindowRecord::Get().data.emplace_back(type_, data); }

 private:
  std::string type_;
};

// Stands for a home decoration list on "GameMain".
struct FakeList : engine::Component {};

inline const char* const kStandIns[] = {"HomeWindow", "GardenWindow", "PierWindow", "LeadWindow"};

class RoadAppFixture : public DataFolderTest, protected UpdateServer {
 protected:
  RoadAppFixture() {
    for (const char* type : kStandIns)
      engine::ui::WindowTypes::Register(type, [type] { return std::make_unique<StandInWindow>(type); });
    WindowRecord::Get() = {};
    std::filesystem::create_directories(root / "res" / "PkgUI");
    std::filesystem::copy_file(std::string(KV_RESOURCES_DIR) + "/PkgUI/Public.json",
                               root / "res" / "PkgUI" / "Public.json");
    std::filesystem::create_directories(root / "res" / "StreamingAssets" / "kelvarrow");
    std::filesystem::copy_file(ShippedArchive(), root / "res" / "StreamingAssets" / "kelvarrow" / "game.zip");
    auto& s = server.server();
    s.Post("/api/v2/user/login", [this](const httplib::Request&, httplib::Response& res) {
      ++logins;
      if (holdLogin) {
        server.Hold();
        return;
      }
      std::lock_guard lock(mutex);
      if (answerLogin) return answerLogin(res);
      res.set_content(loginReply, "application/json");
    });
    ServeFiles();
  }
  ~RoadAppFixture() override {
    server.Release();
    for (const char* type : kStandIns) engine::ui::WindowTypes::Unregister(type);
  }

  static std::string ShippedArchive() {
    return std::string(KV_RESOURCES_DIR) + "/StreamingAssets/kelvarrow/game.zip";
  }
  // The game server and the update server on loopback.
  void UseServers() {
    web = std::make_unique<ScopedEnv>("KELVARROW_WEB_URL", server.Url("/"));
    update = std::make_unique<ScopedEnv>("KELVARROW_UPDATE_URL", server.Url("/"));
  }
  // Another start of the game on the same folders.
  void NewApp() {
    app.reset();
    engine::AppOptions options;
    options.dataDir = (root / "data").string();
    options.resourcesDir = (root / "res").string();
    app = std::make_unique<engine::App>(options);
    WindowRecord::Get() = {};
    start = nullptr;
  }
  // Builds the main scene with three decoration lists; the road runs from the next frame.
  void BuildScene() {
    app->scenes().Register("Main", [this] {
      start = kelvarrow::BuildMainScene();
      engine::GameObject* main = start->gameObject();
      start->decorationInit = main->AddComponent<FakeList>();
      start->decorationInitGarden = main->AddComponent<FakeList>();
      start->decorationInitPier = main->AddComponent<FakeList>();
    });
    app->scenes().LoadScene("Main");
    entered = 0;
    Qz::GameMainSlots::Get().guiUtilsInit = [this] { ++entered; };
  }
  // The whole road, to the hand-over.
  bool RunRoad(double dt = 1.0 / 60.0) {
    BuildScene();
    return StepUntil([this] { return entered > 0; }, dt);
  }
  template <class Pred>
  bool StepUntil(Pred pred, double dt = 1.0 / 60.0, int maxFrames = 20000) {
    return StepFramesUntil(*app, pred, dt, maxFrames);
  }

  std::string loginReply = R"({"errCode":5})";
  // When set, answers the login in place of loginReply.
  std::function<void(httplib::Response&)> answerLogin;
  std::atomic<int> logins{0};
  std::atomic<bool> holdLogin{false};
  std::unique_ptr<ScopedEnv> web, update;
  Qz::GameMain* start = nullptr;
  int entered = 0;
  engine::LogCapture log;
};

}  // namespace kvtest
