#include "hero/battle/BattleSceneParts.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/pool/Templates.h"
#include "engine/render/Sprite.h"
#include "hero/battle/Block.h"
#include "hero/battle/TrueBombHurt.h"

namespace Qz {
namespace {

using nlohmann::json;

bool OnlyKeys(const json& f, std::initializer_list<const char*> keys, std::string& error) {
  for (auto& [key, value] : f.items())
    if (key != "type" && std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
      return error = "unknown field \"" + key + "\"", false;
  return true;
}

bool Numbers(const json& f, const char* key, size_t n, float* out, std::string& error) {
  auto it = f.find(key);
  if (it == f.end()) return true;
  if (!it->is_array() || it->size() != n)
    return error = std::string(key) + " is not " + std::to_string(n) + " numbers", false;
  for (size_t i = 0; i < n; ++i) {
    if (!(*it)[i].is_number())
      return error = std::string(key) + " is not " + std::to_string(n) + " numbers", false;
    out[i] = (*it)[i].get<float>();
  }
  return true;
}

bool Int(const json& f, const char* key, int& out, std::string& error) {
  auto it = f.find(key);
  if (it == f.end()) return true;
  if (!it->is_number_integer()) return error = std::string(key) + " is not a whole number", false;
  out = it->get<int>();
  return true;
}

bool BuildSprite(engine::GameObject& obj, const json& f, std::string& error) {
  if (!OnlyKeys(f, {"sprite", "size", "sortingLayerName", "sortingOrder", "color"}, error)) return false;
  auto* r = obj.AddComponent<engine::render::SpriteRenderer>();
  if (f.contains("sprite")) {
    if (!f["sprite"].is_string()) return error = "sprite is not a text", false;
    r->sprite = f["sprite"].get<std::string>();
  }
  if (f.contains("sortingLayerName")) {
    if (!f["sortingLayerName"].is_string()) return error = "sortingLayerName is not a text", false;
    r->sortingLayerName = f["sortingLayerName"].get<std::string>();
  }
  if (!Int(f, "sortingOrder", r->sortingOrder, error)) return false;
  float size[2] = {r->size.x, r->size.y};
  float color[4] = {r->color.r, r->color.g, r->color.b, r->color.a};
  if (!Numbers(f, "size", 2, size, error) || !Numbers(f, "color", 4, color, error)) return false;
  r->size = {size[0], size[1]};
  r->color = {color[0], color[1], color[2], color[3]};
  return true;
}

bool BuildBody(engine::GameObject& obj, const json& f, std::string& error) {
  using engine::physics::BodyKind;
  if (!OnlyKeys(f, {"kind", "sensor", "box", "offset", "circle"}, error)) return false;
  auto* s = obj.AddComponent<BodyShape>();
  if (auto it = f.find("kind"); it != f.end()) {
    const std::string k = it->is_string() ? it->get<std::string>() : "";
    if (k == "Static") {
      s->kind = BodyKind::Static;
    } else if (k == "Moved") {
      s->kind = BodyKind::Moved;
    } else if (k == "Dynamic") {
      s->kind = BodyKind::Dynamic;
    } else {
      return error = "kind is not Static, Moved or Dynamic", false;
    }
  }
  if (auto it = f.find("sensor"); it != f.end()) {
    if (!it->is_boolean()) return error = "sensor is not true or false", false;
    s->sensor = it->get<bool>();
  }
  float box[2] = {s->size.x, s->size.y}, offset[2] = {0, 0};
  if (!Numbers(f, "box", 2, box, error) || !Numbers(f, "offset", 2, offset, error)) return false;
  s->size = {box[0], box[1]};
  s->offset = {offset[0], offset[1]};
  if (auto it = f.find("circle"); it != f.end()) {
    if (!it->is_number() || it->get<float>() <= 0) return error = "circle is not a positive radius", false;
    s->isCircle = true;
    s->radius = it->get<float>();
  }
  if (s->size.x <= 0 || s->size.y <= 0) return error = "box is not two positive sizes", false;
  s->Awake();  // the shape as read (the body was made with the defaults)
  return true;
}

bool BuildText(engine::GameObject& obj, const json& f, std::string& error) {
  if (!OnlyKeys(f, {"text"}, error)) return false;
  auto* t = obj.AddComponent<HudText>();
  if (auto it = f.find("text"); it != f.end()) {
    if (!it->is_string()) return error = "text is not a text", false;
    t->text = it->get<std::string>();
  }
  return true;
}

bool BuildBlockView(engine::GameObject& obj, const json& f, std::string& error) {
  if (!OnlyKeys(f, {}, error)) return false;
  obj.AddComponent<BlockView>();
  return true;
}

bool BuildBlast(engine::GameObject& obj, const json& f, std::string& error) {
  if (!OnlyKeys(f, {"power", "bombType"}, error)) return false;
  auto* b = obj.AddComponent<TrueBombHurt>();
  if (!Int(f, "power", b->power, error) || !Int(f, "bombType", b->bombType, error)) return false;
  if (b->bombType != 0 && b->bombType != 1) return error = "bombType is not 0 or 1", false;
  return true;
}

}  // namespace

void BodyShape::Awake() {
  auto* b = gameObject()->GetComponent<engine::physics::Body>();
  if (!b) b = gameObject()->AddComponent<engine::physics::Body>(kind, sensor);
  b->SetKind(kind);
  b->SetSensor(sensor);
  if (isCircle) {
    b->SetCircle(radius, offset);
  } else {
    b->SetBox(size, offset);
  }
  b->SetGravityScale(kind == engine::physics::BodyKind::Dynamic ? 1.0f : 0.0f);
}

engine::physics::Body* BodyShape::body() const {
  return gameObject()->GetComponent<engine::physics::Body>();
}

void RegisterBattleSceneComponents() {
  using engine::pool::Templates;
  Templates::RegisterComponent("SpriteRenderer", BuildSprite);
  Templates::RegisterComponent("Body", BuildBody);
  Templates::RegisterComponent("Text", BuildText);
  Templates::RegisterComponent("BlockView", BuildBlockView);
  Templates::RegisterComponent("TrueBombHurt", BuildBlast);
}

}  // namespace Qz
