#include "engine/pool/Templates.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace engine::pool {
namespace {

using nlohmann::json;

struct TemplateStore {
  std::map<std::string, Templates::ComponentBuilder> builders;
  std::map<std::string, Ref<GameObject>, std::less<>> built;
  std::set<std::string, std::less<>> refused;
};

TemplateStore& Store() {
  return App::Current().Singleton<TemplateStore>();
}

bool ReadVector(const json& j, const char* key, Vector3& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
      !(*it)[2].is_number()) {
    error = std::string(key) + " is not three numbers";
    return false;
  }
  out = Vector3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
  return true;
}

// Fills `obj` (and makes its children) from a design object; the path names the part for errors.
bool Fill(GameObject& obj, const json& j, const std::string& path, int depth, std::string& error) {
  if (!j.is_object()) {
    error = path + ": not an object";
    return false;
  }
  if (depth > 32) {
    error = path + ": nested too deep";
    return false;
  }
  static const std::set<std::string> kKeys = {"name",     "tag",   "layer",      "active",  "position",
                                              "rotation", "scale", "components", "children"};
  for (auto& [key, value] : j.items())
    if (!kKeys.count(key)) {
      error = path + ": unknown field \"" + key + "\"";
      return false;
    }
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string()) return error = path + ".name: not a text", false;
    obj.SetName(it->get<std::string>());
  }
  if (auto it = j.find("tag"); it != j.end()) {
    if (!it->is_string()) return error = path + ".tag: not a text", false;
    obj.SetTag(it->get<std::string>());
  }
  if (auto it = j.find("layer"); it != j.end()) {
    if (!it->is_number_integer()) return error = path + ".layer: not a whole number", false;
    obj.SetLayer(it->get<int>());
  }
  Vector3 v;
  std::string why;
  v = obj.transform()->localPosition();
  if (!ReadVector(j, "position", v, why)) return error = path + "." + why, false;
  obj.transform()->SetLocalPosition(v);
  v = obj.transform()->localEulerAngles();
  if (!ReadVector(j, "rotation", v, why)) return error = path + "." + why, false;
  obj.transform()->SetLocalEulerAngles(v);
  v = obj.transform()->localScale();
  if (!ReadVector(j, "scale", v, why)) return error = path + "." + why, false;
  obj.transform()->SetLocalScale(v);

  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) return error = path + ".components: not a list", false;
    auto& builders = Store().builders;
    for (size_t i = 0; i < it->size(); ++i) {
      const json& c = (*it)[i];
      std::string at = path + ".components[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        return error = at + ": no \"type\"", false;
      std::string type = c["type"].get<std::string>();
      auto b = builders.find(type);
      if (b == builders.end()) return error = at + ": no component type \"" + type + "\"", false;
      std::string reason;
      if (!b->second(obj, c, reason)) return error = at + " (" + type + "): " + reason, false;
    }
  }
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) return error = path + ".children: not a list", false;
    for (size_t i = 0; i < it->size(); ++i) {
      GameObject* child = GameObject::Create();
      child->transform()->SetParent(obj.transform(), false);
      const json& cj = (*it)[i];
      if (cj.is_object() && cj.contains("active") && cj["active"].is_boolean())
        child->SetActive(cj["active"].get<bool>());
      if (!Fill(*child, cj, path + ".children[" + std::to_string(i) + "]", depth + 1, error)) return false;
    }
  }
  return true;
}

}  // namespace

void Templates::RegisterComponent(const std::string& type, ComponentBuilder builder) {
  Store().builders[type] = std::move(builder);
}

GameObject* Templates::Build(std::string_view text, const std::string& defaultName, std::string& error) {
  json j = json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    error = "not JSON";
    return nullptr;
  }
  // Inactive from the start, so nothing of it wakes; kept across scene loads.
  GameObject* root = GameObject::Create(defaultName);
  root->SetActive(false);
  Object::DontDestroyOnLoad(root);
  if (!Fill(*root, j, "template", 0, error)) {
    Object::DestroyImmediate(root);
    return nullptr;
  }
  return root;
}

GameObject* Templates::Load(std::string_view path) {
  auto& store = Store();
  if (auto it = store.built.find(path); it != store.built.end() && it->second) return it->second.get();
  if (store.refused.count(path)) return nullptr;
  auto asset = io::Resources::Load(path);
  if (!asset) {
    Log::Error("no template at \"", path, "\"");
    store.refused.emplace(path);
    return nullptr;
  }
  std::string error;
  GameObject* made = Build(asset->text(), asset->name(), error);
  if (!made) {
    Log::Error("template \"", path, "\" refused: ", error);
    store.refused.emplace(path);
    return nullptr;
  }
  store.built[std::string(path)] = Ref<GameObject>(made);
  return made;
}

}  // namespace engine::pool
