// Whether a screen can be read: the check walks a built window (or any object on the stage) or what
// the canvas shows, through the draw list and the touchables a tap could reach, and gives one line
// per finding, "<path>: <what>", sorted, each once:
//   "text over its box"            laid out with the font's measures, the text leaves its box
//   "outside its parent"           partly outside the box it stands in (inside a clipping box: cut, fine)
//   "outside the screen"           partly off the screen (wholly off: parked, not looked at)
//   "overlaps <path>"              two touchables share area (nested ones, full-window shades exempt)
//   "a number with no picture or word beside it"
//   "a touchable with neither text nor picture"
// Paths are the names from the top object (a window: its content pane; canvas: the scene root) joined
// by "/"; an object with no name stands as "#<index among its siblings>".
#pragma once

#include <string>
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/ui/GObject.h"

namespace engine::render {

std::vector<std::string> CheckLayout(ui::GObject& top, const TextMetrics& metrics);
// The canvas graphics on the screen, their buttons and pointer targets.
std::vector<std::string> CheckCanvasLayout(const TextMetrics& metrics);

}  // namespace engine::render
