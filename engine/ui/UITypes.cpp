#include "engine/ui/UITypes.h"

#include <cmath>

namespace engine::ui {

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
  out = Ease::Linear;
  return false;
}

}  // namespace engine::ui
