/*
 * Turns the canvas's graphics into draw commands and hands the finger's presses and releases to
 * them. AppendCanvas walks the graphics near the screen in painter's order and pushes a text,
 * picture or plain box for those that show; CanvasHitTest walks the same list backwards, so the
 * graphic drawn last is asked first. Both map a graphic's y-down rectangle through its world pose
 * and then CanvasToDesign, and the two must keep sharing that chain for taps to match the picture.
 * A press is remembered per App between CanvasPointer's Down and Up, and a click needs both on the
 * same target.
 */
#include "engine/render/CanvasDraw.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/canvas/CanvasWalk.h"
#include "engine/canvas/Text.h"
#include "engine/core/App.h"
#include "engine/render/Pictures.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldPose.h"
#include "engine/ui/GRoot.h"

namespace engine::render {
namespace {

uint8_t Byte(float v) {
  // Rounding comes first, then the clamp, so an overbright 1.2 (306) becomes 255 instead of
  // wrapping in the cast; 0.5 gives 128.
  return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
}

Rgba Bytes(const canvas::Color& c) {
  return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// The graphic's rectangle in its y-down space: the pivot at the origin.
Rect LocalRect(const canvas::RectTransform& r) {
  // The canvas's pivot counts up from the bottom, so the part above it is 1 - pivot.y of the
  // height. A 100 x 40 box with pivot (0.5, 0.25) starts at (-50, -30) and ends at (50, 10).
  return {-r.pivot.x * r.sizeDelta.x, -(1 - r.pivot.y) * r.sizeDelta.y, r.sizeDelta.x, r.sizeDelta.y};
}

bool OnScreen(const Rect& b, const Rect& screen) {
  // A box that only touches an edge, or has no area, counts as off the screen.
  return b.width > 0 && b.height > 0 && b.x < screen.width && b.y < screen.height && b.x + b.width > 0 &&
         b.y + b.height > 0;
}

HAlign HorizontalOf(canvas::TextAnchor a) {
  switch (a) {
    case canvas::TextAnchor::UpperCenter:
    case canvas::TextAnchor::MiddleCenter:
    case canvas::TextAnchor::LowerCenter:
      return HAlign::Center;
    case canvas::TextAnchor::UpperRight:
    case canvas::TextAnchor::MiddleRight:
    case canvas::TextAnchor::LowerRight:
      return HAlign::Right;
    default:
      return HAlign::Left;
  }
}

VAlign VerticalOf(canvas::TextAnchor a) {
  switch (a) {
    case canvas::TextAnchor::MiddleLeft:
    case canvas::TextAnchor::MiddleCenter:
    case canvas::TextAnchor::MiddleRight:
      return VAlign::Middle;
    case canvas::TextAnchor::LowerLeft:
    case canvas::TextAnchor::LowerCenter:
    case canvas::TextAnchor::LowerRight:
      return VAlign::Bottom;
    default:
      return VAlign::Top;
  }
}

struct PointerState {
  // Held as a Ref, not a bare pointer, because the object may be destroyed between the press and
  // the release; Up then finds none and does nothing.
  Ref<GameObject> pressed;
};

PointerState& Pointer() {
  return App::Current().Singleton<PointerState>();
}

}  // namespace

std::vector<TextRun> RichTextRuns(const std::string& text, const TextRun& base) {
  std::vector<TextRun> runs;
  struct Open {
    std::string tag;
    TextRun style;
  };
  // One entry for each tag still open, holding the style to go back to when it closes.
  // "a<b>b</b>c" pushes the plain style at <b>, pops it at </b>, and gives three runs: a, bold b,
  // c.
  std::vector<Open> stack;
  TextRun current = base;
  current.text.clear();
  auto flush = [&] {
    if (!current.text.empty()) runs.push_back(current);
    current.text.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    // A '<' with no '>' anywhere after it falls into the plain text branch.
    size_t close = text[i] == '<' ? text.find('>', i) : std::string::npos;
    if (close == std::string::npos) {
      current.text += text[i++];
      continue;
    }
    std::string tag = text.substr(i + 1, close - i - 1);
    TextRun next = current;
    bool known = true;
    std::string name = tag;
    if (!tag.empty() && tag[0] == '/') {
      name = tag.substr(1);
      // Only the innermost open tag can be closed: in "<b><i>x</b>" the </b> is shown as text and
      // both styles stay on.
      if (stack.empty() || stack.back().tag != name) {
        known = false;
      } else {
        flush();
        // Copied before the pop, which destroys the entry it comes from.
        TextRun style = stack.back().style;
        stack.pop_back();
        current.color = style.color;
        current.size = style.size;
        current.bold = style.bold;
        current.italic = style.italic;
        i = close + 1;
        continue;
      }
    } else if (tag == "b") {
      next.bold = true;
    } else if (tag == "i") {
      next.italic = true;
    } else if (tag.rfind("size=", 0) == 0) {
      name = "size";
      int size = 0;
      auto [end, ec] = std::from_chars(tag.data() + 5, tag.data() + tag.size(), size);
      // The number must fill the rest of the tag, fit an int and be above zero, so "size=12px" and
      // "size=0" are shown as text.
      known = ec == std::errc() && end == tag.data() + tag.size() && size > 0;
      next.size = size;
    } else if (tag.rfind("color=", 0) == 0) {
      name = "color";
      std::string value = tag.substr(6);
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
      Rgba c;
      known = ParseColor(value, c);
      next.color = c;
    } else {
      known = false;
    }
    if (!known) {
      // Only the '<' is taken as text and the scan goes on right behind it, so a real tag inside
      // is still found: "<x<b>" shows "<x" and then turns bold on.
      current.text += text[i++];
      continue;
    }
    // The text gathered so far goes out in the old style before the new one is set. It also leaves
    // the saved style with no text in it.
    flush();
    stack.push_back({name, current});
    current.color = next.color;
    current.size = next.size;
    current.bold = next.bold;
    current.italic = next.italic;
    i = close + 1;
  }
  // Tags left open need no closing; their style simply runs to the end of the text.
  flush();
  return runs;
}

Affine CanvasToDesign() {
  // The main camera, when there is one, decides the map; the rest is the overlay, where world
  // units are pixels with y up. With a content scale of 2 and a root 1280 high, world (200, 560)
  // lands at design (100, 1000).
  if (Camera* cam = Camera::main()) return cam->WorldToDesign();
  auto& root = ui::GRoot::inst();
  float s = root.contentScaleFactor() > 0 ? root.contentScaleFactor() : 1;
  Affine m;
  m.a = 1 / s;
  m.d = -1 / s;
  m.ty = root.height();
  return m;
}

// A transform's world position, rotation and scale from one walk up its parents, computed as the
// Transform's own getters compute them (each of which walks up again, once per level of each other).
namespace {

Affine PoseToDesign(const WorldPose& pose, const Affine& canvasToDesign) {
  // The images of the origin and of the two unit axes are enough to give the flat map; the z parts
  // are dropped.
  Vector3 o = pose.Apply({0, 0, 0});
  Vector3 ux = pose.Apply({1, 0, 0}) - o;
  Vector3 uy = pose.Apply({0, 1, 0}) - o;
  Affine world{ux.x, ux.y, uy.x, uy.y, o.x, o.y};
  Affine flip{1, 0, 0, -1, 0, 0};
  // Applied from right to left: the y-down rectangle is flipped to the canvas's y-up, placed in
  // the world, then taken to design units.
  return canvasToDesign * world * flip;
}

}  // namespace

Affine GraphicToDesign(const canvas::Graphic& g, const Affine& canvasToDesign) {
  // The same points as TransformPoint gives, from one walk instead of a walk per point and level.
  return PoseToDesign(PoseOf(*g.transform()), canvasToDesign);
}

namespace {

// The canvas's objects worth a look: an object whose pivot stands more than two screens off the
// screen is a page parked away, left out with everything below it, so a parked page costs its root
// alone. Drawing and hit tests walk the same objects.
std::vector<canvas::Graphic*> GraphicsNearTheScreen(const Affine& view, PoseCache& poses) {
  auto& root = ui::GRoot::inst();
  const float w = root.width(), h = root.height();
  // Only the pivot is tested, not the rectangle. On a 720 wide root it may stand between -1440 and
  // 2160, which leaves room for large graphics and for children placed far from their parent.
  return canvas::GraphicsInPaintersOrder([&](Transform* t) {
    const Vector3 at = poses.Of(*t).position;
    const Vec2 p = view.Apply({at.x, at.y});
    return p.x > -2 * w && p.x < 3 * w && p.y > -2 * h && p.y < 3 * h;
  });
}

// What an input field holds, over its box: the text, and the caret while it has the focus.
void AppendFieldText(DrawList& out, DrawCommand c, const canvas::InputField& field) {
  // The command comes in as a copy of the box's own, so the text keeps its transform, clip and
  // owner; what belongs to a picture is reset below. An empty field without the focus adds
  // nothing.
  std::string shown = field.text + (field.isFocused() ? "|" : "");
  if (shown.empty()) return;
  c.kind = DrawKind::Text;
  c.name.clear();
  c.file.clear();
  c.outline = {};
  c.color = {40, 40, 40, 255};
  // The margin shrinks with narrow fields: 8 units normally, but 5 on each side of a 20 wide one,
  // leaving 10 for text.
  const float inset = std::min(8.0f, c.rect.width / 4);
  c.rect = {c.rect.x + inset, c.rect.y, std::max(0.0f, c.rect.width - 2 * inset), c.rect.height};
  // The letters are half the box's height, held within 12 and 32: a 50 high field gets 25. The
  // text goes in as one run, so tags typed into it are not read.
  c.runs = {TextRun{shown, c.color, static_cast<int>(std::clamp(c.rect.height * 0.5f, 12.0f, 32.0f))}};
  c.align = HAlign::Left;
  c.valign = VAlign::Middle;
  c.wrap = false;
  out.commands.push_back(std::move(c));
}

}  // namespace

void AppendCanvas(DrawList& out) {
  const Affine view = CanvasToDesign();
  const Rect screen{0, 0, out.size.x, out.size.y};
  auto& pictures = PictureFiles::Get();
  // Filled by the walk that leaves out parked pages and used again for the transforms below, so
  // both see the same poses.
  PoseCache poses;
  for (canvas::Graphic* g : GraphicsNearTheScreen(view, poses)) {
    const auto* r = g->GetComponent<canvas::RectTransform>();
    if (!r || g->color.a <= 0) continue;
    DrawCommand c;
    c.transform = PoseToDesign(poses.Of(*g->transform()), view);
    // A zero scale on an axis flattens the graphic to nothing.
    if (c.transform.Determinant() == 0) continue;
    c.rect = LocalRect(*r);
    // Turned to y down like the rectangle, so that the command's pivot lands on the transform's
    // own position.
    c.pivot = {r->pivot.x, 1 - r->pivot.y};
    c.clip = screen;
    if (!OnScreen(c.Bounds(), screen)) continue;
    c.owner = g;
    c.color = Bytes(g->color);
    if (auto* text = dynamic_cast<canvas::Text*>(g)) {
      if (text->text().empty()) continue;
      c.kind = DrawKind::Text;
      // The base run has the label's alpha in its colour already, so only runs recoloured by a tag
      // are scaled below: an opaque tag colour in a label of alpha 128 ends at 128.
      TextRun base{text->text(), c.color, text->fontSize()};
      if (text->supportRichText)
        c.runs = RichTextRuns(text->text(), base);
      else
        c.runs.push_back(base);
      // A tag's colour is seen through the label's own alpha.
      for (TextRun& run : c.runs)
        if (run.color != c.color) run.color.a = static_cast<uint8_t>(run.color.a * c.color.a / 255);
      c.align = HorizontalOf(text->alignment());
      c.valign = VerticalOf(text->alignment());
    } else if (auto* image = dynamic_cast<canvas::Image*>(g); image && image->sprite) {
      c.kind = DrawKind::Picture;
      // A nameless sprite goes by its object's name, which then picks both the file and the
      // placeholder's colour.
      c.name = image->sprite->name.empty() ? g->gameObject()->name() : image->sprite->name;
      c.file = pictures.Resolve(c.name).file;
      c.source = {0, 0, 1, 1};
      // No image file: the name's own colour, tinted by the graphic, stands in. Corners and
      // outline follow the shorter side, so 100 x 60 gets a radius of 9 and a line of 2.4.
      if (c.file.empty()) {
        c.color = Multiply(PlaceholderColor(c.name), c.color);
        c.outline = PlaceholderOutline(c.color);
        c.radius = std::min(c.rect.width, c.rect.height) * 0.15f;
        c.lineWidth = std::max(1.0f, std::min(c.rect.width, c.rect.height) * 0.04f);
      }
    } else {
      c.kind = DrawKind::FillRect;  // an image without a sprite: its colour
    }
    const auto* field = g->GetComponent<canvas::InputField>();
    // Copied before the move empties it, because the field's text starts from the box and must be
    // pushed after it to lie on top.
    DrawCommand box = c;
    out.commands.push_back(std::move(c));
    if (field && field->isActiveAndEnabled()) AppendFieldText(out, std::move(box), *field);
  }
}

Rect GraphicBounds(const canvas::Graphic& graphic, const Affine& canvasToDesign) {
  const auto* r = graphic.GetComponent<canvas::RectTransform>();
  return r ? GraphicToDesign(graphic, canvasToDesign).MapRect(LocalRect(*r)) : Rect{};
}

canvas::Graphic* CanvasHitTest(Vec2 design) {
  const Affine view = CanvasToDesign();
  auto& root = ui::GRoot::inst();
  if (design.x < 0 || design.y < 0 || design.x >= root.width() || design.y >= root.height()) return nullptr;
  PoseCache poses;
  auto graphics = GraphicsNearTheScreen(view, poses);
  // From the last drawn to the first, so the first match is the topmost.
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    canvas::Graphic* g = *it;
    const auto* r = g->GetComponent<canvas::RectTransform>();
    // The colour's alpha is not asked, so a fully transparent graphic, which is not drawn, can
    // still take touches.
    if (!g->raycastTarget || !r) continue;
    Affine inverse;
    // The point is brought into the graphic's own space, so a turned one is tested by its true
    // shape and not by the box around it. A flattened one has no inverse and is passed over.
    if (!GraphicToDesign(*g, view).Invert(inverse)) continue;
    Vec2 p = inverse.Apply(design);
    Rect rect = LocalRect(*r);
    // The right and bottom edges are left out, so two boxes side by side never both claim the line
    // between them.
    if (p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height) return g;
  }
  return nullptr;
}

bool CanvasPointer::Down(Vec2 design) {
  auto& state = Pointer();
  // Cleared first, so a press that hits nothing cannot leave an older target for Up to click.
  state.pressed = {};
  canvas::Graphic* hit = CanvasHitTest(design);
  // A field under the finger takes the focus; anywhere else drops it.
  auto* field = hit ? hit->GetComponent<canvas::InputField>() : nullptr;
  canvas::InputField::Focus(field && field->interactable && field->isActiveAndEnabled() ? field : nullptr);
  GameObject* target = hit ? canvas::PointerTargetOf(hit->gameObject()) : nullptr;
  if (!target) return false;
  state.pressed = Ref<GameObject>(target);
  if (auto* button = target->GetComponent<canvas::Button>()) button->SetPressed(true);
  if (auto* trigger = target->GetComponent<canvas::EventTrigger>(); trigger && trigger->enabled())
    trigger->OnPointerDown({{design.x, design.y}, 0});
  return true;
}

bool CanvasPointer::Up(Vec2 design) {
  auto& state = Pointer();
  GameObject* target = state.pressed.get();
  // Forgotten before any handler runs, so HasPress is already false inside them.
  state.pressed = {};
  if (!target) return false;
  auto* button = target->GetComponent<canvas::Button>();
  // The button is let go and the pointer-up entries run wherever the finger is; only the click
  // depends on the place.
  if (button) button->SetPressed(false);
  if (auto* trigger = target->GetComponent<canvas::EventTrigger>(); trigger && trigger->isActiveAndEnabled())
    trigger->OnPointerUp({{design.x, design.y}, 0});
  if (!button || !button->interactable || !button->isActiveAndEnabled()) return false;
  // Tested afresh, after the pointer-up entries, so the click goes by what is under the finger
  // now. Sliding onto another graphic of the same target still clicks.
  canvas::Graphic* hit = CanvasHitTest(design);
  if (!hit || canvas::PointerTargetOf(hit->gameObject()) != target) return false;
  button->onClick.Invoke();
  return true;
}

bool CanvasPointer::HasPress() {
  return static_cast<bool>(Pointer().pressed);
}

}  // namespace engine::render
