// An object's place in the world (position, rotation, lossy scale) worked out as Transform's own
// TransformPoint does, with the same operations in the same order, so the points agree to the bit.
// The draw list's walks ask it of many objects a frame: one walk up the parents per object, or, with
// a PoseCache, one step from the parent's kept pose.
#pragma once

#include <unordered_map>

#include "engine/core/GameObject.h"

namespace engine::render {

struct WorldPose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
  Vector3 Apply(const Vector3& local) const { return position + rotation * Vector3::Scale(scale, local); }
};

inline WorldPose PoseOf(const Transform& t) {
  const Transform* parent = t.parent();
  if (!parent) return {t.localPosition(), t.localRotation(), t.localScale()};
  const WorldPose p = PoseOf(*parent);
  return {p.Apply(t.localPosition()), p.rotation * t.localRotation(),
          Vector3::Scale(p.scale, t.localScale())};
}

// Poses kept for one walk over objects that do not move meanwhile.
class PoseCache {
 public:
  const WorldPose& Of(const Transform& t) {
    if (auto it = poses_.find(&t); it != poses_.end()) return it->second;
    const Transform* parent = t.parent();
    WorldPose pose{t.localPosition(), t.localRotation(), t.localScale()};
    if (parent) {
      const WorldPose& p = Of(*parent);
      pose = {p.Apply(t.localPosition()), p.rotation * t.localRotation(),
              Vector3::Scale(p.scale, t.localScale())};
    }
    return poses_.emplace(&t, pose).first->second;
  }

 private:
  std::unordered_map<const Transform*, WorldPose> poses_;
};

}  // namespace engine::render
