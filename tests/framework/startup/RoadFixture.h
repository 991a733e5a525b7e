// The game manager's road with a recording start object on "GameMain", the framework's real
// managers, a login that only records, and an update server on loopback serving "files.txt" and
// the files named in it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/LoopbackServer.h"
#include "framework/DataFolder.h"
#include "framework/kernel/Controller.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/StartUpHooks.h"
#include "framework/startup/GameManager.h"
#include "framework/startup/StartObject.h"
#include "framework/startup/UpdateServer.h"
#include "framework/util/Util.h"

namespace kvtest {

// Counts the calls the road makes on its start object. A test that runs a second road sets entered
// back to 0 first, because the waits look for a value above 0.
class RecordingStart : public engine::Behaviour, public BaseFramework::IStartObject {
 public:
  engine::Step OpenLogoShow() override {
    ++logoShows;
    co_await engine::NextFrame{};
  }
  void EnterGame() override { ++entered; }
  int logoShows = 0;
  int entered = 0;
};

// Keeps names and bodies in the order heard, with the body turned into text on arrival, so the
// message itself is not needed later.
struct MessageLog : BaseFramework::IView {
  std::vector<std::pair<std::string, std::string>> heard;
  void OnMessage(const BaseFramework::IMessage& m) override {
    heard.emplace_back(m.Name(), BaseFramework::Message::BodyText(m.Body()));
  }
  // An empty body matches any body: Count("UpdateFail") counts every failure, whatever its text. A
  // message whose body is empty cannot be asked for on its own.
  int Count(const std::string& name, const std::string& body = "") const {
    int n = 0;
    for (const auto& [k, v] : heard)
      if (k == name && (body.empty() || v == body)) ++n;
    return n;
  }
};

class RoadFixture : public DataFolderTest, protected UpdateServer {
 protected:
  RoadFixture() {
    // Time moves by the dt of the frames: 600 frames of 1/60 are 10 seconds for the road, however
    // fast they run. The server's transfers still take real time.
    auto clock = std::make_unique<engine::FakeClock>();
    app->SetClock(std::move(clock));
    auto& s = server.server();
    // Runs on a server thread and reads the list at each request, so a test can set another one
    // between two roads, under the mutex.
    s.Get("/files.txt", [this](const httplib::Request&, httplib::Response& res) {
      ++listRequests;
      // The request is already counted, so stalled ones show in listRequests. Hold comes before
      // the lock, or a waiting request would keep the mutex from the test.
      if (stallList) {
        server.Hold();
        return;
      }
      std::lock_guard lock(mutex);
      res.set_content(list, "text/plain");
    });
    ServeFiles();
  }

  // The managers on "GameMain" with the recording start object; the update server at `updateUrl`.
  void StartUp(const std::string& updateUrl) {
    // The address, the hooks and the message view are in place before the facade starts. The
    // variable is held by a member so that it outlasts this method.
    updateEnv = std::make_unique<ScopedEnv>("KELVARROW_UPDATE_URL", updateUrl);
    auto* main = engine::GameObject::Create("GameMain");
    start = main->AddComponent<RecordingStart>();
    auto& hooks = BaseFramework::StartUpHooks::Get();
    hooks.fetchAnalytics = [] {};
    // Enters the game inside the login call itself, so no answer has to be waited for.
    hooks.loginGame = [this](BaseFramework::HttpManager*, std::function<void()> goToGame) {
      ++logins;
      goToGame();
    };
    BaseFramework::Controller::Instance().RegisterViewCommand(
        &messages, {"UpdateMessage", "UpdateFail", "UpdateSuccess", "ResourcesLoaded"});
    auto& facade = BaseFramework::AppFacade::Instance();
    facade.StartUp();
    gm = facade.GetManager<BaseFramework::GameManager>("GameManager");
    ASSERT_NE(gm, nullptr);
  }
  std::string ServerUrl() const { return server.Url("/"); }

  // Init, then frames of dt until the hand-over (or a limit of frames).
  bool Road(double dt = 1.0 / 60.0, int maxFrames = 20000) {
    // For another road on the same manager, call Restart and zero entered first; otherwise the old
    // hand-over already meets the condition.
    gm->Init();
    return StepUntil([this] { return start->entered > 0; }, dt, maxFrames);
  }
  template <class Pred>
  bool StepUntil(Pred pred, double dt = 1.0 / 60.0, int maxFrames = 20000) {
    return StepFramesUntil(*app, pred, dt, maxFrames);
  }

  static std::string Md5(const std::string& bytes) { return BaseFramework::Util::md5(bytes); }

  // Atomic, since server threads and the test's thread share these two without the mutex.
  std::atomic<int> listRequests{0};
  std::atomic<bool> stallList{false};

  std::unique_ptr<ScopedEnv> updateEnv;
  RecordingStart* start = nullptr;
  BaseFramework::GameManager* gm = nullptr;
  MessageLog messages;
  int logins = 0;
  engine::LogCapture log;
};

}  // namespace kvtest
