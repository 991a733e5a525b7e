// A text in the level's world: a label on a canvas of its own, a hundredth of a world unit to the
// canvas unit (a time bomb's turns, an animal box's hits, the floating scores, the win's skip hint).
#pragma once

#include "engine/core/GameObject.h"

namespace engine::canvas {
class Text;
}

namespace Fernlace::Scripts::Core {

// A centred label under `parent` at `at` (world units, local), `size` world units big, the font in
// canvas units; it takes no touch (the finger is for what lies under it).
engine::canvas::Text* AddWorldLabel(engine::GameObject* parent, engine::Vector2 at, engine::Vector2 size,
                                    int fontSize);

}  // namespace Fernlace::Scripts::Core
