// The animatable properties of a UI object, read and written in one place for tweens, transitions
// and controller gears. A value is up to four floats: xy, scale, pivot and size use two, colour
// four (r, g, b, a), the rest one.
#pragma once

#include <string>

namespace engine::ui {

class GObject;

enum class ObjectProperty { XY, Scale, Rotation, Alpha, Visible, Size, Color, Value };

struct PropertyValue {
  float v[4] = {0, 0, 0, 0};
};

// "xy" (or "position"), "scale", "rotation", "alpha", "visible", "size", "color", "value".
bool ParseProperty(const std::string& name, ObjectProperty& out);
const char* ToString(ObjectProperty property);
// How many of the four floats the property uses.
int PropertyWidth(ObjectProperty property);

// Colour is the text colour of a text field, the tint of an image or a loader, the fill of a graph;
// value is the value of a progress bar or a slider. Other kinds read those as white and 0 and
// ignore writes.
PropertyValue ReadProperty(const GObject& object, ObjectProperty property);
void WriteProperty(GObject& object, ObjectProperty property, const PropertyValue& value);
// a + (b - a) * t for every float; visible switches at t >= 1.
PropertyValue Interpolate(ObjectProperty property, const PropertyValue& a, const PropertyValue& b, float t);

}  // namespace engine::ui
