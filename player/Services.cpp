/*
 * Looks the player services up among the current App's own singletons.
 */
#include "player/Services.h"

#include "engine/core/App.h"

namespace Qz {

PlayerServices& PlayerServices::Get() {
  return engine::App::Current().Singleton<PlayerServices>();
}

}  // namespace Qz
