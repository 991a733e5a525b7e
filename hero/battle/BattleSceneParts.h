// The small components the battle scene's design file (resources/Hero/GamePage.json) puts on its
// objects, and their builders for the engine's templates. Copies of a template (pools, Instantiate)
// take them along; a `BodyShape` adds its contact body to each copy, as the body itself is not copied.
//
// Design-file components (besides the engine's own):
//   {"type": "SpriteRenderer", "sprite": "...", "size": [w, h], "sortingLayerName": "...",
//    "sortingOrder": n, "color": [r, g, b, a]}
//   {"type": "Body", "kind": "Static" | "Moved" | "Dynamic", "sensor": bool, "box": [w, h],
//    "offset": [x, y], "circle": radius}                       (field units; the object's layer)
//   {"type": "Text", "text": "..."}                             (a head-up display text)
//   {"type": "BlockView"}                                       (shows a block of the board)
//   {"type": "TrueBombHurt", "power": n, "bombType": 0 | 1}     (a blast area)
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace Qz {

class Block;

// The shape of an object's contact body; the body is made when the copy wakes.
class BodyShape : public engine::Cloneable<BodyShape, engine::Behaviour> {
 public:
  engine::physics::BodyKind kind = engine::physics::BodyKind::Static;
  bool sensor = false;
  bool isCircle = false;
  engine::Vector2 size{1, 1};
  engine::Vector2 offset;
  float radius = 0.5f;

  void Awake() override;
  engine::physics::Body* body() const;
};

// A text of the head-up display ("FragNums", "scoreBoardText" ...): what it shows.
class HudText : public engine::Cloneable<HudText, engine::Behaviour> {
 public:
  std::string text;
};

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

// Registers the builders above with the engine's templates (once per App; again is harmless).
void RegisterBattleSceneComponents();

}  // namespace Qz
