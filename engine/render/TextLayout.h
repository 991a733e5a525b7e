// Lays text runs out in a box: words (and each CJK character) wrap at the box's width, explicit line
// breaks break, lines stand where the alignment puts them. Measuring is the caller's (the font's), so
// the layout itself needs no font and is tested headless.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine::render {

// A piece of one run on one line, at (x, y): the top-left of its line slot, in the box's units.
struct PlacedText {
  size_t run = 0;
  std::string text;
  float x = 0, y = 0, width = 0, height = 0;
};

struct TextMetrics {
  std::function<float(const std::string& text, const TextRun& style)> width;
  std::function<float(const TextRun& style)> lineHeight;
};

std::vector<PlacedText> LayoutText(const std::vector<TextRun>& runs, const Rect& box, HAlign align,
                                   VAlign valign, bool wrap, const TextMetrics& metrics);

}  // namespace engine::render
