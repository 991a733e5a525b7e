// Paints a draw list with an SDL renderer: shapes as triangles (so turned and scaled objects draw
// right), pictures as textures loaded once per file (placeholders as rounded shapes), text through
// SDL_ttf with each glyph run rendered once and kept (keyed by text, pixel size and style; the colour
// is applied when drawn, so one run serves every colour).
#pragma once

#include <SDL2/SDL.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/TextLayout.h"
#include "engine/render/sdl/Fonts.h"

namespace engine::render::sdl {

class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Clears the target and draws the list at `pixelsPerUnit` (the list's content scale).
  void Draw(const DrawList& list);

  bool hasFont() const { return fonts_.available(); }
  struct Stats {
    int64_t textHits = 0;
    int64_t textMisses = 0;
    int64_t texturesLoaded = 0;
  };
  const Stats& stats() const { return stats_; }
  // How many rendered glyph runs are kept at most; the least recently drawn go first.
  static constexpr size_t kTextCacheSize = 1024;

 private:
  struct TextKey {
    std::string text;
    int pixelSize;
    int style;
    bool operator==(const TextKey&) const = default;
  };
  struct TextKeyHash {
    size_t operator()(const TextKey& k) const;
  };
  struct TextEntry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::list<TextKey>::iterator age;
  };

  void SetClip(const Rect& clip, float scale);
  void Triangles(const std::vector<SDL_Vertex>& v, SDL_Texture* texture = nullptr);
  void Fill(const std::vector<Vec2>& contour, const Affine& m, float scale, Rgba color);
  void Ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, const Affine& m, float scale,
            Rgba color);
  void Box(const DrawCommand& c, float scale, bool stroke, Rgba color, float radius, float lineWidth);
  void Ellipse(const DrawCommand& c, float scale, bool stroke);
  void Line(const DrawCommand& c, float scale);
  void Picture(const DrawCommand& c, float scale);
  void Text(const DrawCommand& c, float scale);
  void Underline(const DrawCommand& c, float scale, const PlacedText& p, float y, float h, int size,
                 Rgba color);
  void Vignette(const DrawCommand& c, float scale);
  SDL_Texture* TextureFor(const std::string& file, bool grayed);
  const TextEntry* GlyphRun(const std::string& text, int pixelSize, int style);

  SDL_Renderer* renderer_;
  Fonts fonts_;
  SDL_Rect clip_{0, 0, -1, -1};
  std::map<std::pair<std::string, bool>, SDL_Texture*> textures_;
  std::unordered_map<TextKey, TextEntry, TextKeyHash> text_;
  std::list<TextKey> textAge_;  // most recently drawn first
  std::unordered_map<TextKey, int, TextKeyHash> widths_;
  Stats stats_;
};

}  // namespace engine::render::sdl
