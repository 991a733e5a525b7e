// Templates by resource path: "Blocks/JellyBlock" is built from resources/Blocks/JellyBlock.json, a
// small design file, into an inactive object that survives scene loads, made once per App and kept.
// Copies are made with GameObject::Instantiate (or a pool). A path with no file, or a file that does
// not build, logs once and answers none every time after.
//
// Design file: one object,
//   {"name": "JellyBlock", "tag": "Square", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z],
//    "components": [{"type": "<registered type>", ...its own fields}],
//    "children": [<objects of the same form>]}
// every key optional ("name" defaults to the file's). The root is kept inactive whatever "active"
// says; children keep theirs. A component type nobody registered, or one whose builder refuses its
// fields, refuses the whole template.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace engine::pool {

class Templates {
 public:
  // Adds the component described by `fields` to the object; false with a reason to refuse it.
  using ComponentBuilder =
      std::function<bool(GameObject& obj, const nlohmann::json& fields, std::string& error)>;

  // Builders live in the current App; registering a type again replaces its builder.
  static void RegisterComponent(const std::string& type, ComponentBuilder builder);

  static GameObject* Load(std::string_view path);
  // A template from a design text (not kept); none with the reason in `error`.
  static GameObject* Build(std::string_view text, const std::string& defaultName, std::string& error);
};

}  // namespace engine::pool
