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
// every key optional ("name" defaults to the file's). "file": "<path>" builds that design file into
// the object first (its name, components and children), then the object's own keys add to it: a
// scene part kept in a file of its own ("Hero/GamePage") placed in a bigger one. The root is kept
// inactive whatever "active" says; children keep theirs. A component type nobody registered, or one
// whose builder refuses its fields, refuses the whole template.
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

  // A scene part from a design file of the same form (resources/<path>.json), built anew at every
  // call: a live tree whose root is left inactive and not kept across scene loads, so the caller can
  // place it, link it and then switch it on. None (logged with the file's name and the place of the
  // fault) when the file is missing or does not build.
  static GameObject* BuildScene(std::string_view path);

  // For builders whose fields name other objects of the file ("content": "Viewport/Content"): the
  // step runs once the whole file is built (before Build/BuildScene return), in the order deferred;
  // its false refuses the file with its reason.
  static void Defer(std::function<bool(std::string& error)> step);
  // A template from a design text (not kept); none with the reason in `error`.
  static GameObject* Build(std::string_view text, const std::string& defaultName, std::string& error);
};

}  // namespace engine::pool
