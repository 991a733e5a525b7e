/*
 * Reuses the first inactive block of a template before making another, and counts or clears blocks
 * through one list in creation order.
 */
#include "hero/battle/BlockPool.h"

namespace Qz {

Block* BlockPool::Spawn(const std::string& templateName) {
  auto& list = byTemplate_[templateName];
  for (auto& b : list) {
    if (!b->active) {
      b->active = true;
      return b.get();
    }
  }
  list.push_back(MakeBlockForTemplate(templateName));
  Block* made = list.back().get();
  made->active = true;
  // byTemplate_ owns the block; this pointer stays valid as that vector grows, since growth moves
  // only the unique_ptr.
  order_.push_back(made);
  return made;
}

void BlockPool::Despawn(Block* block) {
  if (block) block->Despawn();
}

int BlockPool::ActiveCount() const {
  int n = 0;
  for (const Block* b : order_) n += b->active ? 1 : 0;
  return n;
}

void BlockPool::DespawnAll() {
  for (Block* b : order_)
    if (b->active) b->Despawn();
}

}  // namespace Qz
