// The pool "GameBlocks" for the battle's blocks: objects by template name, reused once returned. The
// scene layer shows each live block through its template; the board rules hold the objects.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hero/battle/Block.h"

namespace Qz {

class BlockPool {
 public:
  // A returned object of that template, or a new one; active.
  Block* Spawn(const std::string& templateName);
  void Despawn(Block* block);
  // Every object made so far, in the order made (stable: the state hash walks it).
  const std::vector<Block*>& All() const { return order_; }
  int ActiveCount() const;
  void DespawnAll();

 private:
  std::map<std::string, std::vector<std::unique_ptr<Block>>> byTemplate_;
  std::vector<Block*> order_;
};

}  // namespace Qz
