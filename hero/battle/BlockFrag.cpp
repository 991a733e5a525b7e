/*
 * Sets up a pooled debris piece once and throws it anew on each spawn. OnEnable hooks the body's
 * contacts, SpawnInit draws the throw and starts blink, and blink ends by despawning the piece.
 */
#include "hero/battle/BlockFrag.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/pool/PoolRegistry.h"
#include "engine/render/Sprite.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/BattleRandom.h"

namespace Qz {

void BlockFrag::OnEnable() {
  // wired_ stays set through pool reuse; a second handler would broadcast each contact twice.
  if (wired_) return;
  if (auto* body = gameObject()->GetComponent<engine::physics::Body>()) {
    wired_ = true;
    body->AddContactHandler([this](engine::physics::Body&, engine::physics::Body& other) {
      NoticeUI::Broadcast(NoticeID::BLOCKFRAGITEMCOLL, {this, other.gameObject()});
    });
  }
}

void BlockFrag::SpawnInit(BattleRandom& random) {
  // All three draws come before the body check, so random advances equally with or without a body.
  int h = random.Range(0, initXSpeed);
  if (random.Range(0, 2) == 1) h = -h;
  const int v = random.Range(initYSpeed / 10, initYSpeed);
  if (auto* body = gameObject()->GetComponent<engine::physics::Body>())
    body->SetVelocity({static_cast<float>(h), static_cast<float>(v)});
  StartCoroutine(blink());
}

engine::Step BlockFrag::blink() {
  co_await engine::WaitSeconds{3};
  for (int i = 2; i >= 0; --i) {
    auto* image = gameObject()->GetComponent<engine::render::SpriteRenderer>();
    if (image) image->SetEnabled(false);
    co_await engine::WaitSeconds{0.1f};
    if (image) image->SetEnabled(true);
    if (i == 2) co_await engine::WaitSeconds{0.2f};
    if (i == 1) co_await engine::WaitSeconds{0.1f};
  }
  // A piece already switched off is left alone, so it is not returned twice.
  if (gameObject()->activeInHierarchy()) engine::pool::PoolRegistry::Despawn("GameBlocks", gameObject());
}

}  // namespace Qz
