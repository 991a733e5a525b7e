// Paints a draw list with an SDL renderer. Upright boxes, outlines and ellipses are filled rectangles
// and cached coverage textures (corners, discs, rings) tinted to their colour, which the software
// renderer blits fast; turned shapes are triangles. Pictures are textures (placeholders as rounded
// shapes), consecutive ones sharing a texture sent as one geometry call. Text goes through
// SDL_ttf with each glyph run rendered once and kept (keyed by text, pixel size and style; the colour
// is applied when drawn, so one run serves every colour).
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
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
  // `target`: the surface a software renderer draws into, when it is one; rectangles are then
  // filled in its memory directly (faster than the renderer's own fill).
  explicit Painter(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Clears the target and draws the list at `pixelsPerUnit` (the list's content scale). A software
  // target still holds the last list drawn, so by default only the regions where this list differs
  // from that one are painted again (the pixels are those of a whole redraw).
  void Draw(const DrawList& list);
  // False: every Draw paints the whole target (benchmarks of a whole frame).
  void SetRepaintChangesOnly(bool on) {
    changesOnly_ = on;
    last_.clear();
  }

  bool hasFont() const { return fonts_.available(); }
  struct Stats {
    int64_t textHits = 0;
    int64_t textMisses = 0;
    int64_t texturesLoaded = 0;   // pictures decoded or rasterised
    int64_t texturesDropped = 0;  // made room for others
    int64_t textureBytes = 0;     // kept now
    int64_t wholeDraws = 0;       // Draws that painted the whole target
    int64_t partialDraws = 0;     // Draws that painted only where the list changed
    int64_t lastPixels = 0;       // pixels the last Draw painted again
  };
  const Stats& stats() const { return stats_; }

  // A picture file's texture: PNG and JPEG once per file, SVG rasterised at the on-screen size in
  // pixels (each side rounded up to kSvgStep, at most kMaxSvgSide). Kept by (file, size, grayed), the
  // least recently drawn dropped beyond kTextureBudget bytes. Null for a file that cannot be drawn
  // (one warning; the caller draws the placeholder).
  SDL_Texture* TextureFor(const std::string& file, float pixelWidth, float pixelHeight, bool grayed);
  static constexpr int kSvgStep = 16;
  static constexpr int kMaxSvgSide = 1024;
  static constexpr int64_t kTextureBudget = 64ll * 1024 * 1024;
  // How many rendered glyph runs are kept at most; the least recently drawn go first.
  static constexpr size_t kTextCacheSize = 1024;
  // Coverage textures (corners, ellipses) kept at most, in count and bytes, and their largest side
  // (larger shapes are drawn as triangles).
  static constexpr size_t kShapeCacheSize = 4096;
  static constexpr int64_t kShapeBudget = 16ll * 1024 * 1024;
  static constexpr int kMaxShapeSide = 1024;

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
  // One command, as the list's loop draws it (or, measuring, finds the pixels it would touch).
  void Command(const DrawCommand& c, float scale);
  // Fills with the clear colour what `first` (the first command drawn) surely does not paint over.
  void ClearAround(const DrawList& list, size_t first, Rgba clear, float scale);
  // The software target's pixels of a command, clip applied (empty: none); `whole` when part of it
  // goes through the SDL renderer, whose scaled copies shift under a narrower clip, so it is then
  // only ever drawn whole.
  struct Touch {
    SDL_Rect box{0, 0, 0, 0};
    bool whole = false;
  };
  Touch Measure(const DrawCommand& c, float scale);
  void Touched(int x0, int y0, int x1, int y1, bool whole);
  // The regions of the target where `list` (from `first`) differs from what it shows; false when
  // the whole target is better painted again.
  struct Drawn {
    DrawCommand command;
    uint64_t hash = 0;
    Touch touch;
  };
  bool Changed(std::vector<Drawn>& now, float scale, std::vector<SDL_Rect>& regions);
  void Triangles(const std::vector<SDL_Vertex>& v, SDL_Texture* texture = nullptr);
  // Pictures' quads wait here while they share a texture; anything else drawn sends them first.
  void Queue(const std::vector<SDL_Vertex>& v, SDL_Texture* texture);
  void Flush();
  // Upright boxes and ellipses as the triangles that draw them elsewhere cover pixels, but from
  // rectangles and cached coverage textures.
  void UprightRoundedFill(const DrawCommand& c, float scale, float radius, Rgba color);
  void UprightRoundedRing(const DrawCommand& c, float scale, float radius, float lineWidth, Rgba color);
  void Rects(std::vector<SDL_Rect> rects, Rgba color);
  void DrawColor(Rgba color);
  void FillPixels(const SDL_Rect& r, Rgba color);
  // What the renderer has queued is drawn before the painter writes the target's pixels itself, so
  // the order holds.
  void Settle() {
    if (queued_) SDL_RenderFlush(renderer_);
    queued_ = false;
  }
  // The vignette's frame between two upright pixel rectangles, blended straight into the target.
  void VignettePixels(const SDL_FRect& outer, const SDL_FRect& inner, Rgba edge);
  // Triangles in whole pixels drawn as one cached texture of their coverage in the colour.
  void Covered(const std::vector<SDL_Point>& triangles, Rgba color);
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
  const TextEntry* GlyphRun(const std::string& text, int pixelSize, int style);

  SDL_Renderer* renderer_;
  SDL_Surface* target_;
  Fonts fonts_;
  SDL_Rect clip_{0, 0, -1, -1};
  struct PictureKey {
    std::string file;
    int width = 0, height = 0;  // 0: the file's own size
    bool grayed = false;
    auto operator<=>(const PictureKey&) const = default;
  };
  struct PictureEntry {
    SDL_Texture* texture = nullptr;
    int64_t bytes = 0;
    std::list<PictureKey>::iterator age;
  };
  SDL_Texture* MakeTexture(const PictureKey& key);
  struct Pixels {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;  // straight alpha, top row first
  };
  void BlitPixels(SDL_Texture* id, const Pixels& from, const ui::Rect& part, const SDL_FRect& to, Rgba tint);
  struct Run {
    int y, x0, x1;
    bool blend;  // edges: blended; else opaque, copied
  };
  struct Sized {
    std::vector<uint32_t> argb;  // the picture at the size shown, tinted
    std::vector<Run> runs;       // its pixels that are not clear, row by row
  };
  std::unordered_map<std::string, Sized> sized_;  // by texture, part, size and tint
  int64_t sizedBytes_ = 0;
  std::unordered_map<SDL_Texture*, Pixels> pixels_;  // for the software target
  std::vector<int> columns_;
  std::map<PictureKey, PictureEntry> textures_;
  std::list<PictureKey> textureAge_;  // most recently drawn first
  std::set<std::string> unreadable_;  // files that failed: warned once, never tried again
  std::unordered_map<TextKey, TextEntry, TextKeyHash> text_;
  std::list<TextKey> textAge_;  // most recently drawn first
  std::unordered_map<TextKey, int, TextKeyHash> widths_;
  struct Shape {
    SDL_Texture* texture = nullptr;  // drawn by the renderer
    std::vector<SDL_Rect> runs;      // or, for the software target, the rectangles it covers
  };
  std::unordered_map<std::string, Shape> shapes_;  // by the triangles' whole-pixel offsets
  int64_t shapeBytes_ = 0;
  std::string shapeKey_;
  std::unordered_map<std::string, std::vector<PlacedText>> layouts_;
  std::vector<SDL_Vertex> pending_;
  SDL_Texture* pendingTexture_ = nullptr;
  SDL_BlendMode drawMode_ = SDL_BLENDMODE_BLEND;
  bool queued_ = false;  // drawing handed to the renderer since it last flushed
  // What the software target shows: the commands drawn last, from the first one drawn, with their
  // pixels; and the frame they were drawn in.
  bool changesOnly_ = true;
  std::vector<Drawn> last_;
  std::vector<Drawn> spare_;  // the frame before, whose room the next frame's commands take
  float lastScale_ = 0;
  Rgba lastClear_;
  SDL_Rect region_{0, 0, -1, -1};  // the part being painted again (w < 0: all)
  bool measuring_ = false;
  Touch measured_;
  Stats stats_;
};

}  // namespace engine::render::sdl
