/*
 * Holds the state and builds the meshes of the UI canvas. A graphic's mesh is made lazily: changes
 * only mark it dirty, and the next mesh() call clears it, fills it anew and passes it through the
 * effects on the same object. The screen size, the enabled canvases and the focused input field
 * are kept per App, so the calls that use them need a current one.
 */
#include "engine/canvas/Canvas.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"

namespace engine::canvas {

namespace {
struct ScreenState {
  int width = 720;
  int height = 1280;
};
ScreenState& ScreenOf() {
  return App::Current().Singleton<ScreenState>();
}
struct CanvasRegistry {
  std::vector<Canvas*> enabled;
};
CanvasRegistry& Canvases() {
  return App::Current().Singleton<CanvasRegistry>();
}
}  // namespace

int Screen::width() {
  return ScreenOf().width;
}
int Screen::height() {
  return ScreenOf().height;
}
void Screen::SetSize(int width, int height) {
  // Neither side can drop below 1, whatever is passed in.
  ScreenOf().width = std::max(1, width);
  ScreenOf().height = std::max(1, height);
}

Canvas::~Canvas() {
  // The registry holds bare pointers, so a destroyed canvas must leave it; once the App is gone
  // there is no registry to leave.
  if (App::HasCurrent()) OnDisable();
}

void Canvas::OnEnable() {
  auto& list = Canvases().enabled;
  // Enabling a listed canvas again keeps its place; one that was disabled in between goes to the
  // end.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
  auto& list = Canvases().enabled;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<Canvas*> Canvas::Enabled() {
  return Canvases().enabled;
}

Rect RectTransform::rect() const {
  // A 100 x 100 size with pivot (0.5, 0.5) gives x -50, y -50, so local (0, 0) falls on the pivot.
  return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  const Transform* t = transform();
  return {t->TransformPoint({r.x, r.y, 0}), t->TransformPoint({r.x, r.y + r.height, 0}),
          t->TransformPoint({r.x + r.width, r.y + r.height, 0}), t->TransformPoint({r.x + r.width, r.y, 0})};
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const ScreenToWorld& camera,
                                                              Vector2& localPoint) {
  // On false, localPoint is left as it was. True says only that the conversion was made: the point
  // may lie outside the rectangle.
  if (!rect) return false;
  Vector3 screen{screenPoint.x, screenPoint.y, 0};
  Vector3 world = camera ? camera(screen) : screen;
  Vector3 local = rect->transform()->InverseTransformPoint(world);
  localPoint = {local.x, local.y};
  return true;
}

Material::Material(std::string shader, std::vector<std::string> properties)
    : shader_(std::move(shader)), properties_(std::move(properties)) {}

bool Material::HasProperty(const std::string& name) const {
  // The texture lives in its own field rather than in the maps, so it counts as soon as it is set,
  // even if the shader did not declare it.
  if (name == "_MainTex" && mainTexture) return true;
  for (const auto& p : properties_)
    if (p == name) return true;
  return floats_.count(name) || vectors_.count(name);
}

void Material::SetFloat(const std::string& name, float value) {
  floats_[name] = value;
  // Counts each call, also one that sets the value already held.
  ++writes_;
}

float Material::GetFloat(const std::string& name) const {
  // Looked up with find because operator[] would add an entry, and HasProperty would then report a
  // property that was only read.
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetVector(const std::string& name, Vector4 value) {
  vectors_[name] = value;
  ++writes_;
}

Vector4 Material::GetVector(const std::string& name) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? Vector4{} : it->second;
}

void VertexHelper::AddTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
  int start = currentVertCount();
  for (const auto& v : quad) vertices_.push_back(v);
  // Indices are offset by the vertices already present: a second quad starts at 4 and adds (4, 5,
  // 6) and (6, 7, 4).
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  for (int i : indices_) stream.push_back(vertices_[static_cast<size_t>(i)]);
}

const VertexHelper& Graphic::mesh() {
  if (dirty_) Rebuild();
  return vh_;
}

// Effects run after the mesh is filled, each on the result of the one before. The dirty flag is
// cleared last, so a mark set during the rebuild does not cause another.
void Graphic::Rebuild() {
  vh_.Clear();
  OnPopulateMesh(vh_);
  for (BaseMeshEffect* effect : gameObject()->GetComponents<BaseMeshEffect>()) effect->ModifyMesh(vh_);
  dirty_ = false;
  ++rebuilds_;
}

Rect Graphic::rect() const {
  if (const auto* r = GetComponent<RectTransform>()) return r->rect();
  return {};
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  Rect r = rect();
  // The colour is copied into the vertices, and it is a plain field: after changing it, call
  // SetVerticesDirty or the old mesh stays.
  std::array<UIVertex, 4> quad{UIVertex{{r.x, r.y, 0}, color, {0, 0}},
                               UIVertex{{r.x, r.y + r.height, 0}, color, {0, 1}},
                               UIVertex{{r.x + r.width, r.y + r.height, 0}, color, {1, 1}},
                               UIVertex{{r.x + r.width, r.y, 0}, color, {1, 0}}};
  vh.AddUIVertexQuad(quad);
}

Graphic* BaseMeshEffect::graphic() const {
  return GetComponent<Graphic>();
}

void BaseMeshEffect::OnEnable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

std::shared_ptr<Sprite> Sprite::Named(std::string path, float width, float height) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(path);
  s->rect = {0, 0, width, height};
  return s;
}

void Image::SetNativeSize() {
  if (!sprite) return;
  if (auto* r = GetComponent<RectTransform>()) r->sizeDelta = {sprite->rect.width, sprite->rect.height};
  // Writing sizeDelta marks nothing by itself, so the mesh must be marked here to pick up the new
  // size.
  SetVerticesDirty();
}

void ClickEvent::Invoke() const {
  // Adding a listener could move the vector's storage during the loop, hence the copy. A listener
  // removed by an earlier one still runs in this pass.
  const auto listeners = listeners_;
  for (const auto& l : listeners)
    if (l) l();
}

void EventTrigger::Run(EventTriggerType type, const PointerEventData& data) {
  const auto entries = triggers;
  for (const auto& e : entries)
    if (e.eventID == type && e.callback) e.callback(data);
}

std::shared_ptr<image::Texture> Image::mainTexture() const {
  // The sprite's texture takes precedence; the material's is used when there is no sprite or it
  // has no texture.
  if (sprite && sprite->texture) return sprite->texture;
  return Graphic::mainTexture();
}

}  // namespace engine::canvas

namespace engine::canvas {

namespace {

struct FocusedField {
  Ref<InputField> field;
};

// The first `count` code points of UTF-8 text.
std::string FirstCodePoints(const std::string& s, int count) {
  // Stops at the first byte of the code point after the last one kept, so no character is split.
  // For "aéb" and a count of 2, the loop stops at byte 3 and returns "aé", since "é" takes two
  // bytes. Shorter text comes back whole.
  size_t i = 0;
  for (int n = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;  // a continuation byte
    if (n++ == count) break;
  }
  return s.substr(0, i);
}

}  // namespace

InputField* InputField::Focused() {
  return App::Current().Singleton<FocusedField>().field.get();
}

void InputField::Focus(InputField* field) {
  App::Current().Singleton<FocusedField>().field = Ref<InputField>(field);
  // Focusing an empty field selects nothing, so typing simply appends.
  if (field) field->selected_ = !field->text.empty();
}

void InputField::Type(const std::string& typed) {
  // With "12" selected, typing "3" gives "3"; the selection is then gone, so typing "4" gives
  // "34".
  text = selected_ ? typed : text + typed;
  selected_ = false;
  // The limit applies to the whole text, including what was there before the typing.
  if (characterLimit > 0) text = FirstCodePoints(text, characterLimit);
}

}  // namespace engine::canvas
