// The draw list: one flat list of what a frame shows, in painter's order (first drawn first), built
// from the scenes' sprites and the UI root. Everything is in the UI root's design units (720 wide);
// a back end multiplies by the content scale. Nothing here knows SDL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UITypes.h"
#include "engine/ui/Walk.h"

namespace engine::render {

using ui::Affine;
using ui::Rect;
using ui::Vec2;

// Straight (not premultiplied) 8-bit colour.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// A colour as the toolkit reads one (ui::ParseColor: "#RGB", "#RRGGBB", "#RRGGBBAA", a few names);
// false leaves `out` alone.
bool ParseColor(std::string_view text, Rgba& out);
// The colour scaled in alpha by `alpha` (0..1).
Rgba WithAlpha(Rgba c, float alpha);
// Each channel times the other's (a tint), alpha included.
Rgba Multiply(Rgba c, Rgba tint);
// Darker by the factor (0..1 of the brightness kept), alpha unchanged.
Rgba Darker(Rgba c, float keep);
// The grey of the same brightness.
Rgba Desaturate(Rgba c);

// The placeholder of a picture the game does not ship: a colour from a stable hash of its name (the
// same name, the same colour, on every machine and run), and a darker outline.
Rgba PlaceholderColor(std::string_view name);
Rgba PlaceholderOutline(Rgba fill);

enum class DrawKind {
  FillRect,       // rect filled with color, corners rounded by radius
  StrokeRect,     // rect outlined, lineWidth wide, inside the rect
  Line,           // from (rect.x, rect.y) to (rect.x + rect.width, rect.y + rect.height)
  FillEllipse,    // inside rect
  StrokeEllipse,  //
  Picture,        // a texture (file) or, when file is empty, the placeholder of `name`
  Text,           // runs laid out in rect
  Vignette,       // the camera's darkened frame over the whole rect
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// A stretch of text with one look. Sizes in design units.
struct TextRun {
  std::string text;
  Rgba color;
  int size = 24;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const TextRun&) const = default;
};

struct DrawCommand {
  DrawKind kind = DrawKind::FillRect;
  Affine transform;  // the local geometry below to design units
  Rect rect;         // local geometry
  Rect clip;         // design units; nothing shows outside it
  Rgba color;        // fill, line, tint or text colour, the tree's alpha applied
  float lineWidth = 1;
  float radius = 0;
  bool grayed = false;          // drawn desaturated
  const void* owner = nullptr;  // the UI object or sprite it came from, for tests and tools

  // Pictures.
  std::string name;        // what it shows: a UI URL or a sprite name
  std::string file;        // the shipped image file it resolved to; empty = placeholder
  Rect source;             // the part of the texture in 0..1 units of its size ({0, 0, 1, 1} = all)
  bool nineSlice = false;  // corners keep their size, edges and centre stretch
  Rect grid;               // the stretching centre, in the texture's pixels
  Vec2 pivot;              // 0..1 of rect
  Rgba outline;            // the placeholder's outline

  // Text.
  std::vector<TextRun> runs;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool wrap = true;  // wrap at the rect's width; false keeps one line per line break
  float lineSpacing = 0;

  // The axis-aligned box the command covers, in design units (clip not applied).
  Rect Bounds() const { return transform.MapRect(rect); }
  // Where the pivot lands, the turn in degrees (clockwise) and the scale (negative = mirrored).
  Vec2 Position() const;
  float Rotation() const;
  Vec2 Scale() const;
};

struct PostEffects {
  bool vignette = false;
  bool colorFringe = false;
};

struct DrawList {
  std::vector<DrawCommand> commands;
  Vec2 size{720, 1280};    // the root's size in design units
  float contentScale = 1;  // screen pixels per design unit
  Rgba clearColor{24, 26, 32, 255};
  PostEffects effects;  // of the main camera, as switched this frame

  void Clear() {
    commands.clear();
    effects = {};
  }
  DrawCommand& Add(DrawKind kind) {
    commands.emplace_back();
    commands.back().kind = kind;
    return commands.back();
  }
};

// Whether the command is an opaque, square-cornered, upright box that holds a whole `width` x `height`
// target (in pixels of `scale` per unit), its clip too: nothing drawn before it shows.
bool CoversTarget(const DrawCommand& c, float width, float height, float scale = 1);

}  // namespace engine::render
