/*
 * Answers text width and line height from the real font, caching each answer by size and style,
 * and widths by text too. Both functions handed out share one set of open fonts and caches, which
 * lives as long as either does.
 */
#include "engine/render/sdl/FontMetrics.h"

#include <SDL2/SDL_ttf.h>

#include <map>
#include <tuple>

#include "engine/render/TextFit.h"
#include "engine/render/sdl/Fonts.h"

namespace engine::render::sdl {

namespace {

// The open fonts and the widths already asked, kept with the measures that use them.
struct Measured {
  Fonts fonts;
  std::map<std::tuple<std::string, int, int>, float> widths;
  std::map<std::pair<int, int>, float> lineSkips;

  // Bold is 1 and italic 2, so bold italic gives 3 and no two looks share a cache key.
  static int Style(const TextRun& r) { return (r.bold ? 1 : 0) | (r.italic ? 2 : 0); }
  float Width(const std::string& text, const TextRun& r) {
    if (text.empty()) return 0;
    auto key = std::make_tuple(text, r.size, Style(r));
    if (auto it = widths.find(key); it != widths.end()) return it->second;
    int w = 0, h = 0;
    if (TTF_Font* f = fonts.At(r.size, r.bold, r.italic)) TTF_SizeUTF8(f, text.c_str(), &w, &h);
    return widths[key] = static_cast<float>(w);
  }
  float LineSkip(const TextRun& r) {
    auto key = std::make_pair(r.size, Style(r));
    if (auto it = lineSkips.find(key); it != lineSkips.end()) return it->second;
    TTF_Font* f = fonts.At(r.size, r.bold, r.italic);
    // Without a font the run's own size stands in: size 16 gives 16.
    return lineSkips[key] = static_cast<float>(f ? TTF_FontLineSkip(f) : r.size);
  }
};

}  // namespace

std::shared_ptr<const TextMetrics> OpenFontMetrics() {
  auto measured = std::make_shared<Measured>();
  if (!measured->fonts.available()) return nullptr;
  auto metrics = std::make_shared<TextMetrics>();
  metrics->width = [measured](const std::string& text, const TextRun& r) { return measured->Width(text, r); };
  metrics->lineHeight = [measured](const TextRun& r) { return measured->LineSkip(r); };
  return metrics;
}

bool InstallFontMetrics() {
  // Runs on the first call alone; a null result is kept too, so later calls return false without
  // searching again.
  static std::shared_ptr<const TextMetrics> once = OpenFontMetrics();
  // Other measures installed since are replaced by these.
  if (once && InstalledTextMetrics() != once.get()) InstallTextMetrics(once);
  return once != nullptr;
}

}  // namespace engine::render::sdl
