// The one walk over the canvas that drawing and pointer hit tests share: the root canvases (a Canvas
// on an active object with no Canvas above it) by sortingOrder, then in the order they were made;
// inside each, the objects depth first in sibling order, an object before its children. Inactive
// objects, with everything below them, and disabled graphics are left out. Hit tests read the same
// list from its end, so what is drawn on top takes the touch.
#pragma once

#include <vector>

#include "engine/canvas/Canvas.h"

namespace engine::canvas {

std::vector<Graphic*> GraphicsInPaintersOrder();

// The object that takes a pointer pressed on `hit`'s graphic: the nearest object, from the graphic's
// own up through its parents, that carries a Button or an EventTrigger; none when nothing does.
GameObject* PointerTargetOf(GameObject* hit);

}  // namespace engine::canvas
