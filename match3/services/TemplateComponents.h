// The component types the match-3 design files (templates by resource path, "Blocks/<kind>") may use:
// "SpriteRenderer" {"sprite", "size": [w, h], "sortingLayerName", "sortingOrder", "color": [r, g, b, a]}.
// Registered for the current App by the level manager and the pooler when they wake.
#pragma once

namespace Fernlace::Scripts::Core {

void RegisterTemplateComponents();

}  // namespace Fernlace::Scripts::Core
