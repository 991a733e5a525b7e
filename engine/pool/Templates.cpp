/*
 * Builds game objects from JSON design text. BuildTree parses the text, makes an inactive root,
 * lets Fill walk the JSON recursively, and then runs the steps that component builders left
 * through Defer. A failure on the way destroys the tree and gives null with an error naming the
 * place. Load remembers both built and refused paths, while Build and BuildScene make a new tree
 * on each call. A component type must be registered before a build that names it.
 */
#include "engine/pool/Templates.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace engine::pool {
namespace {

using nlohmann::json;

struct TemplateStore {
  std::map<std::string, Templates::ComponentBuilder> builders;
  // The transparent comparison lets Load search by string_view without making a string.
  std::map<std::string, Ref<GameObject>, std::less<>> built;
  std::set<std::string, std::less<>> refused;
  // Deferred steps with the place of the component that asked for them.
  std::vector<std::pair<std::string, std::function<bool(std::string&)>>> deferred;
  // Place of the component whose builder was called last; Defer stores it with the step for error
  // texts.
  std::string at;
  // A count and not a flag, since a builder may start another build inside the running one; 0
  // means none is running.
  int building = 0;
};

TemplateStore& Store() {
  return App::Current().Singleton<TemplateStore>();
}

bool ReadVector(const json& j, const char* key, Vector3& out, std::string& error) {
  auto it = j.find(key);
  // A missing key is a success that leaves `out` alone, so the caller fills it with the current
  // value beforehand.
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
  // Children and included files both add to the depth. The root is 0, so 32 is still allowed and
  // 33 is refused; this also ends a file that includes itself.
  if (depth > 32) {
    error = path + ": nested too deep";
    return false;
  }
  static const std::set<std::string> kKeys = {"name",     "tag",   "layer",      "active",   "position",
                                              "rotation", "scale", "components", "children", "file"};
  // A misspelt key therefore fails the whole build instead of being dropped.
  for (auto& [key, value] : j.items())
    if (!kKeys.count(key)) {
      error = path + ": unknown field \"" + key + "\"";
      return false;
    }
  // Another design file built here first; this object's own fields then add to it.
  if (auto it = j.find("file"); it != j.end()) {
    if (!it->is_string()) return error = path + ".file: not a text", false;
    std::string file = it->get<std::string>();
    auto asset = io::Resources::Load(file);
    if (!asset) return error = path + ".file: no design file \"" + file + "\"", false;
    // With exceptions turned off, bad JSON comes back as a discarded value, tested on the next
    // line.
    json included = json::parse(asset->text(), nullptr, false);
    if (included.is_discarded()) return error = path + ".file \"" + file + "\": not JSON", false;
    if (!Fill(obj, included, path + "<" + file + ">", depth + 1, error)) return false;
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
  // Starting from the present value keeps what an included file set: if that file gave position
  // [1,2,3] and this object gives none, it stays [1,2,3].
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
      // Set before the builder runs, because a Defer inside it copies this text.
      Store().at = at + " (" + type + ")";
      if (!b->second(obj, c, reason)) return error = at + " (" + type + "): " + reason, false;
    }
  }
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) return error = path + ".children: not a list", false;
    for (size_t i = 0; i < it->size(); ++i) {
      GameObject* child = GameObject::Create();
      // Attached before it is filled, so a child that fails is destroyed together with the root.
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

void Templates::Defer(std::function<bool(std::string& error)> step) {
  auto& store = Store();
  if (store.building == 0) {
    std::string ignored;
    step(ignored);  // outside a build: nothing to wait for
    return;
  }
  // Waits until the whole tree is filled, so a step can reach parts that come later in the design.
  store.deferred.emplace_back(store.at, std::move(step));
}

namespace {

GameObject* BuildTree(std::string_view text, const std::string& defaultName, const char* what,
                      std::string& error) {
  json j = json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    error = "not JSON";
    return nullptr;
  }
  auto& store = Store();
  // Inactive from the start, so nothing of it is enabled while half built.
  GameObject* root = GameObject::Create(defaultName);
  root->SetActive(false);
  // The steps of an enclosing build are set aside, so that this build runs only its own and the
  // outer ones still wait for their whole tree.
  auto outer = std::move(store.deferred);
  store.deferred.clear();
  ++store.building;
  bool ok = Fill(*root, j, what, 0, error);
  --store.building;
  // Taken out before they run. In an outermost build the count is 0 again, so a Defer made by a
  // step runs at once; in a nested build it joins the outer list.
  auto steps = std::move(store.deferred);
  store.deferred = std::move(outer);
  // Steps run in the order they were asked for, and the first failure ends the loop.
  for (size_t i = 0; ok && i < steps.size(); ++i) {
    std::string reason;
    ok = steps[i].second(reason);
    if (!ok) error = steps[i].first + ": " + reason;
  }
  if (!ok) {
    Object::DestroyImmediate(root);
    return nullptr;
  }
  return root;
}

}  // namespace

GameObject* Templates::Build(std::string_view text, const std::string& defaultName, std::string& error) {
  GameObject* root = BuildTree(text, defaultName, "template", error);
  if (root) Object::DontDestroyOnLoad(root);  // templates outlive scene loads
  return root;
}

GameObject* Templates::BuildScene(std::string_view path) {
  auto asset = io::Resources::Load(path);
  if (!asset) {
    Log::Error("no scene file at \"", path, "\"");
    return nullptr;
  }
  std::string error;
  // The root is returned inactive, for the caller to switch on, and unlike a template it is not
  // kept across scene loads.
  GameObject* root = BuildTree(asset->text(), asset->name(), "scene", error);
  if (!root) Log::Error("scene file \"", path, "\" refused: ", error);
  return root;
}

GameObject* Templates::Load(std::string_view path) {
  auto& store = Store();
  // An entry whose object is gone fails the second test, and the template is built again.
  if (auto it = store.built.find(path); it != store.built.end() && it->second) return it->second.get();
  if (store.refused.count(path)) return nullptr;
  auto asset = io::Resources::Load(path);
  if (!asset) {
    Log::Error("no template at \"", path, "\"");
    // A refused path is logged once and then gives null without another read, even if the file or
    // a missing component type turns up later.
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
