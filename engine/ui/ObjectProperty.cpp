/*
 * Maps each animatable property to the fields or setters of an object, so that callers can handle
 * them all as four floats. ReadProperty and WriteProperty are mirror images and need matching
 * cases, with the same float order in both. Colours are kept on the objects as text, which
 * ColorField locates and the two functions convert from and to floats. Interpolate works on the
 * floats alone and never touches an object.
 */
#include "engine/ui/ObjectProperty.h"

#include "engine/ui/Widgets.h"

namespace engine::ui {

namespace {
// Serves both directions, name to property and back. The alias "position" is handled in
// ParseProperty instead, so ToString gives "xy" for it.
constexpr std::pair<const char*, ObjectProperty> kNames[] = {
    {"xy", ObjectProperty::XY},
    {"scale", ObjectProperty::Scale},
    {"rotation", ObjectProperty::Rotation},
    {"alpha", ObjectProperty::Alpha},
    {"visible", ObjectProperty::Visible},
    {"size", ObjectProperty::Size},
    {"color", ObjectProperty::Color},
    {"value", ObjectProperty::Value},
};

// The colour text an object keeps for the colour property, if it has one.
std::string* ColorField(GObject& o) {
  // The pointer leads into the object itself, so it is good only while the object lives, and
  // writing through it changes the object.
  if (auto* t = dynamic_cast<GTextField*>(&o)) return &t->color;
  if (auto* i = dynamic_cast<GImage*>(&o)) return &i->color;
  if (auto* l = dynamic_cast<GLoader*>(&o)) return &l->color;
  if (auto* g = dynamic_cast<GGraph*>(&o)) return &g->fillColor;
  return nullptr;
}
}  // namespace

bool ParseProperty(const std::string& name, ObjectProperty& out) {
  if (name == "position") {
    out = ObjectProperty::XY;
    return true;
  }
  for (auto& [n, p] : kNames) {
    if (name == n) {
      out = p;
      return true;
    }
  }
  return false;
}

const char* ToString(ObjectProperty property) {
  for (auto& [n, p] : kNames)
    if (p == property) return n;
  return "?";
}

int PropertyWidth(ObjectProperty property) {
  switch (property) {
    case ObjectProperty::XY:
    case ObjectProperty::Scale:
    case ObjectProperty::Size:
      return 2;
    case ObjectProperty::Color:
      return 4;
    default:
      return 1;
  }
}

// Floats the property does not use stay 0.
PropertyValue ReadProperty(const GObject& object, ObjectProperty property) {
  PropertyValue out;
  float* v = out.v;
  switch (property) {
    case ObjectProperty::XY:
      v[0] = object.x, v[1] = object.y;
      break;
    case ObjectProperty::Scale:
      v[0] = object.scaleX, v[1] = object.scaleY;
      break;
    case ObjectProperty::Rotation:
      v[0] = object.rotation;
      break;
    case ObjectProperty::Alpha:
      v[0] = object.alpha;
      break;
    case ObjectProperty::Visible:
      v[0] = object.visible ? 1.f : 0.f;
      break;
    case ObjectProperty::Size:
      v[0] = object.width, v[1] = object.height;
      break;
    case ObjectProperty::Color: {
      Color c{1, 1, 1, 1};
      // The const_cast only lets reading share ColorField with writing; the text is not changed
      // here. White is the result for an object without a colour field and the fallback handed to
      // ColorOr.
      if (const std::string* field = ColorField(const_cast<GObject&>(object))) c = ColorOr(*field, c);
      v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
      break;
    }
    case ObjectProperty::Value:
      if (auto* p = dynamic_cast<const GProgressBar*>(&object)) v[0] = static_cast<float>(p->value());
      if (auto* s = dynamic_cast<const GSlider*>(&object)) v[0] = static_cast<float>(s->value());
      break;
  }
  return out;
}

void WriteProperty(GObject& object, ObjectProperty property, const PropertyValue& value) {
  const float* v = value.v;
  switch (property) {
    case ObjectProperty::XY:
      object.SetXY(v[0], v[1]);
      break;
    case ObjectProperty::Scale:
      object.SetScale(v[0], v[1]);
      break;
    case ObjectProperty::Rotation:
      object.rotation = v[0];
      break;
    case ObjectProperty::Alpha:
      object.alpha = v[0];
      break;
    case ObjectProperty::Visible:
      // Any value other than 0 shows the object, not just 1.
      object.visible = v[0] != 0;
      break;
    case ObjectProperty::Size:
      object.SetSize(v[0], v[1]);
      break;
    case ObjectProperty::Color:
      // The colour goes back as hex text, replacing whatever spelling the field had before.
      if (std::string* field = ColorField(object)) *field = ToHex(Color{v[0], v[1], v[2], v[3]});
      break;
    case ObjectProperty::Value:
      if (auto* p = dynamic_cast<GProgressBar*>(&object)) p->SetValue(v[0]);
      if (auto* s = dynamic_cast<GSlider*>(&object)) s->SetValue(v[0]);
      break;
  }
}

// `t` is not clamped: from 10 to 30, 0.25 gives 15 and 1.2 gives 34, so an ease that overshoots
// carries through. Visible keeps `a` for the whole run, even at 0.99, and takes `b` at the end.
PropertyValue Interpolate(ObjectProperty property, const PropertyValue& a, const PropertyValue& b, float t) {
  PropertyValue out;
  if (property == ObjectProperty::Visible) return t >= 1 ? b : a;
  for (int i = 0; i < 4; ++i) out.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
  return out;
}

}  // namespace engine::ui
