/*
 * Keeps the level manager's stop count balanced: `holding_` records that this stopper added its 1,
 * and the timeout, disable and destroy paths all give it back through Leave.
 */
#include "match3/board/GameBlocker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match3/core/LevelManager.h"

namespace Fernlace::Scripts::Core {

void GameBlocker::Start() {
  if (LevelManager* lm = LevelManager::THIS()) {
    lm->AddStopFall(1);
    holding_ = true;
  }
}

void GameBlocker::Update() {
  if (!holding_) return;
  held_ += engine::Time::deltaTime();
  if (held_ < cap) return;
  engine::Log::Error("a fall stopper on ", gameObject()->name(), " held the falls for ", cap,
                     " s without its effect ending; released");
  Leave();
  Destroy(this);
}

void GameBlocker::OnDisable() {
  Leave();
}

void GameBlocker::OnDestroy() {
  Leave();
}

// These paths can follow one another on the same object, so `holding_` is cleared to make the
// later calls do nothing.
void GameBlocker::Leave() {
  if (!holding_) return;
  holding_ = false;
  if (LevelManager* lm = LevelManager::THIS()) lm->AddStopFall(-1);
}

}  // namespace Fernlace::Scripts::Core
