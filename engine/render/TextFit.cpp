/*
 * Measures laid-out text against its box and shrinks it until it fits. ShrinkToFit asks TextFits
 * about one size after another, and TextFits runs the full LayoutText and takes the InkBox of the
 * result, so wrapping is worked out anew at each size.
 */
#include "engine/render/TextFit.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

std::shared_ptr<const TextMetrics>& Installed() {
  static std::shared_ptr<const TextMetrics> metrics;
  return metrics;
}

constexpr float kSlack = 1;

}  // namespace

void InstallTextMetrics(std::shared_ptr<const TextMetrics> metrics) {
  Installed() = std::move(metrics);
}

const TextMetrics* InstalledTextMetrics() {
  // The pointer is borrowed; installing other metrics can end its life, so it should not be kept.
  return Installed().get();
}

Rect InkBox(const std::vector<PlacedText>& placed, const std::vector<TextRun>& runs, const TextMetrics& m) {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const PlacedText& p : placed) {
    // Trailing spaces stand outside the box harmlessly; leading ones are the writer's choice.
    size_t keep = p.text.find_last_not_of(' ');
    // Pieces made only of spaces do not widen the box, not even in height.
    if (keep == std::string::npos) continue;
    // Only a piece with trailing spaces is measured again: "ab  " counts as wide as "ab".
    float w = keep + 1 == p.text.size() ? p.width : m.width(p.text.substr(0, keep + 1), runs[p.run]);
    if (!any) {
      x0 = p.x, y0 = p.y, x1 = p.x + w, y1 = p.y + p.height;
      any = true;
      continue;
    }
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x + w);
    y1 = std::max(y1, p.y + p.height);
  }
  return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

bool TextFits(const std::vector<TextRun>& runs, const Rect& box, HAlign align, VAlign valign, bool wrap,
              const TextMetrics& metrics) {
  Rect ink = InkBox(LayoutText(runs, box, align, valign, wrap, metrics), runs, metrics);
  if (ink.width <= 0 && ink.height <= 0) return true;
  return ink.x >= box.x - kSlack && ink.y >= box.y - kSlack &&
         ink.x + ink.width <= box.x + box.width + kSlack && ink.y + ink.height <= box.y + box.height + kSlack;
}

bool ShrinkToFit(std::vector<TextRun>& runs, const Rect& box, HAlign align, VAlign valign, bool wrap,
                 const TextMetrics& metrics) {
  if (TextFits(runs, box, align, valign, wrap, metrics)) return true;
  int largest = 0;
  for (const TextRun& r : runs) largest = std::max(largest, r.size);
  // Text already at or below the smallest size is left unchanged.
  if (largest <= kSmallestTextSize) return false;
  const std::vector<TextRun> original = runs;
  // Down a size of the largest run at a time: each size is tried, so the result is the largest that fits.
  for (int size = largest - 1; size >= kSmallestTextSize; --size) {
    // Taken from the original sizes so that rounding does not pile up. With runs of 40 and 20,
    // size 30 gives 0.75, so 30 and 15. The limit holds for the largest run only: at 10 the other
    // is 5.
    const float factor = static_cast<float>(size) / static_cast<float>(largest);
    for (size_t i = 0; i < runs.size(); ++i)
      runs[i].size = std::max(1, static_cast<int>(std::floor(original[i].size * factor)));
    if (TextFits(runs, box, align, valign, wrap, metrics)) return true;
  }
  return false;
}

}  // namespace engine::render
