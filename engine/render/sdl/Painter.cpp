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
  for (int k = 0; k < 4; ++k) {
    float start = -kPi / 2 + k * kPi / 2;
    for (int i = 0; i <= kCornerSegments; ++i) {
      float a = start + (kPi / 2) * i / kCornerSegments;
      pts.push_back({centres[k].x + radius * std::cos(a), centres[k].y + radius * std::sin(a)});
    }
  }
  return pts;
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

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Painter::~Painter() {
  for (auto& [k, e] : textures_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  for (auto& [k, e] : text_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

void Painter::SetClip(const ui::Rect& clip, float scale) {
  SDL_Rect r{static_cast<int>(std::floor(clip.x * scale)), static_cast<int>(std::floor(clip.y * scale)), 0,
             0};
  r.w = static_cast<int>(std::ceil((clip.x + clip.width) * scale)) - r.x;
  r.h = static_cast<int>(std::ceil((clip.y + clip.height) * scale)) - r.y;
  if (r.x == clip_.x && r.y == clip_.y && r.w == clip_.w && r.h == clip_.h) return;
  clip_ = r;
  SDL_RenderSetClipRect(renderer_, &r);
}

void Painter::Triangles(const std::vector<SDL_Vertex>& v, SDL_Texture* texture) {
  if (v.size() >= 3) SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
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
  if (!stroke && radius <= 0 && Upright(c.transform)) {
    // The common backdrop: one rectangle fill, much cheaper than triangles in the software renderer.
    SDL_FRect r = PixelRect(c.transform, c.rect, scale);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer_, &r);
    return;
  }
  if (!stroke) return Fill(RoundedRect(c.rect, radius), c.transform, scale, color);
  // An outline at least one screen pixel wide, inside the rectangle.
  float lw = std::max(lineWidth, 1.0f / std::max(UnitPixels(c.transform, scale), 1e-3f));
  Ring(RoundedRect(c.rect, radius), RoundedRect(Inset(c.rect, lw), std::max(0.f, radius - lw)), c.transform,
       scale, color);
}

void Painter::Ellipse(const DrawCommand& c, float scale, bool stroke) {
  Rgba color = c.grayed ? Desaturate(c.color) : c.color;
  int segments = std::clamp(
      static_cast<int>(std::max(c.rect.width, c.rect.height) * UnitPixels(c.transform, scale) / 4), 16, 96);
  if (!stroke) return Fill(EllipsePoints(c.rect, segments), c.transform, scale, color);
  float lw = std::max(c.lineWidth, 1.0f / std::max(UnitPixels(c.transform, scale), 1e-3f));
  Ring(EllipsePoints(c.rect, segments), EllipsePoints(Inset(c.rect, lw), segments), c.transform, scale,
       color);
}

void Painter::Line(const DrawCommand& c, float scale) {
  Rgba color = c.grayed ? Desaturate(c.color) : c.color;
  Vec2 a{c.rect.x, c.rect.y}, b{c.rect.x + c.rect.width, c.rect.y + c.rect.height};
  float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return;
  float hw = std::max(c.lineWidth, 1.0f / std::max(UnitPixels(c.transform, scale), 1e-3f)) / 2;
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
  PictureEntry entry{texture, static_cast<int64_t>(w) * h * 4, {}};
  stats_.textureBytes += entry.bytes;
  // The least recently drawn go first; the one just made always stays.
  while (stats_.textureBytes > kTextureBudget && !textureAge_.empty()) {
    auto old = textures_.find(textureAge_.back());
    stats_.textureBytes -= old->second.bytes;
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
    Triangles(quads, texture);
    return;
  }
  SDL_Vertex v0 = Vertex(c.transform, scale, {r.x, r.y}, tint, {s.x, s.y});
  SDL_Vertex v1 = Vertex(c.transform, scale, {r.x + r.width, r.y}, tint, {s.x + s.width, s.y});
  SDL_Vertex v2 =
      Vertex(c.transform, scale, {r.x + r.width, r.y + r.height}, tint, {s.x + s.width, s.y + s.height});
  SDL_Vertex v3 = Vertex(c.transform, scale, {r.x, r.y + r.height}, tint, {s.x, s.y + s.height});
  Triangles({v0, v1, v2, v0, v2, v3}, texture);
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
  auto placed = LayoutText(c.runs, c.rect, c.align, c.valign, c.wrap, metrics);
  for (const PlacedText& p : placed) {
    const TextRun& run = c.runs[p.run];
    const TextEntry* g = GlyphRun(p.text, pixelSize(run), style(run));
    if (!g || !g->texture) continue;
    Rgba color = c.grayed ? Desaturate(run.color) : run.color;
    float w = g->width / unit, h = g->height / unit;
    float y = p.y + (p.height - h) / 2;
    if (Upright(c.transform)) {
      SDL_FRect dst = PixelRect(c.transform, {p.x, y, w, h}, scale);
      SDL_SetTextureColorMod(g->texture, color.r, color.g, color.b);
      SDL_SetTextureAlphaMod(g->texture, color.a);
      SDL_RenderCopyF(renderer_, g->texture, nullptr, &dst);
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

void Painter::Vignette(const DrawCommand& c, float scale) {
  // A darkened frame: dark at the edges, clear a fifth of the way in.
  const ui::Rect& r = c.rect;
  float in = std::min(r.width, r.height) * 0.2f;
  ui::Rect inner = Inset(r, in);
  Rgba edge = c.color, clear = WithAlpha(c.color, 0);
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

void Painter::Draw(const DrawList& list) {
  const float scale = list.contentScale > 0 ? list.contentScale : 1;
  SDL_RenderSetClipRect(renderer_, nullptr);
  clip_ = {0, 0, -1, -1};
  SDL_SetRenderDrawColor(renderer_, list.clearColor.r, list.clearColor.g, list.clearColor.b, 255);
  SDL_RenderClear(renderer_);
  for (const DrawCommand& c : list.commands) {
    if (c.clip.width <= 0 || c.clip.height <= 0) continue;
    SetClip(c.clip, scale);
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
  SDL_RenderSetClipRect(renderer_, nullptr);
  clip_ = {0, 0, -1, -1};
}

}  // namespace engine::render::sdl
