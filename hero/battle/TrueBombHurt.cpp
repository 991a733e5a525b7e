#include "hero/battle/TrueBombHurt.h"

#include "engine/core/GameObject.h"

namespace Qz {

void TrueBombHurt::Update() {
  // Not held by the pause flag: a blast always goes.
  gameObject()->SetTag("UIComp");
  if (shouldDestroy) {
    shouldDestroy = false;
    StartCoroutine(SelfDestroyFunc());
  }
}

engine::Step TrueBombHurt::SelfDestroyFunc() {
  co_await engine::WaitSeconds{1};
  transform()->SetParent(nullptr);
  engine::Object::Destroy(gameObject());
}

}  // namespace Qz
