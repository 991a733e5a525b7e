/*
 * Computes easing curves and converts ease names and colours between text and values. The
 * functions keep no state beyond constant tables, so they can be called in any order. The parsers
 * signal bad input by returning false. Colour text becomes floats in 0..1, and ToHex takes them
 * back through rounded bytes.
 */
#include "engine/ui/UITypes.h"

#include <cctype>
#include <cmath>

namespace engine::ui {

// Both ends are pinned first, so a t past the end lands exactly on 1 whatever the curve. In
// between the result may leave 0..1: BackOut at t = 0.5 gives about 1.09.
float Evaluate(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::QuadIn:
      return t * t;
    case Ease::QuadOut:
      return t * (2 - t);
    case Ease::QuadInOut:
      // The two halves meet at t = 0.5, where both give 0.5.
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::CubicIn:
      return t * t * t;
    case Ease::CubicOut: {
      float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::SineInOut:
      return -0.5f * (std::cos(3.14159265358979f * t) - 1);
    case Ease::BackOut: {
      const float s = 1.70158f;
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
  }
  return t;
}

bool ParseEase(const std::string& name, Ease& out) {
  static const std::pair<const char*, Ease> kNames[] = {
      {"Linear", Ease::Linear},       {"QuadIn", Ease::QuadIn},   {"QuadOut", Ease::QuadOut},
      {"QuadInOut", Ease::QuadInOut}, {"CubicIn", Ease::CubicIn}, {"CubicOut", Ease::CubicOut},
      {"SineInOut", Ease::SineInOut}, {"BackOut", Ease::BackOut},
  };
  for (auto& [n, e] : kNames) {
    if (name == n) {
      out = e;
      return true;
    }
  }
  // Unlike ParseColor, a failed lookup still writes `out`. Matching is case-sensitive.
  out = Ease::Linear;
  return false;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // std::tolower is undefined for negative values, hence the cast through unsigned char.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

bool ParseColor(const std::string& text, Color& out) {
  static const std::pair<const char*, Color> kNamed[] = {
      {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
      {"green", {0, 1, 0, 1}},         {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},
      {"clear", {0, 0, 0, 0}},
  };
  if (text.empty()) return false;
  if (text[0] != '#') {
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& [name, c] : kNamed) {
      if (lower == name) {
        out = c;
        return true;
      }
    }
    return false;
  }
  const size_t n = text.size() - 1;
  if (n != 3 && n != 6 && n != 8) return false;
  // All digits are checked before `out` is written, so a bad one late in the text leaves it
  // untouched.
  int v[8] = {};
  for (size_t i = 0; i < n; ++i) {
    v[i] = HexDigit(text[i + 1]);
    if (v[i] < 0) return false;
  }
  if (n == 3) {
    // Times 17 doubles a digit: F is 15 * 17 = 255 and 8 is 136, the same as "88".
    out = {v[0] * 17 / 255.f, v[1] * 17 / 255.f, v[2] * 17 / 255.f, 1};
    return true;
  }
  auto byte = [&](int i) { return (v[2 * i] * 16 + v[2 * i + 1]) / 255.f; };
  out = {byte(0), byte(1), byte(2), n == 8 ? byte(3) : 1.f};
  return true;
}

Color ColorOr(const std::string& text, Color fallback) {
  Color c = fallback;
  return ParseColor(text, c) ? c : fallback;
}

std::string ToHex(Color c) {
  static const char* kDigits = "0123456789ABCDEF";
  auto byte = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.f, 1.f) * 255)); };
  std::string out = "#";
  int parts[4] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
  // Opacity is judged after rounding, so an alpha of 0.999 becomes 255 and is left out.
  for (int i = 0; i < (parts[3] == 255 ? 3 : 4); ++i) {
    out += kDigits[parts[i] >> 4];
    out += kDigits[parts[i] & 15];
  }
  return out;
}

}  // namespace engine::ui
