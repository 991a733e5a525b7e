// The engine's canvas (engine/canvas) in the frame: its graphics drawn above the scenes' sprites and
// below the UI root, and the finger's presses and releases that the UI root leaves (nothing of it
// under the finger) handed to the canvas's buttons and pointer triggers. Drawing and hit tests both
// walk GraphicsInPaintersOrder, through the same map from the canvas's world space to design units,
// so a tap lands on what is drawn where it lands.
//
// World space is the scenes': the main camera sees the canvas as it sees sprites. With no main
// camera the canvas is an overlay whose world units are the screen's pixels, origin at the lower left.
// Graphics off the screen (pages parked far away) are neither drawn nor touched; their objects keep
// their updates.
#pragma once

#include "engine/canvas/Canvas.h"
#include "engine/render/DrawList.h"

namespace engine::render {

// The canvas's world space to the UI root's design units (y down).
Affine CanvasToDesign();
// A graphic's own rectangle space (its RectTransform's, y down, see DrawCommand) to design units.
Affine GraphicToDesign(const canvas::Graphic& graphic, const Affine& canvasToDesign);
// A graphic's rectangle in design units (the box around it when turned); empty without a RectTransform.
Rect GraphicBounds(const canvas::Graphic& graphic, const Affine& canvasToDesign);

void AppendCanvas(DrawList& out);

// A label's text as runs: <b>, <i>, <size=N>, <color=...> open a style that the matching closing tag
// ends; a tag that is not one of these, or a closing tag with nothing to close, is text.
std::vector<TextRun> RichTextRuns(const std::string& text, const TextRun& base);

// The topmost graphic that takes touches under a design point, or none.
canvas::Graphic* CanvasHitTest(Vec2 design);

// The finger on the canvas (InputState calls these when the UI root has nothing under the finger).
class CanvasPointer {
 public:
  // Runs the pointer-down entries of the target under the point and presses its button; false when
  // no target is there.
  static bool Down(Vec2 design);
  // Runs the pointer-up entries of the pressed target and clicks its button when the finger is
  // still over it and the button is interactable; true when a click ran.
  static bool Up(Vec2 design);
  static bool HasPress();
};

}  // namespace engine::render
