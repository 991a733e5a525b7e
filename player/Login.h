// The login to the game server at the end of the start-up road, and the player built from its
// reply: error code 0 applies the server archive (User::InitWithLoginData); anything else, or a
// reply that cannot be read, builds the player from the local saves (PlayerInfo::InitNewPlayer, then
// User::InitWithLocalData). Either way the road's continuation (the game manager's GoToGame) runs
// once, after the build, also when the local build itself failed (logged).
//
// With no game server (the setting "webUrl" empty) nothing is sent: one log line and the local build
// at once. A reply over the bounds of framework/net/ReplyLimits.h (size, nesting) is refused unread
// with one error line, and builds the player from the local saves like any unusable reply; the log
// shows only an excerpt of it.
#pragma once

#include <functional>
#include <string>

namespace BaseFramework {
class HttpManager;
}

namespace Qz {

class Login {
 public:
  // Posts "did", "platform" "android" and "channel" "10101", in this order, to
  // webUrl + "api/v2/user/login" with a time-out of 10 seconds.
  static void loginGame(BaseFramework::HttpManager* http, std::function<void()> goToGame);
  static void LoginCallback(const std::string& cmd, const std::string& data,
                            const std::function<void()>& goToGame);
};

// Fills the framework's start-up hooks (login, analytics) with this layer's.
void ConnectStartUp();

}  // namespace Qz
