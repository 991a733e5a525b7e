// Gears: what a controller's selected page does to an object of the same component. A display
// gear shows the object only on its pages; the others give the object a value per page (position,
// size, look, colour, text, icon) and, on a page they do not list, the value it was built with.
// The package format names them under a child's "gears" (PackageFormat.md).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ui/ObjectProperty.h"
#include "engine/ui/UITypes.h"

namespace engine::ui {

class Controller;
class GObject;

enum class GearKind { Display, XY, Size, Look, Color, Text, Icon };

bool ParseGearKind(const std::string& name, GearKind& out);

// What a page gives: `values` for position, size and colour; alpha, rotation, grayed and
// touchable for a look; `text` for a text or an icon.
struct GearValue {
  PropertyValue values;
  float alpha = 1;
  float rotation = 0;
  bool grayed = false;
  bool touchable = true;
  std::string text;
};

struct Gear {
  GearKind kind = GearKind::Display;
  Controller* controller = nullptr;
  std::vector<int> pages;           // display: the pages that show the object
  std::map<int, GearValue> values;  // the others: by page index
  GearValue built;                  // the object's own value, for pages not listed
  float tween = 0;                  // seconds; 0 = at once (position, size and look)
  Ease ease = Ease::QuadOut;

  // Reads the object's value into `built`.
  void Capture(const GObject& object);
  // Display: whether the selected page shows the object.
  bool Shows() const;
  // The others: put the object in the state of the controller's selected page (over `tween`
  // seconds when `animate`).
  void Apply(GObject& object, bool animate = true) const;
};

}  // namespace engine::ui
