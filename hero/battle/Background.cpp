/*
 * Shifts two background layers against the hero, so x = 70 puts layer 1 at -10 and layer 2 at -7.
 */
#include "hero/battle/Background.h"

#include "engine/core/Log.h"

namespace Qz {

void Background::UpdatePosition(float x, float y) {
  if (layers.size() < 3 || !layers[1] || !layers[2]) {
    engine::Log::Error("Background needs three layers; has ", layers.size());
    return;
  }
  layers[1]->transform()->SetLocalPosition({x / -7, y / -7, 0});
  layers[2]->transform()->SetLocalPosition({x / -10, y / -10, 0});
}

}  // namespace Qz
