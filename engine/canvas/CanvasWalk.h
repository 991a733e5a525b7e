// The one walk over the canvas that drawing and pointer hit tests share: the root canvases (a Canvas
// on an active object with no Canvas above it) by sortingOrder, then in the order they were made;
// inside each, the objects depth first in sibling order, an object before its children. Inactive
// objects, with everything below them, and disabled graphics are left out. Hit tests read the same
// list from its end, so what is drawn on top takes the touch.
#pragma once

#include <functional>
#include <vector>

#include "engine/canvas/Canvas.h"

namespace engine::canvas {

// `enter`, when given, is asked of each object below a root canvas: false leaves it out with
// everything below it (a page parked far off the screen).
std::vector<Graphic*> GraphicsInPaintersOrder(const std::function<bool(Transform*)>& enter = {});

// The object that takes a pointer pressed on `hit`'s graphic: the nearest object, from the graphic's
// own up through its parents, that carries a Button or an EventTrigger; none when nothing does.
GameObject* PointerTargetOf(GameObject* hit);

}  // namespace engine::canvas
