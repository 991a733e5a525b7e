// An object's place in the world (position, rotation, lossy scale): Transform's own placement, so the
// points agree to the bit with TransformPoint. The draw list's walks ask it of many objects a frame:
// one walk up the parents per object, or, with a PoseCache, one step from the parent's kept pose.
#pragma once

#include <unordered_map>

#include "engine/core/GameObject.h"

namespace engine::render {

using WorldPose = Transform::Placement;

inline WorldPose PoseOf(const Transform& t) {
  return t.WorldPlacement();
}

// Poses kept for one walk over objects that do not move meanwhile.
class PoseCache {
 public:
  const WorldPose& Of(const Transform& t) {
    if (auto it = poses_.find(&t); it != poses_.end()) return it->second;
    const Transform* parent = t.parent();
    return poses_.emplace(&t, parent ? Of(*parent).Child(t) : t.LocalPlacement()).first->second;
  }

 private:
  std::unordered_map<const Transform*, WorldPose> poses_;
};

}  // namespace engine::render
