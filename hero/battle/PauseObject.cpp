/*
 * Marks the pausable objects found in the scene as paused or running, with or without changing the
 * time scale, and records each one's place and velocity as it pauses.
 */
#include "hero/battle/PauseObject.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace Qz {

// Pausing twice overwrites both snapshots; resuming only clears the flag and writes neither place
// nor velocity back.
void PauseObject::OnPauseGame() {
  isPause = true;
  pausePos = transform()->localPosition();
  if (auto* body = GetComponent<engine::physics::Body>()) {
    engine::Vector2 v = body->velocity();
    pauseVel = {v.x, v.y, 0};
  }
}

void PauseObject::OnResumeGame() {
  isPause = false;
}

void PauseObject::PauseEvery() {
  for (PauseObject* p : engine::Object::FindObjectsOfType<PauseObject>()) p->OnPauseGame();
}

void PauseObject::ResumeEvery() {
  for (PauseObject* p : engine::Object::FindObjectsOfType<PauseObject>()) p->OnResumeGame();
}

void PauseObject::PauseAll() {
  engine::Time::SetTimeScale(0);
  PauseEvery();
}

void PauseObject::ResumeAll() {
  engine::Time::SetTimeScale(1.5f);
  ResumeEvery();
}

}  // namespace Qz
