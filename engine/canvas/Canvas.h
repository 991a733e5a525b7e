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
class RectTransform : public Behaviour {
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

// The root of a canvas.
class Canvas : public Behaviour {
 public:
  float scaleFactor = 1;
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
// (left, bottom, right, top).
struct Sprite {
  std::shared_ptr<image::Texture> texture;
  Rect rect;
  Vector4 outerUV{0, 0, 1, 1};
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

class Image : public MaskableGraphic {
 public:
  SpriteRef sprite;
  // Touches on pixels whose alpha is below this pass through (0: every pixel takes touches).
  float alphaHitTestMinimumThreshold = 0;
  std::shared_ptr<image::Texture> mainTexture() const override;
};

// A light of the scene: only its intensity matters here.
class Light : public Behaviour {
 public:
  float intensity = 1;
};

}  // namespace engine::canvas
