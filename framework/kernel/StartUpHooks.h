// What the game manager's start-up road reaches of the layers above the framework. The start-up
// fills these (Qz::ConnectStartUp in player/); an empty hook is logged by its caller, which goes on.
#pragma once

#include <functional>

namespace BaseFramework {

class HttpManager;

struct StartUpHooks {
  // Logs in to the game server through `http` and builds the player from the reply or from the
  // local saves; then calls goToGame, exactly once.
  std::function<void(HttpManager* http, std::function<void()> goToGame)> loginGame;
  // Fetches the analytics module (the first step of the game manager's Init).
  std::function<void()> fetchAnalytics;

  // The hooks of the current App.
  static StartUpHooks& Get();
};

}  // namespace BaseFramework
