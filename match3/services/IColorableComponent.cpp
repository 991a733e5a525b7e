/*
 * Applies a colour index to an item's sprite and tells its listeners. RandomizeColor draws one
 * index and sends it through SetColor for itself and its children, and Awake may trigger that
 * draw.
 */
#include "match3/services/IColorableComponent.h"

#include "engine/render/Sprite.h"
#include "match3/services/Match3Random.h"

namespace Fernlace::Scripts::Core {

const std::vector<std::string>* IColorableComponent::GetSprites(int level) const {
  if (Sprites.empty()) return nullptr;
  const SpritePerLevel* best = nullptr;
  // The entries need no sorting: with levels 1, 10 and 5, a request for level 7 picks 5.
  for (const auto& s : Sprites)
    if (s.level <= level && (!best || s.level >= best->level)) best = &s;
  return best ? &best->Sprites : &Sprites.front().Sprites;
}

void IColorableComponent::SetColor(int c) {
  const auto* sprites = GetSprites(Level());
  if (c < 0 || !sprites || c >= static_cast<int>(sprites->size())) return;
  // A multicolour item keeps its stored index, yet its sprite still changes and its listeners are
  // still told.
  if (!(multicolor && multicolor())) color = c;
  if (auto* r = directSpriteRenderer ? directSpriteRenderer : spriteRenderer) r->sprite = (*sprites)[c];
  for (auto* l : iColorChangables)
    if (l) l->OnColorChanged(c);
}

void IColorableComponent::RandomizeColor() {
  int c = colorRule ? colorRule(kColors) : Match3Random::Logic().Range(0, kColors);
  SetColor(c);
  // SetColor does not reach the children, so they get the same draw here.
  for (auto* child : iColorableComponents)
    if (child && child != this) child->SetColor(c);
}

void IColorableComponent::Awake() {
  // Found before the random colour is set, since SetColor shows the sprite through it.
  if (!spriteRenderer) spriteRenderer = GetComponent<engine::render::SpriteRenderer>();
  if (RandomColorOnAwake) RandomizeColor();
}

void IColorableComponent::OnEnable() {
  // Something that does not combine keeps a colour no other item has.
  if (combinable && !combinable()) color = kNoColor;
}

}  // namespace Fernlace::Scripts::Core
