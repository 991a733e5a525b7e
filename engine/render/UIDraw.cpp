/*
 * Walks the UI tree and appends draw commands for what each visited object shows. The walk hands
 * every node to DrawVisitor::Enter, which drops transparent nodes, tests the box against the clip
 * and picks a drawing method by object kind. Those methods build commands through Add, which
 * copies the node's transform, clip and owner, and they multiply in the node's alpha themselves.
 * Commands are painted in the order they are added, so backgrounds go in before outlines and text.
 * Pictures with no file, and buttons and bars with no art of their own, get placeholder shapes
 * coloured by name.
 */
#include "engine/render/UIDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Pictures.h"
#include "engine/render/TextFit.h"
#include "engine/ui/GList.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Walk.h"
#include "engine/ui/Widgets.h"

namespace engine::render {

namespace {

using ui::GObject;
using ui::ObjectKind;
using ui::WalkNode;

// The fallback is a copy that doubles as the parse target, so text that cannot be read as a colour
// leaves it as the result.
Rgba Color(const std::string& text, Rgba fallback) {
  ParseColor(text, fallback);
  return fallback;
}

Rgba ToRgba(const ui::Color& c) {
  // Clamping comes after rounding, so channels outside 0 to 1 saturate and do not wrap in the
  // byte: 0.5 gives 128, 1.2 gives 255.
  auto b = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// A corner radius that reads as "rounded" at any size, never more than a third of the short side.
float PlaceholderRadius(float w, float h) {
  // A 90 x 30 box gets a radius of 10, a 100 x 60 box the full 12.
  return std::min(12.0f, std::min(w, h) / 3);
}

bool IsPictureKind(const GObject& o) {
  if (o.kind() == ObjectKind::Image || o.kind() == ObjectKind::Graph) return true;
  // A loader counts only once it has an icon; an empty one would leave the button with no look at
  // all.
  return o.kind() == ObjectKind::Loader && !o.icon().empty();
}

// A button draws a look of its own only when no picture of its children covers it.
bool HasCoveringPicture(const ui::GComponent& com) {
  for (auto& c : com.children()) {
    const GObject& o = *c;
    if (!o.visible || !IsPictureKind(o)) continue;
    // The child's scale counts, so a 50 wide child at scale 2 covers a 100 wide button. Half a
    // unit of slack on every side absorbs rounding in the layout.
    if (o.x <= 0.5f && o.y <= 0.5f && o.x + o.width * o.scaleX >= com.width - 0.5f &&
        o.y + o.height * o.scaleY >= com.height - 0.5f)
      return true;
  }
  return false;
}

// The visitor that the walk drives. It holds references to the output list and the picture files,
// so both must outlive the walk; it keeps no state between nodes.
struct DrawVisitor {
  DrawList& out;
  PictureFiles& pictures;

  bool Done() const { return false; }
  void Leave(const WalkNode&) {}

  // Starts a command with the fields that all kinds share. Alpha is not among them: callers put it
  // into their colours. Each caller finishes one command before adding the next, so none relies on
  // the returned reference after a later Add.
  DrawCommand& Add(DrawKind kind, const WalkNode& n, Rect rect) {
    DrawCommand& c = out.Add(kind);
    c.transform = n.toGlobal;
    c.rect = rect;
    c.clip = n.clip;
    c.grayed = n.grayed;
    c.owner = n.object;
    return c;
  }

  void Picture(const WalkNode& n, const std::string& name, Rgba tint, Rect rect, Rect source = {0, 0, 1, 1}) {
    DrawCommand& c = Add(DrawKind::Picture, n, rect);
    c.name = name;
    const PictureFile& picture = pictures.Resolve(name);
    c.file = picture.file;
    // A partly filled image shows just a part of its source, such as a width of 0.4, and is then
    // drawn plainly, without the nine-slice grid.
    c.nineSlice = picture.nineSlice && source.width >= 1;
    c.grid = picture.grid;
    c.source = source;
    if (c.file.empty()) {
      // The outline and the caption are derived from the fill before the node's alpha goes in, so
      // that alpha is applied once to each of them.
      Rgba fill = Multiply(PlaceholderColor(name), tint);
      c.color = WithAlpha(fill, n.alpha);
      c.outline = WithAlpha(PlaceholderOutline(fill), n.alpha);
      c.radius = PlaceholderRadius(rect.width, rect.height);
      c.lineWidth = 2;
      Caption(n, name, rect, fill);
    } else {
      c.color = WithAlpha(tint, n.alpha);
    }
  }

  // A package item's caption on its placeholder: centred, dark or light against the fill, as large as
  // fits (with the font's measures; a third of the height without them).
  void Caption(const WalkNode& n, const std::string& url, const Rect& rect, Rgba fill) {
    std::string pkg, item;
    if (!ui::UIPackage::ParseURL(url, pkg, item)) return;
    const ui::UIPackage* package = ui::UIPackage::GetByName(pkg);
    const ui::PackageItem* found = package ? package->GetItem(item) : nullptr;
    if (!found || found->caption.empty() || rect.width <= 4 || rect.height <= 4) return;
    // The weights sum to 1000, so the threshold is a brightness of 140 out of 255. White reaches
    // 255000 and takes dark text; pure red reaches 76245 and takes light text.
    const bool light = fill.r * 299 + fill.g * 587 + fill.b * 114 > 140000;
    TextRun run;
    run.text = found->caption;
    run.color = WithAlpha(light ? Rgba{40, 30, 20, 255} : Rgba{255, 255, 250, 255}, n.alpha);
    // The starting size: a 60 high box gives 20, a 300 high one stops at 40, a 15 high one is
    // raised to 8. ShrinkToFit may then reduce it.
    run.size = std::max(8, static_cast<int>(std::min(rect.height / 3, 40.0f)));
    // The inset of 2 on each side is why boxes of 4 or less were turned away above.
    DrawCommand& c = Add(DrawKind::Text, n, {rect.x + 2, rect.y + 2, rect.width - 4, rect.height - 4});
    c.runs = {run};
    c.color = run.color;
    c.align = HAlign::Center;
    c.valign = VAlign::Middle;
    if (const TextMetrics* metrics = InstalledTextMetrics())
      ShrinkToFit(c.runs, c.rect, c.align, c.valign, c.wrap, *metrics);
  }

  // Fill and outline are independent commands, the outline on top; either is left out when its
  // colour is fully transparent, and the outline also when its line size is not positive. Shapes
  // other than "rect" and "ellipse" draw nothing here.
  void Shape(const WalkNode& n, const ui::GGraph& g) {
    Rect box{0, 0, g.width, g.height};
    bool ellipse = g.shape == "ellipse";
    if (!ellipse && g.shape != "rect") return;
    Rgba fill = WithAlpha(Color(g.fillColor, {255, 255, 255, 255}), n.alpha);
    if (fill.a > 0) {
      DrawCommand& c = Add(ellipse ? DrawKind::FillEllipse : DrawKind::FillRect, n, box);
      c.color = fill;
      c.radius = ellipse ? 0 : g.cornerRadius;
    }
    Rgba line = WithAlpha(Color(g.lineColor, {0, 0, 0, 255}), n.alpha);
    if (g.lineSize > 0 && line.a > 0) {
      DrawCommand& c = Add(ellipse ? DrawKind::StrokeEllipse : DrawKind::StrokeRect, n, box);
      c.color = line;
      c.lineWidth = g.lineSize;
      c.radius = ellipse ? 0 : g.cornerRadius;
    }
  }

  // A text input's box, so that a field with nothing typed is still seen and tapped.
  void InputBox(const WalkNode& n, const ui::GTextInput& in) {
    Rect box{0, 0, in.width, in.height};
    DrawCommand& fill = Add(DrawKind::FillRect, n, box);
    fill.color = WithAlpha({255, 255, 255, 200}, n.alpha);
    fill.radius = 4;
    DrawCommand& line = Add(DrawKind::StrokeRect, n, box);
    line.color = WithAlpha(in.focused() ? Rgba{40, 120, 220, 255} : Rgba{120, 120, 120, 255}, n.alpha);
    line.lineWidth = in.focused() ? 2 : 1;
    line.radius = 4;
  }

  // Picks the text to show (the prompt, stars for a password, or the field's own runs), converts
  // it to the renderer's runs, adds the caret and emits a single text command. An input's box is
  // added first so that it lies behind the text.
  void Text(const WalkNode& n, const ui::GTextField& t) {
    Rgba color = ToRgba(t.textColor());
    std::vector<ui::TextRun> parsed;
    auto* input = dynamic_cast<const ui::GTextInput*>(&t);
    if (input) InputBox(n, *input);
    if (auto* in = input; in && t.text().empty()) {
      // The prompt shows, faded, while nothing is typed.
      parsed = ui::ParseRichText(in->promptText);
      color = WithAlpha(color, 0.5f);
    } else if (in && in->password) {
      parsed.push_back({});
      // One star per visible character, so the real text never reaches the draw list.
      parsed.back().text.assign(static_cast<size_t>(t.VisibleLength()), '*');
    } else {
      parsed = t.ShownRuns();
    }
    std::vector<TextRun> runs;
    for (const ui::TextRun& p : parsed) {
      if (p.text.empty()) continue;  // a picture run ([img]) has no text to draw
      TextRun r;
      r.text = p.text;
      r.color = WithAlpha(p.hasColor ? ToRgba(p.color) : color, n.alpha);
      // A run with its own colour still takes the field's alpha, which is how coloured parts of a
      // prompt fade along with the rest.
      if (p.hasColor) r.color = WithAlpha(r.color, color.a / 255.0f);
      r.size = p.size > 0 ? p.size : t.fontSize;
      r.bold = p.bold;
      r.italic = p.italic;
      r.underline = p.underline;
      runs.push_back(std::move(r));
    }
    if (input && input->focused()) {  // the caret, at the end
      TextRun caret;
      caret.text = "|";
      caret.color = WithAlpha(color, n.alpha);
      caret.size = t.fontSize;
      if (input->text().empty()) runs.clear();  // the prompt gives way to the caret
      runs.push_back(std::move(caret));
    }
    // Tested after the caret is added, so a focused but empty input still gets its text command.
    if (runs.empty()) return;
    DrawCommand& c = Add(DrawKind::Text, n, {0, 0, t.width, t.height});
    c.runs = std::move(runs);
    c.color = WithAlpha(color, n.alpha);
    c.align = t.align == ui::AlignType::Center  ? HAlign::Center
              : t.align == ui::AlignType::Right ? HAlign::Right
                                                : HAlign::Left;
    c.valign = t.verticalAlign == ui::VertAlignType::Middle   ? VAlign::Middle
               : t.verticalAlign == ui::VertAlignType::Bottom ? VAlign::Bottom
                                                              : VAlign::Top;
    // Shrinking needs the font's measures; without them (headless) the text keeps its size.
    if (const TextMetrics* metrics = InstalledTextMetrics(); t.shrink && metrics)
      ShrinkToFit(c.runs, c.rect, c.align, c.valign, c.wrap, *metrics);
  }

  // Draws a button that has no covering picture: a filled box, its outline and, when selected, a
  // ring. The colour comes from the resource URL, or the name without one, so buttons made from
  // one resource share it; pressing darkens the fill and the outline derived from it.
  void Button(const WalkNode& n, const ui::GButton& b) {
    bool down = b.pressed();
    if (HasCoveringPicture(b)) return;
    std::string name = b.resourceURL.empty() ? b.name : b.resourceURL;
    Rgba fill = PlaceholderColor(name);
    if (down) fill = Darker(fill, 0.7f);
    Rect box{0, 0, b.width, b.height};
    float r = PlaceholderRadius(b.width, b.height);
    DrawCommand& c = Add(DrawKind::FillRect, n, box);
    c.color = WithAlpha(fill, n.alpha);
    c.radius = r;
    DrawCommand& o = Add(DrawKind::StrokeRect, n, box);
    o.color = WithAlpha(PlaceholderOutline(fill), n.alpha);
    o.radius = r;
    o.lineWidth = 2;
    if (b.selected) {
      // A check or radio button that is on wears a light ring inside its outline.
      DrawCommand& s = Add(DrawKind::StrokeRect, n, {3, 3, b.width - 6, b.height - 6});
      s.color = WithAlpha({255, 255, 240, 255}, n.alpha);
      // The ring is inset by 3, and a radius smaller by 3 keeps its corners parallel to the
      // outline's.
      s.radius = std::max(0.f, r - 3);
      s.lineWidth = 3;
    }
  }

  // A bar without its own "bar" child (or a slider without a "grip") shows its value itself.
  void Value(const WalkNode& n, const ui::GComponent& o, double fraction, bool slider) {
    if (o.FindChild(slider ? "grip" : "bar") || (!slider && o.FindChild("bar_v"))) return;
    float ratio = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    Rgba base = PlaceholderColor(o.resourceURL.empty() ? o.name : o.resourceURL);
    Rect box{0, 0, o.width, o.height};
    float r = PlaceholderRadius(o.width, o.height);
    DrawCommand& track = Add(DrawKind::FillRect, n, box);
    track.color = WithAlpha(Darker(base, 0.45f), n.alpha);
    track.radius = r;
    if (ratio > 0) {
      // A ratio of 0.25 on a 200 wide bar fills 50 units from the left. At zero no fill is added,
      // and the track alone shows.
      DrawCommand& fill = Add(DrawKind::FillRect, n, {0, 0, o.width * ratio, o.height});
      fill.color = WithAlpha(base, n.alpha);
      fill.radius = r;
    }
    if (slider) {
      float side = o.height;
      // The grip is a circle as wide as the bar is high, centred on the value: for a 200 x 20
      // slider at 0.25 it spans 40 to 60. At either end half of it stands outside the box.
      DrawCommand& grip = Add(DrawKind::FillEllipse, n, {o.width * ratio - side / 2, 0, side, side});
      grip.color = WithAlpha({250, 250, 250, 255}, n.alpha);
    }
  }

  bool Enter(const WalkNode& n) {
    // Returning false keeps the walk out of the children, which would be transparent too.
    if (n.alpha <= 0) return false;
    GObject& o = *n.object;
    Rect bounds = n.toGlobal.MapRect({0, 0, o.width, o.height});
    Rect shown = ui::Intersect(bounds, n.clip);
    bool onScreen = shown.width > 0 && shown.height > 0;
    if (!onScreen) return true;  // children may stand outside their parent's box
    // The casts below are unchecked, so kind() must match the object's real class.
    switch (o.kind()) {
      case ObjectKind::Graph:
        Shape(n, static_cast<const ui::GGraph&>(o));
        break;
      case ObjectKind::Image: {
        auto& img = static_cast<const ui::GImage&>(o);
        if (img.src.empty()) break;
        float fill = std::clamp(img.fillAmount, 0.f, 1.f);
        if (fill <= 0) break;
        // The box and the source are cut by the same fraction, so a fill of 0.4 shows the left 40%
        // of the picture at its normal scale and does not squeeze the whole of it.
        Picture(n, img.src, Color(img.color, {255, 255, 255, 255}), {0, 0, o.width * fill, o.height},
                {0, 0, fill, 1});
        break;
      }
      case ObjectKind::Loader: {
        auto& ld = static_cast<const ui::GLoader&>(o);
        if (ld.url().empty()) break;
        Picture(n, ld.url(), Color(ld.color, {255, 255, 255, 255}), {0, 0, o.width, o.height});
        break;
      }
      case ObjectKind::SkeletonLoader: {
        auto& sk = static_cast<const ui::GSkeletonLoader&>(o);
        // Without a URL the object's name stands in, so a skeleton goes through Picture in either
        // case.
        Picture(n, sk.url.empty() ? sk.name : sk.url, {255, 255, 255, 255}, {0, 0, o.width, o.height});
        break;
      }
      case ObjectKind::TextField:
      case ObjectKind::TextInput:
        Text(n, static_cast<const ui::GTextField&>(o));
        break;
      case ObjectKind::Button:
        Button(n, static_cast<const ui::GButton&>(o));
        break;
      case ObjectKind::ProgressBar: {
        auto& p = static_cast<const ui::GProgressBar&>(o);
        Value(n, p, p.fraction(), false);
        break;
      }
      case ObjectKind::Slider: {
        auto& s = static_cast<const ui::GSlider&>(o);
        double span = s.max() - s.min();
        Value(n, s, span > 0 ? (s.value() - s.min()) / span : 0, true);
        // An empty or reversed range counts as zero, which avoids dividing by zero.
        break;
      }
      // Other kinds draw nothing of their own, but returning true below still lets the walk visit
      // their children.
      default:
        break;
    }
    return true;
  }
};

}  // namespace

// Adds to whatever the list already holds; clearing it between frames is up to the caller.
void AppendStage(const ui::GRoot& root, DrawList& out) {
  DrawVisitor visitor{out, PictureFiles::Get()};
  ui::WalkStage(root, ui::WalkOrder::PaintersOrder, visitor);
}

void AppendObject(ui::GObject& object, const ui::GRoot& root, DrawList& out) {
  DrawVisitor visitor{out, PictureFiles::Get()};
  // The clip starts as the whole stage, so parts of the object beyond the screen are cut as they
  // would be in a full walk.
  ui::WalkObject(object, {0, 0, root.width(), root.height()}, ui::WalkOrder::PaintersOrder, visitor);
}

}  // namespace engine::render
