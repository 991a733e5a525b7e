// How much room a laid-out text takes, and text that shrinks to its box (a text field's autoSize
// "shrink"). Both need the font's measures before anything is drawn, so the back end that has the
// font installs them here (design units); headless nothing is installed and text keeps its size.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/TextLayout.h"

namespace engine::render {

void InstallTextMetrics(std::shared_ptr<const TextMetrics> metrics);
// None until a back end installed its font's measures.
const TextMetrics* InstalledTextMetrics();

// The box the laid-out pieces cover, spaces at the ends of lines left out; empty for no pieces.
Rect InkBox(const std::vector<PlacedText>& placed, const std::vector<TextRun>& runs,
            const TextMetrics& metrics);

// Whether the runs, laid out in the box, stay inside it (one design unit of slack).
bool TextFits(const std::vector<TextRun>& runs, const Rect& box, HAlign align, VAlign valign, bool wrap,
              const TextMetrics& metrics);

// Makes the runs smaller, all by one factor, until they fit the box or reach the smallest size a
// player can read; false when even that does not fit (the runs are left at that size).
bool ShrinkToFit(std::vector<TextRun>& runs, const Rect& box, HAlign align, VAlign valign, bool wrap,
                 const TextMetrics& metrics);

// The smallest size ShrinkToFit goes down to.
constexpr int kSmallestTextSize = 10;

}  // namespace engine::render
