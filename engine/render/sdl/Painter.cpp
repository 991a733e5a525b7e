#include "engine/render/sdl/Painter.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/image/Texture.h"
#include "engine/io/Paths.h"
#include "engine/render/TextLayout.h"

namespace engine::render::sdl {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr int kCornerSegments = 6;

SDL_Color Sdl(Rgba c) {
  return {c.r, c.g, c.b, c.a};
}

// The corners' directions, worked out once.
struct CornerTurns {
  float cos[4][kCornerSegments + 1];
  float sin[4][kCornerSegments + 1];
};

const CornerTurns& Turns() {
  static const CornerTurns turns = [] {
    CornerTurns t;
    for (int k = 0; k < 4; ++k) {
      float start = -kPi / 2 + k * kPi / 2;
      for (int i = 0; i <= kCornerSegments; ++i) {
        float a = start + (kPi / 2) * i / kCornerSegments;
        t.cos[k][i] = std::cos(a);
        t.sin[k][i] = std::sin(a);
      }
    }
    return t;
  }();
  return turns;
}

// The outline of a rectangle with rounded corners, clockwise; always 4 * (kCornerSegments + 1) points,
// so two outlines pair up point by point for a ring.
std::vector<Vec2> RoundedRect(const ui::Rect& r, float radius) {
  radius = std::clamp(radius, 0.f, std::min(r.width, r.height) / 2);
  std::vector<Vec2> pts;
  pts.reserve(4 * (kCornerSegments + 1));
  const Vec2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                           {r.x + r.width - radius, r.y + r.height - radius},
                           {r.x + radius, r.y + r.height - radius},
                           {r.x + radius, r.y + radius}};
  const CornerTurns& turns = Turns();
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= kCornerSegments; ++i)
      pts.push_back({centres[k].x + radius * turns.cos[k][i], centres[k].y + radius * turns.sin[k][i]});
  return pts;
}

// The rectangles' common part, when it holds a pixel.
bool Meet(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return false;
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

std::vector<Vec2> EllipsePoints(const ui::Rect& r, int segments) {
  std::vector<Vec2> pts;
  pts.reserve(segments);
  float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  for (int i = 0; i < segments; ++i) {
    float a = 2 * kPi * i / segments;
    pts.push_back({cx + r.width / 2 * std::cos(a), cy + r.height / 2 * std::sin(a)});
  }
  return pts;
}

ui::Rect Inset(const ui::Rect& r, float by) {
  return {r.x + by, r.y + by, std::max(0.f, r.width - 2 * by), std::max(0.f, r.height - 2 * by)};
}

SDL_Vertex Vertex(const Affine& m, float scale, Vec2 p, Rgba c, Vec2 uv = {}) {
  Vec2 q = m.Apply(p);
  return {{q.x * scale, q.y * scale}, Sdl(c), {uv.x, uv.y}};
}

// How many screen pixels one local unit spans (for sizing text and lines).
float UnitPixels(const Affine& m, float scale) {
  return std::sqrt(std::fabs(m.Determinant())) * scale;
}

// Neither turned nor mirrored: a rectangle stays an upright rectangle.
bool Upright(const Affine& m) {
  return m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
}

SDL_FRect PixelRect(const Affine& m, const ui::Rect& r, float scale) {
  Vec2 p = m.Apply({r.x, r.y});
  return {p.x * scale, p.y * scale, r.width * m.a * scale, r.height * m.d * scale};
}

}  // namespace

size_t Painter::TextKeyHash::operator()(const TextKey& k) const {
  return std::hash<std::string>()(k.text) ^
         (static_cast<size_t>(k.pixelSize) * 131u + static_cast<size_t>(k.style));
}

Painter::Painter(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer),
      target_(target && target->format->format == SDL_PIXELFORMAT_ARGB8888 ? target : nullptr) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Painter::~Painter() {
  for (auto& [k, e] : textures_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  pixels_.clear();
  for (auto& [k, e] : text_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  for (auto& [k, shape] : shapes_)
    if (shape.texture) SDL_DestroyTexture(shape.texture);
}

void Painter::SetClip(const ui::Rect& clip, float scale) {
  SDL_Rect r{static_cast<int>(std::floor(clip.x * scale)), static_cast<int>(std::floor(clip.y * scale)), 0,
             0};
  r.w = static_cast<int>(std::ceil((clip.x + clip.width) * scale)) - r.x;
  r.h = static_cast<int>(std::ceil((clip.y + clip.height) * scale)) - r.y;
  // Painting a region again: nothing outside it.
  if (region_.w >= 0 && !Meet(SDL_Rect(r), region_, r)) r.w = r.h = 0;
  if (r.x == clip_.x && r.y == clip_.y && r.w == clip_.w && r.h == clip_.h) return;
  Flush();
  clip_ = r;
  if (!measuring_) SDL_RenderSetClipRect(renderer_, &r);
}

void Painter::Touched(int x0, int y0, int x1, int y1, bool whole) {
  SDL_Rect r{x0, y0, x1 - x0, y1 - y0}, area{0, 0, target_->w, target_->h};
  if (!Meet(SDL_Rect(r), area, r)) return;
  if (clip_.w >= 0 && !Meet(SDL_Rect(r), clip_, r)) return;
  SDL_Rect& box = measured_.box;
  if (box.w <= 0)
    box = r;
  else
    SDL_UnionRect(&box, &r, &box);
  measured_.whole = measured_.whole || whole;
}

namespace {

// The pixels triangles may cover: their vertices' box, a pixel wider all round.
void VertexBox(const std::vector<SDL_Vertex>& v, int& x0, int& y0, int& x1, int& y1) {
  float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
  for (const SDL_Vertex& p : v) {
    minX = std::min(minX, p.position.x), maxX = std::max(maxX, p.position.x);
    minY = std::min(minY, p.position.y), maxY = std::max(maxY, p.position.y);
  }
  auto down = [](float f) { return static_cast<int>(std::clamp(std::floor(f), -1e6f, 1e6f)) - 1; };
  auto up = [](float f) { return static_cast<int>(std::clamp(std::ceil(f), -1e6f, 1e6f)) + 1; };
  x0 = down(minX), y0 = down(minY), x1 = up(maxX), y1 = up(maxY);
}

}  // namespace

void Painter::DrawColor(Rgba c) {
  // An opaque fill is a plain fill: the software renderer's blended fill is far slower and gives
  // the same pixels.
  SDL_BlendMode mode = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (mode != drawMode_) SDL_SetRenderDrawBlendMode(renderer_, mode);
  drawMode_ = mode;
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
}

void Painter::Triangles(const std::vector<SDL_Vertex>& v, SDL_Texture* texture) {
  Flush();
  if (measuring_) {
    int x0, y0, x1, y1;
    if (v.size() >= 3) VertexBox(v, x0, y0, x1, y1), Touched(x0, y0, x1, y1, true);
    return;
  }
  if (drawMode_ != SDL_BLENDMODE_BLEND) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  drawMode_ = SDL_BLENDMODE_BLEND;
  if (v.size() >= 3) SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
  queued_ = true;
}

void Painter::Queue(const std::vector<SDL_Vertex>& v, SDL_Texture* texture) {
  if (texture != pendingTexture_) Flush();
  pendingTexture_ = texture;
  pending_.insert(pending_.end(), v.begin(), v.end());
}

void Painter::Flush() {
  if (measuring_) {
    int x0, y0, x1, y1;
    if (pending_.size() >= 3) VertexBox(pending_, x0, y0, x1, y1), Touched(x0, y0, x1, y1, true);
    pending_.clear();
    pendingTexture_ = nullptr;
    return;
  }
  if (drawMode_ != SDL_BLENDMODE_BLEND) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  drawMode_ = SDL_BLENDMODE_BLEND;
  if (pending_.size() >= 3) {
    SDL_RenderGeometry(renderer_, pendingTexture_, pending_.data(), static_cast<int>(pending_.size()),
                       nullptr, 0);
    queued_ = true;
  }
  pending_.clear();
  pendingTexture_ = nullptr;
}

namespace {

// A vertex where the software renderer puts it: cut to whole pixels.
SDL_Point Cut(const SDL_Vertex& v) {
  return {static_cast<int>(v.position.x), static_cast<int>(v.position.y)};
}

// `s` (ARGB) over `d` at alpha `a`, as the renderer blends: each channel (s * a + d * (255 - a)) / 255,
// two channels at a time; the source's own alpha counts as 255.
inline uint32_t Over(uint32_t d, uint32_t s, uint32_t a) {
  const uint32_t na = 255 - a;
  uint32_t rb = (d & 0x00FF00FFu) * na + (s & 0x00FF00FFu) * a + 0x00800080u;
  uint32_t ag = ((d >> 8) & 0x00FF00FFu) * na + ((0xFFu << 16) | ((s >> 8) & 0xFFu)) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return ag | rb;
}

long long Cross(SDL_Point o, SDL_Point a, SDL_Point b) {
  return static_cast<long long>(a.x - o.x) * (b.y - o.y) - static_cast<long long>(a.y - o.y) * (b.x - o.x);
}

}  // namespace

void Painter::Covered(const std::vector<SDL_Point>& tris, Rgba color) {
  if (tris.size() < 3) return;
  int x0 = tris[0].x, y0 = tris[0].y, x1 = x0, y1 = y0;
  for (const SDL_Point& p : tris) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0 || w > kMaxShapeSide || h > kMaxShapeSide) return;
  // On the software target a shape outside the clip (a corner of a backdrop, when a small region is
  // painted again) costs nothing.
  SDL_Rect seen{0, 0, 0, 0};
  if (target_) {
    SDL_Rect area{0, 0, target_->w, target_->h};
    if ((clip_.w >= 0 && !Meet(SDL_Rect(area), clip_, area)) || !Meet(area, {x0, y0, w, h}, seen)) return;
    if (measuring_) return Touched(seen.x, seen.y, seen.x + seen.w, seen.y + seen.h, false);
  }
  // The same shape in the same place within its pixels is the same texture wherever it stands.
  // Written into a kept buffer: most shapes are found, and a lookup then allocates nothing.
  std::string& key = shapeKey_;
  key.assign(tris.size() * 2 * sizeof(int16_t) + sizeof color, '\0');
  std::memcpy(key.data() + tris.size() * 2 * sizeof(int16_t), &color, sizeof color);
  for (size_t i = 0; i < tris.size(); ++i) {
    const int16_t d[2] = {static_cast<int16_t>(tris[i].x - x0), static_cast<int16_t>(tris[i].y - y0)};
    std::memcpy(key.data() + i * sizeof d, d, sizeof d);
  }
  auto it = shapes_.find(key);
  if (it == shapes_.end()) {
    if (shapes_.size() >= kShapeCacheSize || shapeBytes_ > kShapeBudget) {
      // Shapes of many sizes and places (a tween, say) start the cache afresh rather than grow it.
      for (auto& [k, shape] : shapes_)
        if (shape.texture) SDL_DestroyTexture(shape.texture);
      shapes_.clear();
      shapeBytes_ = 0;
    }
    // Each triangle as the software renderer fills it: a pixel is in when its centre is, and a
    // centre on an edge belongs to the triangle whose top or left edge it is.
    // In its colour: the renderer blits it as it stands, with no tint to apply.
    const uint32_t argb =
        (uint32_t{color.a} << 24) | (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, argb & 0x00FFFFFFu);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      SDL_Point v[3];
      for (int k = 0; k < 3; ++k) v[k] = {2 * (tris[t + k].x - x0), 2 * (tris[t + k].y - y0)};
      const long long area = Cross(v[0], v[1], v[2]);
      if (area == 0) continue;
      const int sign = area > 0 ? 1 : -1;
      bool tieIn[3];
      for (int k = 0; k < 3; ++k) {
        const SDL_Point a = v[k], b = v[(k + 1) % 3];
        const int dx = b.x - a.x, dy = b.y - a.y;
        const int nx = sign > 0 ? dy : -dy, ny = sign > 0 ? -dx : dx;  // pointing out
        tieIn[k] = dy == 0 ? ny < 0 : nx < 0;
      }
      const int bx0 = std::min({v[0].x, v[1].x, v[2].x}) / 2, bx1 = std::max({v[0].x, v[1].x, v[2].x}) / 2;
      const int by0 = std::min({v[0].y, v[1].y, v[2].y}) / 2, by1 = std::max({v[0].y, v[1].y, v[2].y}) / 2;
      for (int y = by0; y < by1; ++y)
        for (int x = bx0; x < bx1; ++x) {
          const SDL_Point c{2 * x + 1, 2 * y + 1};
          bool in = true;
          for (int k = 0; k < 3 && in; ++k) {
            const long long e = sign * Cross(v[k], v[(k + 1) % 3], c);
            in = e > 0 || (e == 0 && tieIn[k]);
          }
          if (in) pixels[static_cast<size_t>(y) * w + x] = argb;
        }
    }
    Shape shape;
    shapeBytes_ += static_cast<int64_t>(w) * h * 4;
    if (target_) {
      // The software target fills it itself, run by run: no texture, nothing queued with the
      // renderer. Runs of the same columns on rows one under another are one rectangle.
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w;) {
          if (pixels[static_cast<size_t>(y) * w + x] != argb) {
            ++x;
            continue;
          }
          int end = x;
          while (end < w && pixels[static_cast<size_t>(y) * w + end] == argb) ++end;
          auto same = std::find_if(shape.runs.begin(), shape.runs.end(), [&](const SDL_Rect& r) {
            return r.x == x && r.w == end - x && r.y + r.h == y;
          });
          if (same != shape.runs.end())
            ++same->h;
          else
            shape.runs.push_back({x, y, end - x, 1});
          x = end;
        }
      }
    } else {
      shape.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
      if (shape.texture) {
        SDL_UpdateTexture(shape.texture, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(shape.texture, SDL_BLENDMODE_BLEND);
      }
    }
    it = shapes_.emplace(key, std::move(shape)).first;
  }
  if (target_) {
    for (const SDL_Rect& r : it->second.runs) {
      const SDL_Rect at{x0 + r.x, y0 + r.y, r.w, r.h};
      SDL_Rect part;
      if (Meet(at, seen, part)) FillPixels(at, color);
    }
    return;
  }
  if (!it->second.texture) return;
  const SDL_Rect at{x0, y0, w, h};
  SDL_RenderCopy(renderer_, it->second.texture, nullptr, &at);
}

void Painter::Rects(std::vector<SDL_Rect> rects, Rgba color) {
  rects.erase(
      std::remove_if(rects.begin(), rects.end(), [](const SDL_Rect& q) { return q.w <= 0 || q.h <= 0; }),
      rects.end());
  if (rects.empty()) return;
  if (target_) {
    for (const SDL_Rect& r : rects) FillPixels(r, color);
    return;
  }
  DrawColor(color);
  SDL_RenderFillRects(renderer_, rects.data(), static_cast<int>(rects.size()));
}

void Painter::FillPixels(const SDL_Rect& r, Rgba c) {
  // Straight into the target's memory: the renderer's own fill is slow on rows whose width is not a
  // multiple of 16 pixels. What the renderer has queued is drawn first, so the order holds.
  Settle();
  SDL_Rect area{0, 0, target_->w, target_->h}, part;
  if (clip_.w >= 0 && !Meet(SDL_Rect(area), clip_, area)) return;
  if (!Meet(area, r, part)) return;
  if (measuring_) return Touched(part.x, part.y, part.x + part.w, part.y + part.h, false);
  const uint32_t argb = (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
  // Plain locals: the rows' stores cannot then be taken to change the loop's bounds.
  const int x0 = part.x, y0 = part.y, w = part.w, h = part.h, pitch = target_->pitch;
  uint8_t* const pixels = static_cast<uint8_t*>(target_->pixels);
  if (c.a == 255) {
    if (x0 == 0 && w == target_->w && pitch == w * 4) {
      // Whole rows lie end to end: one run of them all.
      uint32_t* start = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y0) * pitch);
      std::fill_n(start, static_cast<size_t>(w) * h, argb);
      return;
    }
    for (int y = y0; y < y0 + h; ++y)
      std::fill_n(reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch) + x0, w, argb);
    return;
  }
  // Over(), its source side worked out once for the whole rectangle.
  const uint32_t a = c.a, na = 255 - a;
  const uint32_t srb = (argb & 0x00FF00FFu) * a + 0x00800080u;
  const uint32_t sag = ((0xFFu << 16) | ((argb >> 8) & 0xFFu)) * a + 0x00800080u;
  for (int y = y0; y < y0 + h; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch) + x0;
    for (int x = 0; x < w; ++x) {
      const uint32_t d = row[x];
      uint32_t rb = (d & 0x00FF00FFu) * na + srb;
      uint32_t ag = ((d >> 8) & 0x00FF00FFu) * na + sag;
      rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
      ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
      row[x] = ag | rb;
    }
  }
}

void Painter::UprightRoundedFill(const DrawCommand& c, float scale, float radius, Rgba color) {
  // The pixels the triangle fan of the rounded outline covered, cut to three rectangles and four
  // cached corners.
  const std::vector<Vec2> outline = RoundedRect(c.rect, radius);
  radius = std::clamp(radius, 0.f, std::min(c.rect.width, c.rect.height) / 2);
  const Vec2 centres[4] = {{c.rect.x + c.rect.width - radius, c.rect.y + radius},
                           {c.rect.x + c.rect.width - radius, c.rect.y + c.rect.height - radius},
                           {c.rect.x + radius, c.rect.y + c.rect.height - radius},
                           {c.rect.x + radius, c.rect.y + radius}};
  std::vector<SDL_Point> p(outline.size());
  for (size_t i = 0; i < outline.size(); ++i) p[i] = Cut(Vertex(c.transform, scale, outline[i], color));
  SDL_Point k[4];
  for (int i = 0; i < 4; ++i) k[i] = Cut(Vertex(c.transform, scale, centres[i], color));
  constexpr int n = kCornerSegments + 1;
  // Between the corners' centres, and out to the straight sides: cut to whole pixels a side's ends
  // may stand a pixel apart, which the corners' triangles then cover.
  const int top = std::min(p[0].y, p[4 * n - 1].y), bottom = std::max(p[2 * n - 1].y, p[2 * n].y);
  const int left = std::min(p[3 * n - 1].x, p[3 * n].x), right = std::max(p[n - 1].x, p[n].x);
  Rects({{k[3].x, top, k[0].x - k[3].x, bottom - top},
         {left, k[3].y, k[3].x - left, k[2].y - k[3].y},
         {k[0].x, k[0].y, right - k[0].x, k[1].y - k[0].y}},
        color);
  std::vector<SDL_Point> tris;
  tris.reserve(3 * n);
  for (int corner = 0; corner < 4; ++corner) {
    tris.clear();
    for (int i = 0; i + 1 < n; ++i)
      tris.insert(tris.end(), {k[corner], p[corner * n + i], p[corner * n + i + 1]});
    Covered(tris, color);
  }
}

void Painter::UprightRoundedRing(const DrawCommand& c, float scale, float radius, float lw, Rgba color) {
  // The pixels the ring of quads covered: the corners' quads as cached textures, the straight sides
  // as rectangles (across as the renderer turns an upright quad into a rectangle, start and size
  // each cut; down as its triangles cover them).
  const std::vector<Vec2> outer = RoundedRect(c.rect, radius);
  const std::vector<Vec2> inner = RoundedRect(Inset(c.rect, lw), std::max(0.f, radius - lw));
  std::vector<SDL_Vertex> o(outer.size()), in(inner.size());
  std::vector<SDL_Point> po(outer.size()), pi(inner.size());
  for (size_t i = 0; i < outer.size(); ++i) {
    o[i] = Vertex(c.transform, scale, outer[i], color);
    in[i] = Vertex(c.transform, scale, inner[i], color);
    po[i] = Cut(o[i]);
    pi[i] = Cut(in[i]);
  }
  constexpr int n = kCornerSegments + 1;
  std::vector<SDL_Rect> rects;
  for (int side = 0; side < 4; ++side) {
    const size_t i = side * n + n - 1, j = ((side + 1) * n) % outer.size();
    const SDL_FPoint a = o[i].position, b = o[j].position, d = in[j].position, e = in[i].position;
    if ((side == 1 || side == 3) && a.y == b.y && d.y == e.y && a.x == e.x && b.x == d.x) {
      // Across and upright in floats: the renderer turns it into a rectangle, start and size cut.
      const float x = std::min(a.x, b.x), y = std::min(a.y, e.y);
      rects.push_back({static_cast<int>(x), static_cast<int>(y),
                       std::max(static_cast<int>(std::max(a.x, b.x) - x), 1),
                       std::max(static_cast<int>(std::max(a.y, e.y) - y), 1)});
      continue;
    }
    const SDL_Point pa = po[i], pb = po[j], pd = pi[j], pe = pi[i];
    const bool across = pa.y == pb.y && pd.y == pe.y && pa.x == pe.x && pb.x == pd.x;
    const bool down = pa.x == pb.x && pd.x == pe.x && pa.y == pe.y && pb.y == pd.y;
    if (across || down) {
      // Its two triangles cover a rectangle of whole pixels.
      const int x = std::min({pa.x, pb.x, pe.x}), y = std::min({pa.y, pb.y, pe.y});
      rects.push_back({x, y, std::max({pa.x, pb.x, pe.x}) - x, std::max({pa.y, pb.y, pe.y}) - y});
    } else {
      Covered({pa, pb, pd, pa, pd, pe}, color);
    }
  }
  Rects(rects, color);
  std::vector<SDL_Point> tris;
  tris.reserve(6 * n);
  for (int corner = 0; corner < 4; ++corner) {
    tris.clear();
    for (int s = 0; s + 1 < n; ++s) {
      const size_t i = corner * n + s, j = i + 1;
      tris.insert(tris.end(), {po[i], po[j], pi[j], po[i], pi[j], pi[i]});
    }
    Covered(tris, color);
  }
}

void Painter::Fill(const std::vector<Vec2>& contour, const Affine& m, float scale, Rgba color) {
  if (contour.size() < 3) return;
  Vec2 centre{};
  for (Vec2 p : contour) centre = {centre.x + p.x, centre.y + p.y};
  centre = {centre.x / contour.size(), centre.y / contour.size()};
  std::vector<SDL_Vertex> v;
  v.reserve(contour.size() * 3);
  for (size_t i = 0; i < contour.size(); ++i) {
    v.push_back(Vertex(m, scale, centre, color));
    v.push_back(Vertex(m, scale, contour[i], color));
    v.push_back(Vertex(m, scale, contour[(i + 1) % contour.size()], color));
  }
  Triangles(v);
}

void Painter::Ring(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, const Affine& m,
                   float scale, Rgba color) {
  std::vector<SDL_Vertex> v;
  v.reserve(outer.size() * 6);
  for (size_t i = 0; i < outer.size(); ++i) {
    size_t j = (i + 1) % outer.size();
    SDL_Vertex o0 = Vertex(m, scale, outer[i], color), o1 = Vertex(m, scale, outer[j], color);
    SDL_Vertex i0 = Vertex(m, scale, inner[i], color), i1 = Vertex(m, scale, inner[j], color);
    v.insert(v.end(), {o0, o1, i1, o0, i1, i0});
  }
  Triangles(v);
}

void Painter::Box(const DrawCommand& c, float scale, bool stroke, Rgba color, float radius, float lineWidth) {
  // An outline at least one screen pixel wide, inside the rectangle.
  float lw = std::max(lineWidth, 1.0f / std::max(UnitPixels(c.transform, scale), 1e-3f));
  if (Upright(c.transform)) {
    Flush();
    if (!stroke && radius <= 0) {
      // The common backdrop: one rectangle fill, much cheaper than triangles in the software renderer.
      SDL_FRect r = PixelRect(c.transform, c.rect, scale);
      if (target_) {
        // As the renderer cuts a float rectangle: start and size each to whole pixels.
        FillPixels({static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
                    std::max(static_cast<int>(r.h), 1)},
                   color);
        return;
      }
      DrawColor(color);
      SDL_RenderFillRectF(renderer_, &r);
      return;
    }
    if (stroke)
      UprightRoundedRing(c, scale, radius, lw, color);
    else
      UprightRoundedFill(c, scale, radius, color);
    return;
  }
  if (!stroke) return Fill(RoundedRect(c.rect, radius), c.transform, scale, color);
  Ring(RoundedRect(c.rect, radius), RoundedRect(Inset(c.rect, lw), std::max(0.f, radius - lw)), c.transform,
       scale, color);
}

void Painter::Ellipse(const DrawCommand& c, float scale, bool stroke) {
  Rgba color = c.grayed ? Desaturate(c.color) : c.color;
  int segments = std::clamp(
      static_cast<int>(std::max(c.rect.width, c.rect.height) * UnitPixels(c.transform, scale) / 4), 16, 96);
  float lw = std::max(c.lineWidth, 1.0f / std::max(UnitPixels(c.transform, scale), 1e-3f));
  const std::vector<Vec2> outer = EllipsePoints(c.rect, segments);
  const std::vector<Vec2> inner = stroke ? EllipsePoints(Inset(c.rect, lw), segments) : std::vector<Vec2>{};
  const Rect box = c.transform.MapRect(c.rect);
  if (box.width * scale <= kMaxShapeSide && box.height * scale <= kMaxShapeSide) {
    // The pixels its triangles covered, as one cached texture.
    Flush();
    std::vector<SDL_Point> tris;
    for (size_t i = 0; i < outer.size(); ++i) {
      const size_t j = (i + 1) % outer.size();
      SDL_Point a = Cut(Vertex(c.transform, scale, outer[i], color)),
                b = Cut(Vertex(c.transform, scale, outer[j], color));
      if (!stroke) {
        if (i > 0 && j > 0) tris.insert(tris.end(), {Cut(Vertex(c.transform, scale, outer[0], color)), a, b});
        continue;
      }
      SDL_Point d = Cut(Vertex(c.transform, scale, inner[j], color)),
                e = Cut(Vertex(c.transform, scale, inner[i], color));
      tris.insert(tris.end(), {a, b, d, a, d, e});
    }
    Covered(tris, color);
    return;
  }
  if (!stroke) return Fill(outer, c.transform, scale, color);
  Ring(outer, inner, c.transform, scale, color);
}

void Painter::Line(const DrawCommand& c, float scale) {
  Rgba color = c.grayed ? Desaturate(c.color) : c.color;
  Vec2 a{c.rect.x, c.rect.y}, b{c.rect.x + c.rect.width, c.rect.y + c.rect.height};
  float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return;
  float hw = std::max(c.lineWidth, 1.0f / std::max(UnitPixels(c.transform, scale), 1e-3f)) / 2;
  if (Upright(c.transform) && (dx == 0 || dy == 0)) {
    // Across or down: the rectangle its two triangles covered.
    Flush();
    ui::Rect box{std::min(a.x, b.x) - (dy == 0 ? 0 : hw), std::min(a.y, b.y) - (dx == 0 ? 0 : hw),
                 dy == 0 ? std::fabs(dx) : 2 * hw, dx == 0 ? std::fabs(dy) : 2 * hw};
    const SDL_Point p0 = Cut(Vertex(c.transform, scale, {box.x, box.y}, color));
    const SDL_Point p1 = Cut(Vertex(c.transform, scale, {box.x + box.width, box.y + box.height}, color));
    Rects({{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y}}, color);
    return;
  }
  Vec2 n{-dy / len * hw, dx / len * hw};
  std::vector<Vec2> quad{
      {a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y}, {a.x - n.x, a.y - n.y}};
  Fill(quad, c.transform, scale, color);
}

namespace {

bool IsSvg(const std::string& file) {
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".svg";
}

// A side in pixels as SVG pictures are rasterised: whole steps, so a picture that grows a little
// keeps its texture.
int SvgSide(float pixels) {
  int steps = static_cast<int>(std::ceil(std::max(pixels, 1.0f) / Painter::kSvgStep));
  return std::min(steps * Painter::kSvgStep, Painter::kMaxSvgSide);
}

// Straight RGBA rows turned to the grey of the same brightness, when asked.
void GrayRows(std::vector<uint8_t>& rows, bool grayed) {
  if (!grayed) return;
  for (size_t i = 0; i + 3 < rows.size(); i += 4) {
    uint8_t y = static_cast<uint8_t>((299 * rows[i] + 587 * rows[i + 1] + 114 * rows[i + 2]) / 1000);
    rows[i] = rows[i + 1] = rows[i + 2] = y;
  }
}

}  // namespace

SDL_Texture* Painter::MakeTexture(const PictureKey& key) {
  std::vector<uint8_t> rows;
  int w = 0, h = 0;
  std::string error;
  if (IsSvg(key.file)) {
    auto bytes = io::ReadFileBytes(key.file);
    SDL_Surface* raster = nullptr;
    if (bytes) {
      SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
      raster = rw ? IMG_LoadSizedSVG_RW(rw, key.width, key.height) : nullptr;
      if (rw) SDL_RWclose(rw);
      if (!raster) error = IMG_GetError();
    }
    SDL_Surface* rgba = raster ? SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (raster) SDL_FreeSurface(raster);
    if (rgba) {
      w = rgba->w, h = rgba->h;
      rows.resize(static_cast<size_t>(w) * h * 4);
      for (int y = 0; y < h; ++y)
        std::memcpy(rows.data() + static_cast<size_t>(y) * w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(w) * 4);
      SDL_FreeSurface(rgba);
      bool blank = true;
      for (size_t i = 3; i < rows.size() && blank; i += 4) blank = rows[i] == 0;
      if (blank) {
        rows.clear();
        error = "it draws nothing";
      }
    }
  } else {
    auto bytes = io::ReadFileBytes(key.file);
    auto picture = bytes ? image::Decode(*bytes, image::PixelFormat::RGBA32, &error) : std::nullopt;
    if (picture) {
      w = picture->width(), h = picture->height();
      rows.resize(static_cast<size_t>(w) * h * 4);
      const auto& data = picture->data();
      // The engine keeps rows from the bottom; SDL wants the top row first.
      for (int y = 0; y < h; ++y)
        std::memcpy(rows.data() + static_cast<size_t>(y) * w * 4,
                    data.data() + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4);
    }
  }
  if (rows.empty()) {
    // Logged once: the file is not tried again, and its pictures draw as their placeholders.
    unreadable_.insert(key.file);
    Log::Warning("picture \"", key.file, "\" cannot be read", error.empty() ? "" : " (" + error + ")");
    return nullptr;
  }
  GrayRows(rows, key.grayed);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, rows.data(), w * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  ++stats_.texturesLoaded;
  if (target_) {
    // The software target draws upright pictures itself, from this copy in its own layout.
    Pixels& copy = pixels_[texture];
    copy.w = w, copy.h = h;
    copy.argb.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < copy.argb.size(); ++i)
      copy.argb[i] = (uint32_t{rows[i * 4 + 3]} << 24) | (uint32_t{rows[i * 4]} << 16) |
                     (uint32_t{rows[i * 4 + 1]} << 8) | rows[i * 4 + 2];
  }
  return texture;
}

SDL_Texture* Painter::TextureFor(const std::string& file, float pixelWidth, float pixelHeight, bool grayed) {
  if (unreadable_.count(file)) return nullptr;
  PictureKey key{file, 0, 0, grayed};
  if (IsSvg(file) && pixelWidth > 0 && pixelHeight > 0) {
    key.width = SvgSide(pixelWidth);
    key.height = SvgSide(pixelHeight);
  }
  if (auto it = textures_.find(key); it != textures_.end()) {
    textureAge_.splice(textureAge_.begin(), textureAge_, it->second.age);
    return it->second.texture;
  }
  SDL_Texture* texture = MakeTexture(key);
  if (!texture) return nullptr;
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  PictureEntry entry{texture, static_cast<int64_t>(w) * h * 4 * (target_ ? 2 : 1), {}};
  stats_.textureBytes += entry.bytes;
  // The least recently drawn go first; the one just made always stays.
  while (stats_.textureBytes > kTextureBudget && !textureAge_.empty()) {
    auto old = textures_.find(textureAge_.back());
    stats_.textureBytes -= old->second.bytes;
    pixels_.erase(old->second.texture);
    sized_.clear();  // a new texture may take the dropped one's address
    sizedBytes_ = 0;
    SDL_DestroyTexture(old->second.texture);
    textures_.erase(old);
    textureAge_.pop_back();
    ++stats_.texturesDropped;
  }
  textureAge_.push_front(key);
  entry.age = textureAge_.begin();
  textures_.emplace(std::move(key), entry);
  return texture;
}

void Painter::BlitPixels(SDL_Texture* id, const Pixels& from, const ui::Rect& part, const SDL_FRect& to,
                         Rgba tint) {
  // Nearest texel, blended over the target as the renderer blends: the software renderer's own
  // scaled, blended copy is many times slower.
  Settle();
  const int x0 = static_cast<int>(std::floor(to.x)), y0 = static_cast<int>(std::floor(to.y));
  const int x1 = static_cast<int>(std::floor(to.x + to.w)), y1 = static_cast<int>(std::floor(to.y + to.h));
  if (x1 <= x0 || y1 <= y0 || from.w <= 0 || from.h <= 0 || x1 - x0 > 4096 || y1 - y0 > 4096) return;
  SDL_Rect area{0, 0, target_->w, target_->h};
  if (clip_.w >= 0 && !Meet(SDL_Rect(area), clip_, area)) return;
  const int cx0 = std::max(x0, area.x), cx1 = std::min(x1, area.x + area.w);
  const int cy0 = std::max(y0, area.y), cy1 = std::min(y1, area.y + area.h);
  if (cx1 <= cx0 || cy1 <= cy0) return;
  if (measuring_) return Touched(cx0, cy0, cx1, cy1, false);
  const int w = x1 - x0, h = y1 - y0;
  // The picture at the size shown and tinted, kept with its runs: what is opaque is copied, what is
  // clear skipped, and only the edges between are blended.
  std::string key(sizeof id + sizeof part + 2 * sizeof(int) + sizeof tint, '\0');
  char* k = key.data();
  std::memcpy(k, &id, sizeof id), k += sizeof id;
  std::memcpy(k, &part, sizeof part), k += sizeof part;
  std::memcpy(k, &w, sizeof w), k += sizeof w;
  std::memcpy(k, &h, sizeof h), k += sizeof h;
  std::memcpy(k, &tint, sizeof tint);
  auto found = sized_.find(key);
  if (found == sized_.end()) {
    if (sized_.size() >= kShapeCacheSize || sizedBytes_ > kShapeBudget) {
      sized_.clear();
      sizedBytes_ = 0;
    }
    Sized made;
    made.argb.resize(static_cast<size_t>(w) * h);
    const double u0 = part.x * from.w, v0 = part.y * from.h;
    const double du = part.width * from.w / w, dv = part.height * from.h / h;
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    auto times = [](uint32_t x, uint32_t t) { return ((x * t + 128) * 257) >> 16; };  // x * t / 255
    columns_.resize(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
      columns_[x] = std::clamp(static_cast<int>(u0 + (x + 0.5) * du), 0, from.w - 1);
    for (int y = 0; y < h; ++y) {
      const int ty = std::clamp(static_cast<int>(v0 + (y + 0.5) * dv), 0, from.h - 1);
      const uint32_t* src = from.argb.data() + static_cast<size_t>(ty) * from.w;
      uint32_t* out = made.argb.data() + static_cast<size_t>(y) * w;
      int runStart = -1, runKind = 0;  // 1 opaque, 2 blended
      for (int x = 0; x <= w; ++x) {
        int kind = 0;
        if (x < w) {
          uint32_t t = src[columns_[x]];
          if (!plain)
            t = (times(t >> 24, tint.a) << 24) | (times((t >> 16) & 0xFF, tint.r) << 16) |
                (times((t >> 8) & 0xFF, tint.g) << 8) | times(t & 0xFF, tint.b);
          out[x] = t;
          const uint32_t a = t >> 24;
          kind = a == 0 ? 0 : (a == 255 ? 1 : 2);
        }
        if (kind != runKind) {
          if (runKind) made.runs.push_back({y, runStart, x, runKind == 2});
          runStart = x;
          runKind = kind;
        }
      }
    }
    sizedBytes_ += static_cast<int64_t>(made.argb.size()) * 4;
    found = sized_.emplace(std::move(key), std::move(made)).first;
  }
  const Sized& sized = found->second;
  uint8_t* const pixels = static_cast<uint8_t*>(target_->pixels);
  const int pitch = target_->pitch;
  for (const Run& run : sized.runs) {
    const int y = y0 + run.y;
    if (y < cy0 || y >= cy1) continue;
    const int a0 = std::max(x0 + run.x0, cx0), a1 = std::min(x0 + run.x1, cx1);
    if (a1 <= a0) continue;
    const uint32_t* src = sized.argb.data() + static_cast<size_t>(run.y) * w + (a0 - x0);
    uint32_t* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch) + a0;
    if (!run.blend) {
      std::memcpy(row, src, static_cast<size_t>(a1 - a0) * 4);
      continue;
    }
    for (int x = 0; x < a1 - a0; ++x) row[x] = Over(row[x], src[x], src[x] >> 24);
  }
}

void Painter::Picture(const DrawCommand& c, float scale) {
  // The size it covers on the screen, for pictures drawn at the size they are shown.
  const float unitX = std::hypot(c.transform.a, c.transform.b) * scale;
  const float unitY = std::hypot(c.transform.c, c.transform.d) * scale;
  const float partW = c.source.width > 0 ? c.source.width : 1,
              partH = c.source.height > 0 ? c.source.height : 1;
  SDL_Texture* texture = c.file.empty() ? nullptr
                                        : (c.nineSlice ? TextureFor(c.file, 0, 0, c.grayed)
                                                       : TextureFor(c.file, c.rect.width * unitX / partW,
                                                                    c.rect.height * unitY / partH, c.grayed));
  if (!texture) {
    // A file that would not load draws as the placeholder of its name, tinted.
    Rgba fill = c.file.empty() ? c.color : Multiply(PlaceholderColor(c.name), c.color);
    Rgba line = c.file.empty() && c.outline.a > 0 ? c.outline : PlaceholderOutline(fill);
    if (c.grayed) fill = Desaturate(fill), line = Desaturate(line);
    Box(c, scale, false, fill, c.radius, 0);
    Box(c, scale, true, line, c.radius, c.lineWidth > 0 ? c.lineWidth : 2);
    return;
  }
  const ui::Rect& r = c.rect;
  const ui::Rect& s = c.source;
  Rgba tint = c.grayed ? Desaturate(c.color) : c.color;
  if (target_ && !c.nineSlice && Upright(c.transform)) {
    if (auto it = pixels_.find(texture); it != pixels_.end()) {
      Flush();
      return BlitPixels(texture, it->second, s, PixelRect(c.transform, r, scale), tint);
    }
  }
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  if (c.nineSlice && tw > 0 && th > 0) {
    // Columns and rows: the corners keep the picture's own size (one pixel a unit), the rest stretches.
    float gx0 = c.grid.x, gx1 = c.grid.x + c.grid.width, gy0 = c.grid.y, gy1 = c.grid.y + c.grid.height;
    float u[4] = {0, gx0 / tw, gx1 / tw, 1}, v[4] = {0, gy0 / th, gy1 / th, 1};
    float x[4] = {r.x, r.x + gx0, r.x + r.width - (tw - gx1), r.x + r.width};
    float y[4] = {r.y, r.y + gy0, r.y + r.height - (th - gy1), r.y + r.height};
    if (x[2] < x[1]) x[1] = x[2] = r.x + r.width * (gx0 / tw);  // smaller than its corners
    if (y[2] < y[1]) y[1] = y[2] = r.y + r.height * (gy0 / th);
    std::vector<SDL_Vertex> quads;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        SDL_Vertex a = Vertex(c.transform, scale, {x[i], y[j]}, tint, {u[i], v[j]});
        SDL_Vertex b = Vertex(c.transform, scale, {x[i + 1], y[j]}, tint, {u[i + 1], v[j]});
        SDL_Vertex d = Vertex(c.transform, scale, {x[i + 1], y[j + 1]}, tint, {u[i + 1], v[j + 1]});
        SDL_Vertex e = Vertex(c.transform, scale, {x[i], y[j + 1]}, tint, {u[i], v[j + 1]});
        quads.insert(quads.end(), {a, b, d, a, d, e});
      }
    Queue(quads, texture);
    return;
  }
  SDL_Vertex v0 = Vertex(c.transform, scale, {r.x, r.y}, tint, {s.x, s.y});
  SDL_Vertex v1 = Vertex(c.transform, scale, {r.x + r.width, r.y}, tint, {s.x + s.width, s.y});
  SDL_Vertex v2 =
      Vertex(c.transform, scale, {r.x + r.width, r.y + r.height}, tint, {s.x + s.width, s.y + s.height});
  SDL_Vertex v3 = Vertex(c.transform, scale, {r.x, r.y + r.height}, tint, {s.x, s.y + s.height});
  Queue({v0, v1, v2, v0, v2, v3}, texture);
}

const Painter::TextEntry* Painter::GlyphRun(const std::string& text, int pixelSize, int style) {
  TextKey key{text, pixelSize, style};
  if (auto it = text_.find(key); it != text_.end()) {
    ++stats_.textHits;
    textAge_.splice(textAge_.begin(), textAge_, it->second.age);
    return &it->second;
  }
  ++stats_.textMisses;
  TTF_Font* font = fonts_.At(pixelSize, style & 1, style & 2);
  if (!font) return nullptr;
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  TextEntry entry;
  if (surface) {
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    entry.width = surface->w;
    entry.height = surface->h;
    SDL_FreeSurface(surface);
    if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  }
  while (text_.size() >= kTextCacheSize && !textAge_.empty()) {
    auto old = text_.find(textAge_.back());
    if (old != text_.end()) {
      if (old->second.texture) SDL_DestroyTexture(old->second.texture);
      text_.erase(old);
    }
    textAge_.pop_back();
  }
  textAge_.push_front(key);
  entry.age = textAge_.begin();
  return &text_.emplace(std::move(key), entry).first->second;
}

void Painter::Text(const DrawCommand& c, float scale) {
  Flush();
  if (!fonts_.available()) {
    // No font: the box shows where the text would stand.
    Rgba frame = WithAlpha(c.grayed ? Desaturate(c.color) : c.color, 0.6f);
    Box(c, scale, true, frame, 0, 1);
    return;
  }
  const float unit = std::max(UnitPixels(c.transform, scale), 1e-3f);
  auto pixelSize = [&](const TextRun& r) {
    return std::max(1, static_cast<int>(std::lround(r.size * unit)));
  };
  auto style = [](const TextRun& r) { return (r.bold ? 1 : 0) | (r.italic ? 2 : 0); };
  TextMetrics metrics;
  metrics.width = [&](const std::string& text, const TextRun& r) -> float {
    if (text.empty()) return 0;
    TextKey key{text, pixelSize(r), style(r)};
    auto it = widths_.find(key);
    if (it == widths_.end()) {
      int w = 0, h = 0;
      if (TTF_Font* f = fonts_.At(key.pixelSize, key.style & 1, key.style & 2))
        TTF_SizeUTF8(f, text.c_str(), &w, &h);
      if (widths_.size() > 8 * kTextCacheSize) widths_.clear();
      it = widths_.emplace(std::move(key), w).first;
    }
    return it->second / unit;
  };
  metrics.lineHeight = [&](const TextRun& r) -> float {
    TTF_Font* f = fonts_.At(pixelSize(r), style(r) & 1, style(r) & 2);
    return (f ? TTF_FontLineSkip(f) : pixelSize(r)) / unit;
  };
  // A label's layout depends only on its runs, box, alignment and pixel size: laid out once.
  std::string key;
  key.reserve(64);
  auto put = [&key](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
  const float box[5] = {c.rect.x, c.rect.y, c.rect.width, c.rect.height, unit};
  const int how[3] = {static_cast<int>(c.align), static_cast<int>(c.valign), c.wrap ? 1 : 0};
  put(box, sizeof box);
  put(how, sizeof how);
  for (const TextRun& r : c.runs) {
    const int look[3] = {r.size, style(r), r.underline ? 1 : 0};
    put(look, sizeof look);
    key += r.text;
    key += '\0';
  }
  auto found = layouts_.find(key);
  if (found == layouts_.end()) {
    if (layouts_.size() >= kTextCacheSize) layouts_.clear();
    found = layouts_.emplace(std::move(key), LayoutText(c.runs, c.rect, c.align, c.valign, c.wrap, metrics))
                .first;
  }
  const std::vector<PlacedText>& placed = found->second;
  for (const PlacedText& p : placed) {
    const TextRun& run = c.runs[p.run];
    const TextEntry* g = GlyphRun(p.text, pixelSize(run), style(run));
    if (!g || !g->texture) continue;
    Rgba color = c.grayed ? Desaturate(run.color) : run.color;
    float w = g->width / unit, h = g->height / unit;
    float y = p.y + (p.height - h) / 2;
    if (Upright(c.transform)) {
      SDL_FRect dst = PixelRect(c.transform, {p.x, y, w, h}, scale);
      if (measuring_) {
        Touched(static_cast<int>(std::floor(dst.x)) - 1, static_cast<int>(std::floor(dst.y)) - 1,
                static_cast<int>(std::ceil(dst.x + dst.w)) + 1,
                static_cast<int>(std::ceil(dst.y + dst.h)) + 1, true);
      } else {
        SDL_SetTextureColorMod(g->texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(g->texture, color.a);
        SDL_RenderCopyF(renderer_, g->texture, nullptr, &dst);
        queued_ = true;
      }
      if (run.underline) Underline(c, scale, p, y, h, run.size, color);
      continue;
    }
    SDL_Vertex v0 = Vertex(c.transform, scale, {p.x, y}, color, {0, 0});
    SDL_Vertex v1 = Vertex(c.transform, scale, {p.x + w, y}, color, {1, 0});
    SDL_Vertex v2 = Vertex(c.transform, scale, {p.x + w, y + h}, color, {1, 1});
    SDL_Vertex v3 = Vertex(c.transform, scale, {p.x, y + h}, color, {0, 1});
    // Vertex colours tint textures here; an upright copy above used the texture's own modulation.
    SDL_SetTextureColorMod(g->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(g->texture, 255);
    Triangles({v0, v1, v2, v0, v2, v3}, g->texture);
    if (run.underline) Underline(c, scale, p, y, h, run.size, color);
  }
}

void Painter::Underline(const DrawCommand& c, float scale, const PlacedText& p, float y, float h, int size,
                        Rgba color) {
  DrawCommand line = c;
  line.kind = DrawKind::Line;
  line.grayed = false;  // the colour is final already
  line.rect = {p.x, y + h * 0.9f, p.width, 0};
  line.color = color;
  line.lineWidth = std::max(1.0f, size / 14.0f);
  Line(line, scale);
}

void Painter::VignettePixels(const SDL_FRect& outer, const SDL_FRect& inner, Rgba edge) {
  // The four trapezoids of the frame meet on the lines from the outer corners to the inner ones;
  // across each the colour's alpha falls evenly from the outer edge to the inner one, as the
  // triangles' interpolated alpha does. So at a pixel's centre the alpha is the edge's times the
  // largest of its four distances into the frame, each as a share of its side's width.
  Settle();
  SDL_Rect area{0, 0, target_->w, target_->h};
  if (clip_.w >= 0 && !Meet(SDL_Rect(area), clip_, area)) return;
  const int x0 = std::max(area.x, static_cast<int>(std::floor(outer.x)));
  const int x1 = std::min(area.x + area.w, static_cast<int>(std::ceil(outer.x + outer.w)));
  const int y0 = std::max(area.y, static_cast<int>(std::floor(outer.y)));
  const int y1 = std::min(area.y + area.h, static_cast<int>(std::ceil(outer.y + outer.h)));
  if (x0 >= x1 || y0 >= y1) return;
  if (measuring_) return Touched(x0, y0, x1, y1, false);
  const float left = inner.x - outer.x, right = outer.x + outer.w - (inner.x + inner.w);
  const float top = inner.y - outer.y, bottom = outer.y + outer.h - (inner.y + inner.h);
  auto share = [](float into, float width) { return width > 0 ? into / width : -1.f; };
  auto inside = [](float v, float from, float to) { return v >= from && v < to; };
  // Per column, the larger of the distances from the left and right edges (-1 away from both).
  std::vector<float> column(static_cast<size_t>(x1 - x0));
  for (int x = x0; x < x1; ++x) {
    float cx = x + 0.5f;
    column[static_cast<size_t>(x - x0)] =
        inside(cx, outer.x, outer.x + outer.w)
            ? std::max(share(inner.x - cx, left), share(cx - (inner.x + inner.w), right))
            : -2.f;
  }
  // Between the side bands a row inside the inner rectangle's height has nothing to darken.
  int bandEnd = x0, bandStart = x1;
  while (bandEnd < x1 && column[static_cast<size_t>(bandEnd - x0)] > 0) ++bandEnd;
  while (bandStart > bandEnd && column[static_cast<size_t>(bandStart - 1 - x0)] > 0) --bandStart;
  const uint32_t rgb = (uint32_t{edge.r} << 16) | (uint32_t{edge.g} << 8) | edge.b;
  const int pitch = target_->pitch;
  uint8_t* const pixels = static_cast<uint8_t*>(target_->pixels);
  for (int y = y0; y < y1; ++y) {
    float cy = y + 0.5f;
    if (!inside(cy, outer.y, outer.y + outer.h)) continue;
    const float across = std::max(share(inner.y - cy, top), share(cy - (inner.y + inner.h), bottom));
    uint32_t* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * pitch);
    auto blend = [&](int from, int to) {
      for (int x = from; x < to; ++x) {
        const float into = column[static_cast<size_t>(x - x0)];
        if (into < -1.5f) continue;  // left or right of the frame
        const float d = std::min(std::max(across, into), 1.f);
        if (d <= 0) continue;
        const uint32_t a = static_cast<uint32_t>(edge.a * d + 0.5f);
        if (a == 0) continue;
        // Over(), as FillPixels blends.
        const uint32_t na = 255 - a, dst = row[x];
        uint32_t rb = (dst & 0x00FF00FFu) * na + (rgb & 0x00FF00FFu) * a + 0x00800080u;
        uint32_t ag =
            ((dst >> 8) & 0x00FF00FFu) * na + ((0xFFu << 16) | ((rgb >> 8) & 0xFFu)) * a + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
        row[x] = ag | rb;
      }
    };
    if (across > 0) {
      blend(x0, x1);
    } else {
      blend(x0, bandEnd);
      blend(bandStart, x1);
    }
  }
}

void Painter::Vignette(const DrawCommand& c, float scale) {
  // A darkened frame: dark at the edges, clear a fifth of the way in.
  const ui::Rect& r = c.rect;
  float in = std::min(r.width, r.height) * 0.2f;
  ui::Rect inner = Inset(r, in);
  Rgba edge = c.color, clear = WithAlpha(c.color, 0);
  if (target_ && Upright(c.transform)) {
    VignettePixels(PixelRect(c.transform, r, scale), PixelRect(c.transform, inner, scale), edge);
    return;
  }
  Vec2 o[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  Vec2 i[4] = {{inner.x, inner.y},
               {inner.x + inner.width, inner.y},
               {inner.x + inner.width, inner.y + inner.height},
               {inner.x, inner.y + inner.height}};
  std::vector<SDL_Vertex> v;
  for (int k = 0; k < 4; ++k) {
    int j = (k + 1) % 4;
    SDL_Vertex o0 = Vertex(c.transform, scale, o[k], edge), o1 = Vertex(c.transform, scale, o[j], edge);
    SDL_Vertex i0 = Vertex(c.transform, scale, i[k], clear), i1 = Vertex(c.transform, scale, i[j], clear);
    v.insert(v.end(), {o0, o1, i1, o0, i1, i0});
  }
  Triangles(v);
}

namespace {

// Everything about a command that shows in its pixels (not the object it came from).
bool SameLook(const DrawCommand& a, const DrawCommand& b) {
  auto same = [](const Rect& p, const Rect& q) {
    return p.x == q.x && p.y == q.y && p.width == q.width && p.height == q.height;
  };
  const Affine &s = a.transform, &t = b.transform;
  return a.kind == b.kind && s.a == t.a && s.b == t.b && s.c == t.c && s.d == t.d && s.tx == t.tx &&
         s.ty == t.ty && same(a.rect, b.rect) && same(a.clip, b.clip) && a.color == b.color &&
         a.lineWidth == b.lineWidth && a.radius == b.radius && a.grayed == b.grayed && a.name == b.name &&
         a.file == b.file && same(a.source, b.source) && a.nineSlice == b.nineSlice && same(a.grid, b.grid) &&
         a.pivot.x == b.pivot.x && a.pivot.y == b.pivot.y && a.outline == b.outline && a.runs == b.runs &&
         a.align == b.align && a.valign == b.valign && a.wrap == b.wrap && a.lineSpacing == b.lineSpacing;
}

// A hash of what SameLook compares (FNV-1a), so most unequal pairs differ at one compare.
uint64_t LookHash(const DrawCommand& c) {
  uint64_t h = 1469598103934665603ull;
  auto put = [&h](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
  };
  const float geometry[18] = {c.transform.a,  c.transform.b, c.transform.c, c.transform.d, c.transform.tx,
                              c.transform.ty, c.rect.x,      c.rect.y,      c.rect.width,  c.rect.height,
                              c.clip.x,       c.clip.y,      c.clip.width,  c.clip.height, c.lineWidth,
                              c.radius,       c.source.x,    c.source.y};
  put(geometry, sizeof geometry);
  const uint8_t look[6] = {static_cast<uint8_t>(c.kind),  c.color.r, c.color.g, c.color.b, c.color.a,
                           static_cast<uint8_t>(c.grayed)};
  put(look, sizeof look);
  put(c.name.data(), c.name.size());
  put(c.file.data(), c.file.size());
  for (const TextRun& r : c.runs) {
    put(r.text.data(), r.text.size());
    put(&r.color, sizeof r.color);
    put(&r.size, sizeof r.size);
  }
  return h;
}

bool Overlap(const SDL_Rect& a, const SDL_Rect& b, int gap = 0) {
  return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Regions near one another become one: fewer passes over the list, little more painted.
void MergeNear(std::vector<SDL_Rect>& regions) {
  constexpr int kGap = 8;
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < regions.size() && !merged; ++i)
      for (size_t j = i + 1; j < regions.size(); ++j)
        if (Overlap(regions[i], regions[j], kGap)) {
          SDL_UnionRect(&regions[i], &regions[j], &regions[i]);
          regions.erase(regions.begin() + static_cast<ptrdiff_t>(j));
          merged = true;
          break;
        }
  }
}

}  // namespace

Painter::Touch Painter::Measure(const DrawCommand& c, float scale) {
  measured_ = {};
  if (c.clip.width <= 0 || c.clip.height <= 0) return measured_;
  const SDL_Rect clip = clip_, region = region_;
  measuring_ = true;
  region_ = {0, 0, -1, -1};
  SetClip(c.clip, scale);
  Command(c, scale);
  Flush();
  measuring_ = false;
  clip_ = clip, region_ = region;
  return measured_;
}

bool Painter::Changed(std::vector<Drawn>& now, float scale, std::vector<SDL_Rect>& regions) {
  // Commands the same as last time, in the same order, paint the same pixels; a pixel none of the
  // others touches (those gone, and those new or changed) shows what it showed. The two lists are
  // walked side by side, a short look ahead finding a run of commands added or taken out.
  constexpr size_t kLookAhead = 48;
  const size_t n = now.size(), m = last_.size();
  auto same = [&](size_t i, size_t j) {
    return now[i].hash == last_[j].hash && SameLook(now[i].command, last_[j].command);
  };
  std::vector<SDL_Rect> boxes;
  auto gone = [&](size_t j) {
    if (last_[j].touch.box.w > 0) boxes.push_back(last_[j].touch.box);
  };
  std::vector<bool> kept(n, false);
  size_t i = 0, j = 0;
  while (i < n && j < m) {
    if (same(i, j)) {
      now[i].touch = last_[j].touch;
      kept[i++] = true;
      ++j;
      continue;
    }
    size_t taken = 0, added = 0;  // how far the other list's next match lies
    for (size_t d = 1; d <= kLookAhead && !taken && !added; ++d) {
      if (j + d < m && same(i, j + d))
        taken = d;
      else if (i + d < n && same(i + d, j))
        added = d;
    }
    if (taken) {
      while (taken--) gone(j++);
    } else if (added) {
      i += added;
    } else {
      gone(j++);
      ++i;
    }
  }
  while (j < m) gone(j++);
  for (size_t k = 0; k < n; ++k) {
    if (kept[k]) continue;
    now[k].touch = Measure(now[k].command, scale);
    if (now[k].touch.box.w > 0) boxes.push_back(now[k].touch.box);
  }
  constexpr size_t kMostRegions = 64;
  if (boxes.size() > 4 * kMostRegions) return false;
  regions = std::move(boxes);
  MergeNear(regions);
  // A command drawn partly by the renderer is painted whole or not at all: each region it reaches
  // grows to hold it.
  for (int round = 0;; ++round) {
    bool grew = false;
    for (const Drawn& d : now) {
      if (!d.touch.whole || d.touch.box.w <= 0) continue;
      for (SDL_Rect& r : regions)
        if (Overlap(r, d.touch.box) && !Inside(d.touch.box, r)) {
          SDL_UnionRect(&r, &d.touch.box, &r);
          grew = true;
        }
    }
    if (!grew) break;
    if (round == 8) return false;
    MergeNear(regions);
  }
  int64_t area = 0;
  for (const SDL_Rect& r : regions) area += static_cast<int64_t>(r.w) * r.h;
  // Past about half the target one whole pass is as cheap.
  return regions.size() <= kMostRegions && area * 2 <= static_cast<int64_t>(target_->w) * target_->h;
}

void Painter::ClearAround(const DrawList& list, size_t first, Rgba clear, float scale) {
  // Only around what the first command surely paints over opaquely: most frames start with a
  // backdrop as large as the screen.
  SDL_Rect keep{0, 0, 0, 0};
  if (first < list.commands.size()) {
    const DrawCommand& c = list.commands[first];
    const bool opaqueBox =
        (c.kind == DrawKind::FillRect || (c.kind == DrawKind::Picture && c.file.empty())) &&
        c.color.a == 255 && Upright(c.transform);
    if (opaqueBox) {
      const SDL_FRect r = PixelRect(c.transform, c.rect, scale);
      const float radius = std::clamp(c.radius, 0.f, std::min(c.rect.width, c.rect.height) / 2) *
                           std::max(c.transform.a, c.transform.d) * scale;
      const int inset = static_cast<int>(std::ceil(radius)) + 1;
      int x0 = static_cast<int>(std::ceil(r.x)) + inset, x1 = static_cast<int>(std::floor(r.x + r.w)) - inset;
      int y0 = static_cast<int>(std::ceil(r.y)) + 1, y1 = static_cast<int>(std::floor(r.y + r.h)) - 1;
      x0 = std::max({x0, static_cast<int>(std::ceil(c.clip.x * scale)), 0});
      y0 = std::max({y0, static_cast<int>(std::ceil(c.clip.y * scale)), 0});
      x1 = std::min({x1, static_cast<int>(std::floor((c.clip.x + c.clip.width) * scale)), target_->w});
      y1 = std::min({y1, static_cast<int>(std::floor((c.clip.y + c.clip.height) * scale)), target_->h});
      if (x1 > x0 && y1 > y0) keep = {x0, y0, x1 - x0, y1 - y0};
    }
  }
  const Rgba fill{clear.r, clear.g, clear.b, 255};
  if (keep.w <= 0) {
    FillPixels({0, 0, target_->w, target_->h}, fill);
  } else {
    FillPixels({0, 0, target_->w, keep.y}, fill);
    FillPixels({0, keep.y + keep.h, target_->w, target_->h - keep.y - keep.h}, fill);
    FillPixels({0, keep.y, keep.x, keep.h}, fill);
    FillPixels({keep.x + keep.w, keep.y, target_->w - keep.x - keep.w, keep.h}, fill);
  }
}

void Painter::Command(const DrawCommand& c, float scale) {
  Rgba color = c.grayed ? Desaturate(c.color) : c.color;
  switch (c.kind) {
    case DrawKind::FillRect:
      Box(c, scale, false, color, c.radius, 0);
      break;
    case DrawKind::StrokeRect:
      Box(c, scale, true, color, c.radius, c.lineWidth);
      break;
    case DrawKind::Line:
      Line(c, scale);
      break;
    case DrawKind::FillEllipse:
      Ellipse(c, scale, false);
      break;
    case DrawKind::StrokeEllipse:
      Ellipse(c, scale, true);
      break;
    case DrawKind::Picture:
      Picture(c, scale);
      break;
    case DrawKind::Text:
      Text(c, scale);
      break;
    case DrawKind::Vignette:
      Vignette(c, scale);
      break;
  }
}

void Painter::Draw(const DrawList& list) {
  const float scale = list.contentScale > 0 ? list.contentScale : 1;
  SDL_RenderSetClipRect(renderer_, nullptr);
  clip_ = {0, 0, -1, -1};
  region_ = {0, 0, -1, -1};
  // Whatever an opaque rectangle over the whole target later covers is never seen: start there.
  const int pixelW = static_cast<int>(std::lround(list.size.x * scale));
  const int pixelH = static_cast<int>(std::lround(list.size.y * scale));
  size_t first = 0;
  Rgba clear = list.clearColor;
  for (size_t i = list.commands.size(); i-- > 0;) {
    const DrawCommand& c = list.commands[i];
    if (CoversTarget(c, static_cast<float>(pixelW), static_cast<float>(pixelH), scale)) {
      first = i + 1;
      clear = c.grayed ? Desaturate(c.color) : c.color;
      break;
    }
  }
  auto paint = [&](size_t i) {
    const DrawCommand& c = list.commands[i];
    if (c.clip.width <= 0 || c.clip.height <= 0) return;
    SetClip(c.clip, scale);
    Command(c, scale);
  };
  if (!target_) {
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    for (size_t i = first; i < list.commands.size(); ++i) paint(i);
    Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_ = {0, 0, -1, -1};
    return;
  }
  // This frame's commands, written over the elements (and their strings' room) of an earlier one.
  std::vector<Drawn>& now = spare_;
  std::vector<SDL_Rect> regions;
  bool partial = false;
  now.resize(changesOnly_ ? list.commands.size() - first : 0);
  if (changesOnly_) {
    for (size_t k = 0; k < now.size(); ++k) {
      now[k].command = list.commands[first + k];
      now[k].hash = LookHash(now[k].command);
    }
    // Changed() finds every command's pixels, whether or not it then finds a partial pass worth it.
    const bool compared = !last_.empty() && lastScale_ == scale && lastClear_ == clear;
    partial = compared && Changed(now, scale, regions);
    if (!compared)
      for (Drawn& d : now) d.touch = Measure(d.command, scale);
  }
  if (partial) {
    ++stats_.partialDraws;
    stats_.lastPixels = 0;
    for (const SDL_Rect& r : regions) {
      stats_.lastPixels += static_cast<int64_t>(r.w) * r.h;
      region_ = clip_ = r;
      SDL_RenderSetClipRect(renderer_, &r);
      ClearAround(list, first, clear, scale);
      for (size_t k = 0; k < now.size(); ++k)
        if (Overlap(now[k].touch.box, r)) paint(first + k);
      Flush();
      SDL_RenderSetClipRect(renderer_, nullptr);
      clip_ = region_ = {0, 0, -1, -1};
    }
  } else {
    ++stats_.wholeDraws;
    stats_.lastPixels = static_cast<int64_t>(target_->w) * target_->h;
    ClearAround(list, first, clear, scale);
    for (size_t i = first; i < list.commands.size(); ++i) paint(i);
    Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_ = {0, 0, -1, -1};
  }
  std::swap(last_, spare_);
  lastScale_ = scale;
  lastClear_ = clear;
}

}  // namespace engine::render::sdl
