/*
 * Update turns the two request flags into timed coroutines, one ending in destruction and one in a
 * return to the pool. A running removal sets its hasCall flag, so a repeated request is consumed
 * without starting a second wait. DeleteAllSelfDestroy cuts the wait short for objects already on
 * their way to destruction.
 */
#include "hero/battle/SelfDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/pool/PoolRegistry.h"

namespace Qz {

void SelfDestroy::Update() {
  if (shouldDestroy) {
    shouldDestroy = false;
    if (!hasCallDestroy) StartCoroutine(SelfDestroyFunc());
  }
  if (shouldDespawn) {
    shouldDespawn = false;
    if (!hasCallDespawn) StartCoroutine(SelfDespawnFunc());
  }
}

engine::Step SelfDestroy::SelfDestroyFunc() {
  hasCallDestroy = true;
  co_await engine::WaitSeconds{5};
  transform()->SetParent(nullptr);
  engine::Object::Destroy(gameObject());
}

engine::Step SelfDestroy::SelfDespawnFunc() {
  hasCallDespawn = true;
  co_await engine::WaitSeconds{2};
  // The pool gets the object only if it is still active in the hierarchy when the wait ends.
  if (gameObject()->activeInHierarchy()) engine::pool::PoolRegistry::Despawn(poolName, gameObject());
  hasCallDespawn = false;
}

void SelfDestroy::OnDisable() {
  // Deactivation ends the return step during its wait; without this the object could never be sent
  // back again in a later life.
  hasCallDespawn = false;
}

void SelfDestroy::InstantDestroy() {
  hasCallDestroy = true;
  if (!alive() || !gameObject()->alive()) return;
  transform()->SetParent(nullptr);
  engine::Object::DestroyImmediate(gameObject());
}

void SelfDestroy::DeleteAllSelfDestroy() {
  for (SelfDestroy* s : engine::Object::FindObjectsOfType<SelfDestroy>(true))
    if (s->hasCallDestroy) s->InstantDestroy();
}

}  // namespace Qz
