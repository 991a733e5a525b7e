// Turns the UI tree into draw commands on the walk that hit testing uses (engine/ui/Walk.h). Each
// object kind says what it looks like through the state the toolkit keeps: graphs their shapes,
// images and loaders their pictures, text fields their (typed) text, buttons their state, progress
// bars and sliders their value. Hidden objects, zero alpha and clipped-away subtrees emit nothing.
#pragma once

#include "engine/render/DrawList.h"
#include "engine/ui/GObject.h"
#include "engine/ui/GRoot.h"

namespace engine::render {

// Windows, then pop-ups, in painter's order.
void AppendStage(const ui::GRoot& root, DrawList& out);
// One object as it stands on the stage (for tests and tools).
void AppendObject(ui::GObject& object, const ui::GRoot& root, DrawList& out);

}  // namespace engine::render
