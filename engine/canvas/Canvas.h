// The engine's own UI canvas beside the UI toolkit: rectangles with a size and a pivot, the canvas
// and its scale, graphics that build a mesh of UI vertices (images, texts, custom meshes) and mesh
// effects that change it, materials with named values, and the screen. Headless, these keep the
// state and the meshes; drawing them is the renderer's.
//
// Space: canvas units, y up; a rectangle's local space has its pivot at (0, 0).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/image/Texture.h"

namespace engine::canvas {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vector4&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

// The screen in pixels (720 x 1280 until told otherwise), one per App.
class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
};

// A rectangle on the canvas: the object's transform places its pivot; sizeDelta is its size.
class RectTransform : public Cloneable<RectTransform, Behaviour> {
 public:
  Vector2 sizeDelta{100, 100};
  Vector2 pivot{0.5f, 0.5f};
  // In local space: (-pivot x size, size).
  Rect rect() const;
  // World corners: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;
};

// A point of the screen taken as a world point: a camera's conversion, or the screen point itself.
using ScreenToWorld = std::function<Vector3(const Vector3& screen)>;

struct RectTransformUtility {
  // The screen point in the rectangle's local space. Without a camera the canvas is an overlay: the
  // screen point is the world point. False when the rectangle is missing.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                 const ScreenToWorld& camera, Vector2& localPoint);
};

// The root of a canvas. Root canvases (none above them) are drawn above the scenes' sprites and below
// the UI root, by sortingOrder, then in the order they were made; a canvas below another is part of it.
class Canvas : public Cloneable<Canvas, Behaviour> {
 public:
  Canvas() = default;
  Canvas(const Canvas& other) = default;
  ~Canvas() override;
  float scaleFactor = 1;
  int sortingOrder = 0;

  void OnEnable() override;
  void OnDisable() override;
  // The enabled canvases on active objects, in the order they were enabled.
  static std::vector<Canvas*> Enabled();
};

// A shader's named values. A material offers the properties its shader declares; setting one it does
// not declare is kept all the same (and HasProperty then says so).
class Material {
 public:
  explicit Material(std::string shader = "", std::vector<std::string> properties = {});
  const std::string& shader() const { return shader_; }
  bool HasProperty(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;  // 0 when unset
  void SetVector(const std::string& name, Vector4 value);
  Vector4 GetVector(const std::string& name) const;
  // "_MainTex".
  std::shared_ptr<image::Texture> mainTexture;
  // How many times a value was set (a test of "set only when it changed").
  int writes() const { return writes_; }

 private:
  std::string shader_;
  std::vector<std::string> properties_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vector4> vectors_;
  int writes_ = 0;
};
using MaterialRef = std::shared_ptr<Material>;

// A picture's part: its texture, the rectangle in the texture's pixels, and that rectangle in UV
// (left, bottom, right, top). `name` is the picture's resource path ("HeroUI/num/coin_0"): the
// renderer draws that file, or the name's placeholder when the game ships no such picture.
struct Sprite {
  std::shared_ptr<image::Texture> texture;
  Rect rect;
  Vector4 outerUV{0, 0, 1, 1};
  std::string name;

  // A picture by path whose natural size is width x height pixels.
  static std::shared_ptr<Sprite> Named(std::string path, float width, float height);
};
using SpriteRef = std::shared_ptr<Sprite>;

struct UIVertex {
  Vector3 position;
  Color color;
  Vector2 uv0;
};

// The mesh a graphic builds: vertices and triangles. Quads are four vertices and the triangles
// (0, 1, 2) and (2, 3, 0). Clearing keeps the storage, so rebuilding the same size allocates nothing.
class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddTriangle(int a, int b, int c);
  void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);
  void PopulateUIVertex(UIVertex& vertex, int index) const { vertex = vertices_[static_cast<size_t>(index)]; }
  void SetUIVertex(const UIVertex& vertex, int index) { vertices_[static_cast<size_t>(index)] = vertex; }
  // The triangles' vertices in order: six per quad (v0, v1, v2, v2, v3, v0).
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  void Reserve(size_t vertices, size_t indices) {
    vertices_.reserve(vertices);
    indices_.reserve(indices);
  }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

// Something on the canvas that builds a mesh: the mesh effects on the same object then change it,
// in the order they were added, each time it is rebuilt.
class Graphic : public Behaviour {
 public:
  Color color;
  MaterialRef material;
  // Whether a pointer on the graphic's rectangle lands on it (an invisible one too).
  bool raycastTarget = true;
  virtual std::shared_ptr<image::Texture> mainTexture() const {
    return material ? material->mainTexture : nullptr;
  }

  void SetVerticesDirty() { dirty_ = true; }
  void SetAllDirty() { dirty_ = true; }
  bool dirty() const { return dirty_; }
  // The mesh, rebuilt first when it is dirty.
  const VertexHelper& mesh();
  void Rebuild();
  int rebuildCount() const { return rebuilds_; }

  // The rectangle of the object (none: a zero size at the origin).
  Rect rect() const;

 protected:
  virtual void OnPopulateMesh(VertexHelper& vh);

 private:
  VertexHelper vh_;
  bool dirty_ = true;
  int rebuilds_ = 0;
};

class MaskableGraphic : public Graphic {};

// Changes the mesh of the graphic on its object.
class BaseMeshEffect : public Behaviour {
 public:
  virtual void ModifyMesh(VertexHelper& vh) = 0;
  // The graphic on the same object, or none.
  Graphic* graphic() const;
  void OnEnable() override;
  void OnDisable() override;
};

class Image : public Cloneable<Image, MaskableGraphic> {
 public:
  SpriteRef sprite;
  // Touches on pixels whose alpha is below this pass through (0: every pixel takes touches).
  float alphaHitTestMinimumThreshold = 0;
  std::shared_ptr<image::Texture> mainTexture() const override;
  // The rectangle takes the sprite's natural size (its rect; nothing without a sprite).
  void SetNativeSize();
};

// Listeners run in the order added; the list is taken before the first runs, so a listener may add
// or remove listeners.
class ClickEvent {
 public:
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke() const;

 private:
  std::vector<std::function<void()>> listeners_;
};

// A button of the canvas: a release over the object the press landed on clicks it, when it is
// interactable and enabled. A press on a graphic reaches the nearest button or pointer trigger on the
// graphic's object or above it.
class Button : public Cloneable<Button, Behaviour> {
 public:
  bool interactable = true;
  ClickEvent onClick;
  bool pressed() const { return pressed_; }
  void SetPressed(bool pressed) { pressed_ = pressed; }

 private:
  bool pressed_ = false;
};

enum class EventTriggerType { PointerDown, PointerUp };

struct PointerEventData {
  Vector2 position;  // design units of the UI root, y down
  int pointerId = 0;
};

// Pointer entries of an object: each entry's callback runs on its event, whether or not a button on
// the object is interactable. The entries are taken before the first runs.
class EventTrigger : public Cloneable<EventTrigger, Behaviour> {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerDown;
    std::function<void(const PointerEventData&)> callback;
  };
  std::vector<Entry> triggers;

  void OnPointerDown(const PointerEventData& data) { Run(EventTriggerType::PointerDown, data); }
  void OnPointerUp(const PointerEventData& data) { Run(EventTriggerType::PointerUp, data); }

 private:
  void Run(EventTriggerType type, const PointerEventData& data);
};

// A scrolled list: the content's position is what the pages set.
class ScrollRect : public Cloneable<ScrollRect, Behaviour> {
 public:
  Ref<RectTransform> content;
};

// A one-line text the player types into; `text` is what it holds. A tap on its graphic focuses it
// (a tap elsewhere drops the focus) and selects its text whole, so what is typed next replaces it;
// typed text past `characterLimit` code points (0: no limit) is cut.
class InputField : public Cloneable<InputField, Behaviour> {
 public:
  std::string text;
  bool interactable = true;
  int characterLimit = 0;

  // The focused field, if any (one per App).
  static InputField* Focused();
  // Focuses this field (none: drops the focus).
  static void Focus(InputField* field);
  bool isFocused() const { return Focused() == this; }
  // The player typed: replaces the selected text or appends, then cuts at characterLimit.
  void Type(const std::string& typed);

 private:
  bool selected_ = false;  // the whole text, since the focusing tap
};

// A light of the scene: only its intensity matters here.
class Light : public Behaviour {
 public:
  float intensity = 1;
};

}  // namespace engine::canvas
