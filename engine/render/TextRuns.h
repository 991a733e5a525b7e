// Text with colour markup turned into runs of one look: "[color=#FF3300][b]Hi[/b][/color]" and
// "<color=#ff2727>..</color>" become coloured (and bold, italic, underlined, sized) runs; the tags the
// toolkit strips from the visible text are never drawn as text.
#pragma once

#include <string>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine::render {

// `limit` visible code points at most (the typing effect's part); -1 = all.
std::vector<TextRun> ParseRichText(const std::string& text, Rgba color, int size, int limit = -1);

}  // namespace engine::render
