// The battle's own components of its design file (resources/Hero/GamePage.json, in the form of
// engine/pool/Templates.h with the engine's components of engine/design/DesignComponents.h):
//
//   {"type": "BlockView"}                                   shows a block of the board
//   {"type": "TrueBombHurt", "power": n, "bombType": 0 | 1}  a blast area
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace Qz {

class Block;

// The scene object of one block of the board: which block it shows now (none while pooled). The top
// wall carries one with a block of its own, so whatever touches it finds a block there.
class BlockView : public engine::Cloneable<BlockView, engine::Behaviour> {
 public:
  BlockView() = default;
  BlockView(const BlockView& other) : Cloneable(other) {}  // a copy shows nothing yet
  Block* block = nullptr;
  std::shared_ptr<Block> own;  // the top wall's
  bool wired = false;          // the body's report is bound
};

// Registers the battle's components and the engine's with the design files (again is harmless).
void RegisterBattleSceneComponents();

}  // namespace Qz
