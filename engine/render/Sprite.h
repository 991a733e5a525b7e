// Sprites and the camera that sees them, for the boards and the battle.
//
// World space is the scenes': x to the right, y up, in world units. The main camera (an enabled
// Camera on an object tagged "MainCamera") is orthographic: it sees orthographicSize world units above
// and below its position, and as much to the sides as the screen's shape allows. Screen points are
// pixels with the origin at the lower left. Sprites the main camera sees are drawn below the UI,
// sorted by sorting layer, then order in layer, then depth (a larger z stands further away and is
// drawn first), then the order they were enabled in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/DrawList.h"

namespace engine::render {

// Sprite colours as scene code writes them: 0..1 per channel.
struct SpriteColor {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const SpriteColor&) const = default;
};

// The sorting layers by name, bottom first. "Default" is there from the start; a name nobody
// registered sorts as "Default".
class SortingLayers {
 public:
  static void Set(const std::vector<std::string>& bottomFirst);
  static int IndexOf(const std::string& name);
};

class SpriteRenderer : public Cloneable<SpriteRenderer, Behaviour> {
 public:
  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer& other) = default;
  ~SpriteRenderer() override;

  // A shipped picture path ("Blocks/red" finds resources/Blocks/red.png) or any name: a name with no
  // picture is drawn as its placeholder.
  std::string sprite;
  Vector2 size{1, 1};  // world units, before the object's scale
  Vector2 pivot{0.5f, 0.5f};
  SpriteColor color;
  bool flipX = false;
  bool flipY = false;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  uint64_t enabledSeq() const { return seq_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t seq_ = 0;
};

// A window of the world: sprites of the sorting layer `maskedLayer` show only inside it (a rectangle
// `size` world units wide and high, centred on the object, the object's position and scale applied,
// turns ignored). Several masks of one layer: the sprites show inside the first one enabled.
class SpriteMask : public Cloneable<SpriteMask, Behaviour> {
 public:
  SpriteMask() = default;
  SpriteMask(const SpriteMask& other) = default;
  ~SpriteMask() override;

  Vector2 size{1, 1};
  std::string maskedLayer;

  void OnEnable() override;
  void OnDisable() override;
};

class Camera : public Cloneable<Camera, Behaviour> {
 public:
  Camera() = default;
  Camera(const Camera& other) = default;
  ~Camera() override;

  float orthographicSize = 5;
  float depth = 0;
  SpriteColor backgroundColor{0.09f, 0.10f, 0.13f, 1};
  // Post effects the hero mode switches. The window draws the vignette as a darkened frame; the colour
  // fringe is kept for whoever asks (drawn as nothing yet).
  bool vignette = false;
  bool colorFringe = false;

  // The enabled camera on an active object tagged "MainCamera"; the deepest if several (of equal depths
  // the earliest made); none if none. Asked several times a frame, so it looks only at enabled cameras.
  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;

  // The screen's (the window's pixels; 720 x 1280 headless).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // z carries the distance from the camera, as given.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // World (x, y) to the UI root's design units, where the draw list lives.
  Affine WorldToDesign() const;
};

// The sprites the camera sees, sorted, appended to the list.
void AppendSprites(const Camera& camera, DrawList& out);

}  // namespace engine::render
