/*
 * Start keeps no state and only calls the shared facade.
 */
#include "framework/startup/EnterGame.h"

#include "framework/kernel/Facade.h"

namespace Qz {

void EnterGame::Start() {
  BaseFramework::AppFacade::Instance().StartUp();
}

}  // namespace Qz
