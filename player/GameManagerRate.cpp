/*
 * Stores the raised start count before looking for a prompt, so a start without one still counts;
 * the first start reads 0 and stores 1.
 */
#include "player/GameManagerRate.h"

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"

namespace Qz {

RewAdManager* RewAdManager::THIS = nullptr;

void GameManagerRate::Init() {
  auto& prefs = engine::io::Prefs::Current();
  int32_t count = prefs.GetInt("gameOpenCounter", 0) + 1;
  prefs.SetInt("gameOpenCounter", count);
  if (RatingPrompt* prompt = rateGame.get()) {
    prompt->SetGameOpenCount(count);
  } else {
    engine::Log::Warning("GameManagerRate: no rating prompt is set; game start ", count, " counted");
  }
}

}  // namespace Qz
