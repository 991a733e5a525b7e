/*
 * Keeps the hooks as an App singleton, so a fresh App begins with them empty.
 */
#include "framework/kernel/StartUpHooks.h"

#include "engine/core/App.h"

namespace BaseFramework {

StartUpHooks& StartUpHooks::Get() {
  return engine::App::Current().Singleton<StartUpHooks>();
}

}  // namespace BaseFramework
