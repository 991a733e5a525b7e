// Spherical interpolation of vectors as game code expects it: the direction turns along the shorter
// arc, the length goes linearly, the parameter is clamped to [0, 1].
#pragma once

#include "engine/core/Math.h"

namespace engine {

Vector3 Slerp(const Vector3& a, const Vector3& b, float t);

}  // namespace engine
