/*
 * Teaches the template loader the "SpriteRenderer" component by registering a callback under that
 * name. The callback rejects unknown keys, adds the renderer and then copies over the fields that
 * are present, so absent ones keep the renderer's own defaults. A wrong field ends it with false
 * and a text in `error`.
 */
#include "match3/services/TemplateComponents.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/pool/Templates.h"
#include "engine/render/Sprite.h"

namespace Fernlace::Scripts::Core {
namespace {

// Leaves `out` untouched when the key is absent, so the caller fills it with defaults first. A bad
// element stops the loop after earlier ones were written: [2, "x"] has already set out[0] to 2
// when this returns false.
bool Numbers(const nlohmann::json& f, const char* key, size_t n, float* out, std::string& error) {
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

}  // namespace

void RegisterTemplateComponents() {
  engine::pool::Templates::RegisterComponent(
      "SpriteRenderer", [](engine::GameObject& obj, const nlohmann::json& f, std::string& error) {
        static const char* kKeys[] = {"type", "sprite", "size", "sortingLayerName", "sortingOrder", "color"};
        for (auto& [key, value] : f.items())
          if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; }) ==
              std::end(kKeys))
            return error = "unknown field \"" + key + "\"", false;
        auto* r = obj.AddComponent<engine::render::SpriteRenderer>();
        if (f.contains("sprite")) {
          if (!f["sprite"].is_string()) return error = "sprite is not a text", false;
          r->sprite = f["sprite"].get<std::string>();
        }
        if (f.contains("sortingLayerName")) {
          if (!f["sortingLayerName"].is_string()) return error = "sortingLayerName is not a text", false;
          r->sortingLayerName = f["sortingLayerName"].get<std::string>();
        }
        if (f.contains("sortingOrder")) {
          if (!f["sortingOrder"].is_number_integer())
            return error = "sortingOrder is not a whole number", false;
          r->sortingOrder = f["sortingOrder"].get<int>();
        }
        // Both arrays are read into locals first, so a bad color leaves the renderer's size
        // unchanged too.
        float size[2] = {r->size.x, r->size.y};
        float color[4] = {r->color.r, r->color.g, r->color.b, r->color.a};
        if (!Numbers(f, "size", 2, size, error) || !Numbers(f, "color", 4, color, error)) return false;
        r->size = {size[0], size[1]};
        r->color = {color[0], color[1], color[2], color[3]};
        return true;
      });
}

}  // namespace Fernlace::Scripts::Core
