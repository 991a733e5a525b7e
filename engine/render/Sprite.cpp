/*
 * Keeps the enabled sprites, masks and cameras of the current App in one registry and turns the
 * sprites into picture commands. Components enter their own pointers in OnEnable and take them out
 * in OnDisable or on destruction; Camera::main and AppendSprites then walk those lists.
 * AppendSprites sorts what is visible, maps each sprite from its local space through the world
 * into design units, cuts it to its layer's mask and drops what falls outside.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/render/Pictures.h"
#include "engine/render/WorldPose.h"
#include "engine/ui/GRoot.h"

namespace engine::render {

namespace {

// The pointers are not owned, so a component must leave its list before it dies. Being an App
// singleton, the registry is separate for each App.
struct SpriteRegistry {
  std::vector<std::string> layers{"Default"};
  std::vector<SpriteRenderer*> sprites;
  std::vector<SpriteMask*> masks;
  std::vector<Camera*> cameras;
  uint64_t nextSeq = 1;
};

SpriteRegistry& Registry() {
  return App::Current().Singleton<SpriteRegistry>();
}

uint8_t Byte(float v) {
  return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
}

}  // namespace

void SortingLayers::Set(const std::vector<std::string>& bottomFirst) {
  auto& layers = Registry().layers;
  layers = bottomFirst;
  // The list must hold "Default", because IndexOf falls back on it. When it is missing it goes to
  // the bottom: {"Board", "Fx"} gives Default 0, Board 1, Fx 2.
  if (std::find(layers.begin(), layers.end(), "Default") == layers.end())
    layers.insert(layers.begin(), "Default");
}

int SortingLayers::IndexOf(const std::string& name) {
  auto& layers = Registry().layers;
  auto it = std::find(layers.begin(), layers.end(), name);
  if (it == layers.end()) it = std::find(layers.begin(), layers.end(), "Default");
  return static_cast<int>(it - layers.begin());
}

SpriteRenderer::~SpriteRenderer() {
  // The registry is reached through the current App, so the pointer is removed only while there is
  // one.
  if (App::HasCurrent()) OnDisable();
}

void SpriteRenderer::OnEnable() {
  auto& r = Registry();
  // A new number is taken at each enabling, so a sprite switched off and on again is drawn above
  // its equals.
  seq_ = r.nextSeq++;
  if (std::find(r.sprites.begin(), r.sprites.end(), this) == r.sprites.end()) r.sprites.push_back(this);
}

void SpriteRenderer::OnDisable() {
  auto& s = Registry().sprites;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

SpriteMask::~SpriteMask() {
  if (App::HasCurrent()) OnDisable();
}

void SpriteMask::OnEnable() {
  auto& m = Registry().masks;
  // New masks go to the end, and this order decides which of several masks on one layer counts.
  // Disabling and enabling a mask again puts it last.
  if (std::find(m.begin(), m.end(), this) == m.end()) m.push_back(this);
}

void SpriteMask::OnDisable() {
  auto& m = Registry().masks;
  m.erase(std::remove(m.begin(), m.end(), this), m.end());
}

Camera::~Camera() {
  if (App::HasCurrent()) OnDisable();
}

void Camera::OnEnable() {
  auto& c = Registry().cameras;
  if (std::find(c.begin(), c.end(), this) == c.end()) c.push_back(this);
}

void Camera::OnDisable() {
  auto& c = Registry().cameras;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

Camera* Camera::main() {
  // Enable order is not the order the objects were made in: ties go to the earliest made, as a walk of
  // every object would find them.
  auto earlier = [](const Camera* a, const Camera* b) {
    int ga = a->gameObject()->GetInstanceID(), gb = b->gameObject()->GetInstanceID();
    return ga != gb ? ga < gb : a->GetInstanceID() < b->GetInstanceID();
  };
  Camera* best = nullptr;
  for (Camera* c : Registry().cameras) {
    if (!c->isActiveAndEnabled() || !c->gameObject()->CompareTag("MainCamera")) continue;
    // The greatest depth wins; the age of the objects matters only between equal depths.
    if (!best || c->depth > best->depth || (c->depth == best->depth && earlier(c, best))) best = c;
  }
  return best;
}

int Camera::pixelWidth() const {
  auto& root = ui::GRoot::inst();
  return static_cast<int>(std::lround(root.width() * root.contentScaleFactor()));
}

int Camera::pixelHeight() const {
  auto& root = ui::GRoot::inst();
  return static_cast<int>(std::lround(root.height() * root.contentScaleFactor()));
}

float Camera::aspect() const {
  // The test avoids a division by zero while the root has no height.
  return pixelHeight() > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()) : 1;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& w) const {
  Vector3 c = transform()->position();
  // Pixels per world unit. With orthographicSize 5 and a 720 x 1280 screen this is 1280 / 10 =
  // 128, so a point one unit to the right of the camera lands at x = 360 + 128 = 488.
  float ppu = orthographicSize > 0 ? pixelHeight() / (2 * orthographicSize) : 1;
  return {pixelWidth() / 2.0f + (w.x - c.x) * ppu, pixelHeight() / 2.0f + (w.y - c.y) * ppu, w.z - c.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
  Vector3 c = transform()->position();
  // World units per pixel, the inverse of WorldToScreenPoint: in the same example 488 goes back to
  // 128 * 10 / 1280 = 1 unit right of the camera.
  float upp = pixelHeight() > 0 ? 2 * orthographicSize / pixelHeight() : 1;
  return {c.x + (s.x - pixelWidth() / 2.0f) * upp, c.y + (s.y - pixelHeight() / 2.0f) * upp, c.z + s.z};
}

Affine Camera::WorldToDesign() const {
  Vector3 c = transform()->position();
  float scale = ui::GRoot::inst().contentScaleFactor();
  float ppu = orthographicSize > 0 ? pixelHeight() / (2 * orthographicSize) : 1;
  // Design units per world unit. At 128 pixels per unit and a content scale of 2 this is 64. The
  // offsets below put the camera's position at the middle of the design area.
  float k = ppu / scale;
  Affine m;
  m.a = k;
  m.d = -k;  // world y goes up, design y down
  m.tx = pixelWidth() / 2.0f / scale - c.x * k;
  m.ty = pixelHeight() / 2.0f / scale + c.y * k;
  return m;
}

void AppendSprites(const Camera& camera, DrawList& out) {
  struct Entry {
    SpriteRenderer* sprite;
    int layer;
    float z;
    WorldPose pose;
  };
  std::vector<Entry> seen;
  for (SpriteRenderer* s : Registry().sprites) {
    if (!s->isActiveAndEnabled() || s->color.a <= 0) continue;
    const WorldPose pose = PoseOf(*s->transform());
    seen.push_back({s, SortingLayers::IndexOf(s->sortingLayerName), pose.position.z, pose});
  }
  // The first difference decides: layer, order in layer, depth with the larger z first, then
  // enabling order. Later commands are drawn over earlier ones, so the order of this list is the
  // picture.
  std::stable_sort(seen.begin(), seen.end(), [](const Entry& a, const Entry& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.sprite->sortingOrder != b.sprite->sortingOrder)
      return a.sprite->sortingOrder < b.sprite->sortingOrder;
    if (a.z != b.z) return a.z > b.z;
    return a.sprite->enabledSeq() < b.sprite->enabledSeq();
  });
  const Affine view = camera.WorldToDesign();
  const Rect screen{0, 0, out.size.x, out.size.y};
  // The window of a masked sorting layer, in design units and within the screen.
  auto clipOf = [&](const std::string& layer, Rect& clip) {
    for (SpriteMask* m : Registry().masks) {
      // The search ends at the first active mask of the layer; masks do not add up.
      if (m->maskedLayer != layer || !m->isActiveAndEnabled()) continue;
      Transform* t = m->transform();
      Vector3 p = t->position(), k = t->lossyScale();
      // A mirrored object has a negative scale, which would otherwise give a negative width or
      // height.
      float hw = std::abs(m->size.x * k.x) / 2, hh = std::abs(m->size.y * k.y) / 2;
      Rect r = view.MapRect({p.x - hw, p.y - hh, 2 * hw, 2 * hh});
      float x0 = std::max(r.x, screen.x), y0 = std::max(r.y, screen.y);
      float x1 = std::min(r.x + r.width, screen.x + screen.width);
      float y1 = std::min(r.y + r.height, screen.y + screen.height);
      // A mask wholly off the screen gives a zero width or height here, and the caller then skips
      // the sprite.
      clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
      return true;
    }
    return false;
  };
  auto& pictures = PictureFiles::Get();
  for (const Entry& e : seen) {
    SpriteRenderer& s = *e.sprite;
    // The object's own plane seen from the camera: a turn about the vertical axis mirrors it.
    Vector3 o = e.pose.Apply({0, 0, 0});
    Vector3 ux = e.pose.Apply({1, 0, 0}) - o;
    Vector3 uy = e.pose.Apply({0, 1, 0}) - o;
    // The columns are where the local x and y axes land in the world, less the origin; z is
    // dropped, as the view is orthographic.
    Affine world{ux.x, ux.y, uy.x, uy.y, o.x, o.y};
    // Local sprite space runs y down, as pictures do; flips mirror it about the pivot.
    Affine local{s.flipX ? -1.f : 1.f, 0, 0, s.flipY ? 1.f : -1.f, 0, 0};
    DrawCommand c;
    c.kind = DrawKind::Picture;
    c.transform = view * world * local;
    // A sprite flattened to a line or a point, by a scale of zero for instance, has no area to
    // draw.
    if (c.transform.Determinant() == 0) continue;
    // The pivot is counted from the bottom while this space runs down, hence 1 - y. Size {1, 2}
    // with pivot {0.5, 0} gives {-0.5, -2, 1, 2}, a picture standing on its pivot.
    c.rect = {-s.pivot.x * s.size.x, -(1 - s.pivot.y) * s.size.y, s.size.x, s.size.y};
    c.pivot = {s.pivot.x, 1 - s.pivot.y};
    c.clip = screen;
    // Sprites on "Default" are never masked. For the others clipOf narrows c.clip as a side
    // effect, and with no mask found the clip stays the whole screen. The names are compared as
    // written, so an unregistered layer can still have a mask although it sorts as "Default".
    if (s.sortingLayerName != "Default" && clipOf(s.sortingLayerName, c.clip) &&
        (c.clip.width <= 0 || c.clip.height <= 0))
      continue;
    // Sprites that miss the clip, or only touch its edge, are left out before their picture is
    // looked up.
    Rect b = c.Bounds();
    if (b.x >= c.clip.x + c.clip.width || b.y >= c.clip.y + c.clip.height || b.x + b.width <= c.clip.x ||
        b.y + b.height <= c.clip.y)
      continue;
    c.owner = &s;
    c.name = s.sprite.empty() ? s.gameObject()->name() : s.sprite;
    c.file = pictures.Resolve(c.name).file;
    c.source = {0, 0, 1, 1};
    Rgba tint{Byte(s.color.r), Byte(s.color.g), Byte(s.color.b), Byte(s.color.a)};
    if (c.file.empty()) {
      Rgba fill = Multiply(PlaceholderColor(c.name), tint);
      c.color = fill;
      c.outline = PlaceholderOutline(fill);
      // Measured in the sprite's own units, like the rect: a 1 x 2 sprite gets a radius of 0.15
      // and a line of 0.04.
      c.radius = std::min(s.size.x, s.size.y) * 0.15f;
      c.lineWidth = std::min(s.size.x, s.size.y) * 0.04f;
    } else {
      c.color = tint;
    }
    out.commands.push_back(std::move(c));
  }
}

}  // namespace engine::render
