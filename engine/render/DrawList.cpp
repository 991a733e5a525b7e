/*
 * Colour arithmetic for draw commands, and the geometry read back from their transforms. Most
 * colour changes work on 0..1 floats and return through one rounding and clamping step, while the
 * tint stays in integers. A placeholder's fill comes from its name alone and its outline from the
 * fill.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

uint8_t Channel(float v) {
  return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
}

}  // namespace

bool ParseColor(std::string_view text, Rgba& out) {
  ui::Color c;
  if (!ui::ParseColor(std::string(text), c)) return false;
  out = {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
  return true;
}

Rgba WithAlpha(Rgba c, float alpha) {
  // The factor is held to 0..1, so it can only fade: alpha 200 at 0.5 becomes 100.
  c.a = Channel(c.a / 255.0f * std::clamp(alpha, 0.f, 1.f));
  return c;
}

Rgba Multiply(Rgba c, Rgba t) {
  // The products are computed as int, so they do not overflow 8 bits, and are rounded down: 200 by
  // 128 gives 100. A tint of 255 changes nothing.
  return {static_cast<uint8_t>(c.r * t.r / 255), static_cast<uint8_t>(c.g * t.g / 255),
          static_cast<uint8_t>(c.b * t.b / 255), static_cast<uint8_t>(c.a * t.a / 255)};
}

Rgba Darker(Rgba c, float keep) {
  return {Channel(c.r / 255.0f * keep), Channel(c.g / 255.0f * keep), Channel(c.b / 255.0f * keep), c.a};
}

Rgba Desaturate(Rgba c) {
  uint8_t y = Channel((0.299f * c.r + 0.587f * c.g + 0.114f * c.b) / 255.0f);
  return {y, y, y, c.a};
}

Rgba PlaceholderColor(std::string_view name) {
  // FNV-1a: stable across runs and machines, unlike std::hash.
  uint32_t h = 2166136261u;
  for (char ch : name) {
    // Through uint8_t because char is signed on some platforms, which would give bytes above 127
    // another hash there.
    h ^= static_cast<uint8_t>(ch);
    h *= 16777619u;
  }
  // Different parts of the hash choose hue (0 to 359.9), saturation (0.45 to 0.69) and value (0.70
  // to 0.91), so no name comes out grey or very dark. The rest is HSV to RGB: hue 200 falls in
  // sixth 3, with blue full and green at two thirds of c before m is added.
  float hue = static_cast<float>(h % 3600) / 10.0f;
  float sat = 0.45f + static_cast<float>((h >> 12) % 25) / 100.0f;
  float val = 0.70f + static_cast<float>((h >> 20) % 22) / 100.0f;
  float c = val * sat;
  float hp = hue / 60.0f;
  float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hp) % 6) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  float m = val - c;
  return {Channel(r + m), Channel(g + m), Channel(b + m), 255};
}

Rgba PlaceholderOutline(Rgba fill) {
  return Darker(fill, 0.55f);
}

Vec2 DrawCommand::Position() const {
  return transform.Apply({rect.x + pivot.x * rect.width, rect.y + pivot.y * rect.height});
}

float DrawCommand::Rotation() const {
  return std::atan2(transform.b, transform.a) * 180.0f / 3.14159265358979323846f;
}

Vec2 DrawCommand::Scale() const {
  // The lengths of the two mapped axes, so a turn does not change them.
  float sx = std::sqrt(transform.a * transform.a + transform.b * transform.b);
  float sy = std::sqrt(transform.c * transform.c + transform.d * transform.d);
  // A mirrored map turns the other way round: the second axis carries the sign.
  if (transform.Determinant() < 0) sy = -sy;
  return {sx, sy};
}

bool CoversTarget(const DrawCommand& c, float width, float height, float scale) {
  // A rounded corner or an alpha of even 254 would let earlier commands show through.
  if (c.kind != DrawKind::FillRect || c.radius > 0 || c.color.a != 255) return false;
  const Affine& t = c.transform;
  if (t.b != 0 || t.c != 0 || t.a <= 0 || t.d <= 0) return false;  // turned or mirrored
  const float x0 = (t.a * c.rect.x + t.tx) * scale, y0 = (t.d * c.rect.y + t.ty) * scale;
  const float x1 = x0 + c.rect.width * t.a * scale, y1 = y0 + c.rect.height * t.d * scale;
  const ui::Rect& k = c.clip;
  // Box and clip must both reach all four sides in pixels: 720 x 1280 units at scale 1.5 just
  // cover 1080 x 1920.
  return x0 <= 0 && y0 <= 0 && x1 >= width && y1 >= height && k.x <= 0 && k.y <= 0 &&
         (k.x + k.width) * scale >= width && (k.y + k.height) * scale >= height;
}

}  // namespace engine::render
