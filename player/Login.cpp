/*
 * Logs the player in and then lets the game go on, whether or not a server answers. loginGame
 * posts the device id, platform and channel, and the reply comes back through LoginCallback, which
 * builds the player from the server's data. Without a server address or HttpManager, or when the
 * reply can't be used, BuildLocal builds the player from the saves instead. Both routes end in
 * Continue, which runs goToGame.
 */
#include "player/Login.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/kernel/AppConst.h"
#include "framework/kernel/StartUpHooks.h"
#include "framework/net/HttpManager.h"
#include "framework/net/ReplyLimits.h"
#include "player/PlayerInfo.h"
#include "player/StatsModule.h"
#include "player/User.h"

namespace Qz {
namespace {

// A standard exception is logged and goes no further, so the caller still reaches Continue even
// when the saves can't be read.
void BuildLocal() {
  try {
    PlayerInfo::InitNewPlayer();
    User::GetInstance().InitWithLocalData();
  } catch (const std::exception& e) {
    engine::Log::Error("Login: building the player from the local saves failed: ", e.what());
  }
}

void Continue(const std::function<void()>& goToGame) {
  if (goToGame)
    goToGame();
  else
    engine::Log::Error("Login: nothing to go on with after the login");
}

}  // namespace

void Login::loginGame(BaseFramework::HttpManager* http, std::function<void()> goToGame) {
  const std::string& base = BaseFramework::AppConst::WebUrl();
  if (base.empty() || !http) {
    engine::Log::Debug(base.empty() ? "Login: no game server (the setting webUrl is empty)"
                                    : "Login: there is no HttpManager",
                       "; the player is built from the local saves");
    BuildLocal();
    Continue(goToGame);
    return;
  }
  BaseFramework::HttpPostData form = {
      {std::string("did"), engine::platform::Device::UniqueId()},
      {std::string("platform"), std::string("android")},
      {std::string("channel"), std::string(BaseFramework::AppConst::GameChannel)},
  };
  const char* cmd = BaseFramework::HttpCMD::UserLogin;
  // The request outlives this call, so the callback owns goToGame by move; nothing below may use
  // it.
  http->HttpPost(
      base + cmd, cmd,
      [goToGame = std::move(goToGame)](const std::string& c, const std::string& data) {
        LoginCallback(c, data, goToGame);
      },
      nullptr, form, 10, false, false);
}

void Login::LoginCallback(const std::string&, const std::string& data,
                          const std::function<void()>& goToGame) {
  engine::Log::Debug(BaseFramework::Excerpt(data), "login call back");
  // The guard holds the reading of the reply and the server build only: whatever fails there, the
  // local build follows once, and the road goes on once.
  bool fromServer = false;
  if (std::string why = BaseFramework::RefuseReply(data); !why.empty()) {
    engine::Log::Error("LoginCallback: the reply is refused unread (", why,
                       "); the player is built from the local saves");
  } else {
    try {
      auto reply = nlohmann::ordered_json::parse(data);
      if (!reply.is_object()) throw std::runtime_error("the reply is not a JSON object");
      auto code = reply.find("errCode");
      if (code == reply.end()) throw std::runtime_error("the reply has no \"errCode\"");
      if (!code->is_number_integer()) throw std::runtime_error("\"errCode\" is not a whole number");
      // Any other code throws nothing and logs nothing here: fromServer stays false and the local
      // build follows.
      if (code->get<int64_t>() == 0) {
        auto member = reply.find("data");
        if (member == reply.end()) throw std::runtime_error("the reply has no \"data\"");
        // Handed on as parsed: the data is read once.
        User::GetInstance().InitWithLoginData(*member);
        // Set last, so that a throw from InitWithLoginData also leads to the local build.
        fromServer = true;
      }
    } catch (const nlohmann::json::parse_error&) {
      // parse_error derives from std::exception, so its handler must stand first for the log to
      // show an excerpt of the reply.
      engine::Log::Error("LoginCallback: the reply is no JSON (", BaseFramework::Excerpt(data),
                         "); the player is built from the local saves");
    } catch (const std::exception& e) {
      engine::Log::Error("LoginCallback: ", e.what());
    }
  }
  if (!fromServer) BuildLocal();
  // Outside the try block, so an exception from goToGame is not taken for a bad reply.
  Continue(goToGame);
}

// Has to run before start-up calls either hook, since the login is reached through them.
void ConnectStartUp() {
  auto& hooks = BaseFramework::StartUpHooks::Get();
  hooks.loginGame = [](BaseFramework::HttpManager* http, std::function<void()> goToGame) {
    Login::loginGame(http, std::move(goToGame));
  };
  hooks.fetchAnalytics = [] { StatsModule::Instance(); };
}

}  // namespace Qz
