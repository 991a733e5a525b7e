// A draw list as JSON and back: kept frames (the redraw goldens, the render benchmark) and
// `--screenshot FILE.json`. Only fields that differ from a fresh command are written; `owner` is
// not kept, and `file` is written relative to the resources folder when it lies there.
//
//   {"size": [720, 1280], "contentScale": 1, "clearColor": [24, 26, 32, 255],
//    "commands": [{"kind": "FillRect", "rect": [0, 0, 720, 1280], "clip": [...], "color": [r, g, b, a],
//                  "transform": [a, b, c, d, tx, ty], "runs": [{"text": "...", "size": 24}], ...}]}
#pragma once

#include <optional>
#include <string>

#include "engine/render/DrawList.h"

namespace engine::render {

std::string DrawListToJson(const DrawList& list);
// None, with the reason in *error, for text that is not such a list.
std::optional<DrawList> DrawListFromJson(const std::string& text, std::string* error = nullptr);

}  // namespace engine::render
