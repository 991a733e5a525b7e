// The colour of an item or of a coloured part: a colour index, the sprites of each colour (by level),
// the renderer that shows it, child colourables that follow it, and listeners told of every change.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine::render {
class SpriteRenderer;
}

namespace Fernlace::Scripts::Core {

class IItem;

struct SpritePerLevel {
  int level = 0;
  std::vector<std::string> Sprites;  // one per colour
};

// Told of a colour change.
class IColorChangable {
 public:
  virtual ~IColorChangable() = default;
  virtual void OnColorChanged(int color) = 0;
};

class IColorableComponent : public engine::Cloneable<IColorableComponent, engine::Behaviour> {
 public:
  // The colour of something that never matches: no colour a query can ask for (0-5), nor "choose" (-1).
  static constexpr int kNoColor = -2;
  static constexpr int kColors = 6;

  int color = 0;
  std::vector<SpritePerLevel> Sprites;
  std::string randomEditorSprite;
  engine::render::SpriteRenderer* directSpriteRenderer = nullptr;
  bool RandomColorOnAwake = false;
  // The item it colours; whether that item matches others (Combinable) and is a multicolour bonus.
  IItem* itemComponent = nullptr;
  std::function<bool()> combinable;
  std::function<bool()> multicolor;
  std::vector<IColorableComponent*> iColorableComponents;
  engine::render::SpriteRenderer* spriteRenderer = nullptr;
  std::vector<IColorChangable*> iColorChangables;
  // The item colour rule (the items' issue); empty: a draw over the colours from the logic stream.
  std::function<int(int colors)> colorRule;
  // The level whose sprites are shown.
  std::function<int()> currentLevel;

  // The sprites of the level: the last entry of a level at most `level`, else the first entry.
  const std::vector<std::string>* GetSprites(int level) const;
  // Ignored for a colour below 0 or beyond the level's sprites.
  void SetColor(int color);
  void RandomizeColor();

  void Awake() override;
  void OnEnable() override;

 private:
  int Level() const { return currentLevel ? currentLevel() : 1; }
};

}  // namespace Fernlace::Scripts::Core
