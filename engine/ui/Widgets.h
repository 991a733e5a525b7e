// The leaf and small composite kinds: buttons, labels, text, input, loaders, images, graphs,
// progress bars, sliders and the skeletal-animation loader. Headless: they keep the state a
// renderer draws.
#pragma once

#include <any>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/GComponent.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIPackage.h"

namespace engine::ui {

// Title and icon of a button or a label. A child "title" (text or label) and a child "icon"
// (loader) mirror them, as the package lays them out.
class TitledComponent : public GComponent {
 public:
  std::string title() const;
  void SetTitle(const std::string& value);
  std::string text() const override { return title(); }
  void SetText(const std::string& value) override { SetTitle(value); }
  std::string icon() const override;
  void SetIcon(const std::string& value) override;

 private:
  std::string title_;
  std::string icon_;
};

class GLabel : public TitledComponent {
 public:
  ObjectKind kind() const override { return ObjectKind::Label; }
};

enum class ButtonMode { Common, Check, Radio };

// How a button looks now: down while a pointer presses it and is over it; selected for a
// selected check or radio button.
enum class ButtonState { Up, Down, Selected, SelectedDown };
const char* ToString(ButtonState state);

// A button. Its look follows its state: a controller named "button" of the button, when it has
// one, takes the page named "up", "down", "selected" or "selectedDown" (or, without such names,
// the page of that index), so gears can change the look per state.
class GButton : public TitledComponent {
 public:
  ObjectKind kind() const override { return ObjectKind::Button; }
  bool selected = false;
  ButtonMode mode = ButtonMode::Common;
  // Check buttons toggle and radio buttons select themselves when clicked.
  bool changeStateOnClick = true;

  ButtonState state() const;
  bool pressed() const { return pressed_ && over_; }
  // Sets `selected` and the look (setting the field alone leaves the "button" controller's page
  // behind until the next state change; state() reads the field).
  void SetSelected(bool value);
  // Brings the "button" controller to the state's page.
  void UpdateState();

 private:
  friend class GRoot;
  bool pressed_ = false;
  bool over_ = false;
};

enum class AlignType { Left, Center, Right };
enum class VertAlignType { Top, Middle, Bottom };

// Text kept verbatim, markup included: "[color=#FF3300][b]..[/b][/color]" and
// "<color=#ff2727>..</color>" (RichText.h). The typing effect reveals visible characters only.
class GTextField : public GObject {
 public:
  ObjectKind kind() const override { return ObjectKind::TextField; }
  std::string text() const override { return text_; }
  void SetText(const std::string& value) override;
  std::string font;
  int fontSize = 24;
  std::string color = "#000000";
  AlignType align = AlignType::Left;
  VertAlignType verticalAlign = VertAlignType::Top;
  // autoSize "shrink": the text is drawn smaller, as far as it must, to stay inside its box.
  bool shrink = false;

  // The text without markup tags.
  std::string VisibleText() const;
  // Visible characters (code points) without markup.
  int VisibleLength() const;
  // What shows now: all of the visible text, or the typed part while a typing effect runs.
  std::string ShownText() const;
  // The same as styled runs, for drawing.
  std::vector<TextRun> ShownRuns() const;
  // `color` parsed (black when it is not a colour).
  Color textColor() const;
  int typedCount() const { return typed_; }  // -1 = everything shows

 private:
  friend class TypingEffect;
  std::string text_;
  int typed_ = -1;
  int typingSerial_ = 0;
};

// A text the player types. A press on it gives it the focus (GRoot::focus); keyboard text goes in
// at the caret, editing keys move the caret or delete, and "Return" (or "Enter") submits.
class GTextInput : public GTextField {
 public:
  ObjectKind kind() const override { return ObjectKind::TextInput; }
  std::string promptText;
  int maxLength = 0;  // 0 = no limit, in code points
  bool password = false;
  bool editable = true;
  // The player typed: applies maxLength and fires onChanged. Code calls SetText, which fires nothing.
  void Input(const std::string& value);
  Signal<GTextInput&> onChanged;
  Signal<GTextInput&> onSubmit;
  Signal<GTextInput&> onFocusIn;
  Signal<GTextInput&> onFocusOut;

  bool focused() const;
  // In code points from the start.
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int position);
  // Typed text at the caret (the part past maxLength is dropped); fires onChanged when it changed.
  void InsertText(const std::string& typed);
  // An editing key; false for a key it does not handle.
  bool KeyDown(const std::string& key);
  // What shows: the prompt while empty, bullets for a password, else the text.
  bool showsPrompt() const { return text().empty(); }
  std::string DisplayText() const;

 private:
  int caret_ = 0;
};

// How a loader fits its picture: at its own size, scaled whole into the loader (keeping its shape),
// to the loader's height or width, stretched to the loader, or scaled to cover it.
enum class LoaderFill { None, Scale, ScaleMatchHeight, ScaleMatchWidth, ScaleFree, ScaleNoBorder };
bool ParseLoaderFill(const std::string& name, LoaderFill& out);

// Shows a picture (or another package item) by URL: a "ui://" item, or a file under the resources
// folder. A URL that names neither leaves it empty with a warning.
class GLoader : public GObject {
 public:
  ObjectKind kind() const override { return ObjectKind::Loader; }
  std::string url() const { return url_; }
  void SetURL(const std::string& value);
  std::string icon() const override { return url_; }
  void SetIcon(const std::string& value) override { SetURL(value); }
  bool hasContent() const { return hasContent_; }
  std::string color = "#FFFFFF";
  LoaderFill fill = LoaderFill::None;
  AlignType align = AlignType::Left;
  VertAlignType verticalAlign = VertAlignType::Top;
  // The loader takes the size of each picture it is given (when the picture's size is known).
  bool autoSize = false;

  // The package item shown, or none (a picture by path, or nothing).
  const PackageItem* item() const;
  // The picture's own size: its item's; (0, 0) when unknown.
  Vec2 pictureSize() const;
  // Where the picture stands in the loader's space, by fill and alignment; the whole loader when
  // the picture's size is unknown.
  Rect contentRect() const;
  // The shipped file of the picture, or empty (drawn as a placeholder).
  std::string pictureFile() const { return UIPackage::FindPictureFile(url_); }
  Color tint() const { return ColorOr(color, Color{1, 1, 1, 1}); }

 private:
  std::string url_;
  bool hasContent_ = false;
};

// A package picture at the image's size (stretched by its item's nine-slice grid when it has one).
class GImage : public GObject {
 public:
  ObjectKind kind() const override { return ObjectKind::Image; }
  std::string src;  // the package item it shows
  std::string color = "#FFFFFF";
  float fillAmount = 1;
  // The item of `src`, or none.
  const PackageItem* item() const;
  std::string pictureFile() const { return UIPackage::FindPictureFile(src); }
  Color tint() const { return ColorOr(color, Color{1, 1, 1, 1}); }
};

// A shape, or a holder for an engine object shown inside the UI (a particle, a skeleton...).
// The points of a graph's polygon, in the graph's own space, in order around the outline.
struct PolygonMesh {
  std::vector<Vec2> points;
};

class GGraph : public GObject {
 public:
  ObjectKind kind() const override { return ObjectKind::Graph; }
  void DrawRect(float w, float h, float lineWidth, const std::string& line, const std::string& fill);
  // Makes the graph a polygon of the points (shape "polygon").
  void DrawPolygon(std::vector<Vec2> points, const std::string& fill);
  // The polygon's mesh while the shape is "polygon", else none.
  PolygonMesh* polygon() { return shape == "polygon" ? &polygon_ : nullptr; }
  std::string shape = "empty";  // "empty", "rect", "ellipse", "polygon"
  float cornerRadius = 0;       // rounds the corners of a "rect"
  float lineSize = 0;
  std::string lineColor = "#000000";
  std::string fillColor = "#FFFFFF";
  // The wrapped engine object; replacing it drops the old one.
  void SetNativeObject(std::any object) { native_ = std::move(object); }
  const std::any& nativeObject() const { return native_; }
  template <class T>
  T* nativeObjectAs() {
    return std::any_cast<T>(&native_);
  }

 private:
  std::any native_;
  PolygonMesh polygon_;
};

// A value between min and max shown by its bar: a child "bar" takes the value's share of its
// laid-out width, a child "bar_v" of its height.
class GProgressBar : public GComponent {
 public:
  ObjectKind kind() const override { return ObjectKind::ProgressBar; }
  double min() const { return min_; }
  double max() const { return max_; }
  double value() const { return value_; }
  void SetMin(double v);
  void SetMax(double v);
  void SetValue(double v);
  // (value - min) / (max - min), clamped to 0..1; 0 when the range is empty.
  double fraction() const;
  // From the shown value to `to` over `duration` seconds of UI time; replaces a running one.
  int TweenValue(double to, float duration);

 private:
  void UpdateBar();
  double min_ = 0;
  double max_ = 100;
  double value_ = 0;
  int tween_ = 0;
  float barWidth_ = -1;  // the bars' laid-out sizes, taken at the first update
  float barHeight_ = -1;
};

// A progress bar the player drags: a child "grip" follows the value along the bar.
class GSlider : public GComponent {
 public:
  ObjectKind kind() const override { return ObjectKind::Slider; }
  double min() const { return min_; }
  double max() const { return max_; }
  double value() const { return value_; }
  void SetMin(double v);
  void SetMax(double v);
  // Code sets the value: clamped, fires nothing.
  void SetValue(double v);
  double fraction() const;
  // The player dragged: clamps and fires onChanged.
  void Drag(double newValue);
  // The value under a point of the slider's own space (along its width).
  double ValueAt(Vec2 local) const;
  Signal<GSlider&> onChanged;

 private:
  void UpdateBar();
  double min_ = 0;
  double max_ = 100;
  double value_ = 0;
  float barWidth_ = -1;
};

// The skeletal-animation loader. It plays its animations on the UI clock (unscaled time, times
// its own and the animation's time scale); the lengths come from the package. An animation played
// a number of times holds its last frame when done; one played looping goes on until replaced.
// Events, each in a frame after the one that caused it: "start" (first frame of a play),
// "loopComplete" (each time round but the last), "complete" (a counted play ended).
class GSkeletonLoader : public GObject {
 public:
  ObjectKind kind() const override { return ObjectKind::SkeletonLoader; }
  std::string url;
  std::string animationName;
  bool loop = false;
  bool playing = true;           // false pauses; Play starts it again
  float timeScale = 1;           // the loader's
  float animationTimeScale = 1;  // the running animation's
  std::map<std::string, float> animationLengths;
  // Plays an animation from its start, once and holding, or looping.
  void Play(const std::string& animation, bool looping);
  // `times` < 0 (or 0) loops; n plays n times round and holds.
  void Play(const std::string& animation, int times);
  // Seconds, or -1 for an animation the skeleton does not have.
  float Length(const std::string& animation) const;
  int playCount = 0;  // Play calls so far, for tests

  // Seconds into the running animation (its length once a counted play is done).
  float time() const { return time_; }
  bool isComplete() const { return complete_; }
  // Stops at the current frame; no event.
  void Stop();
  // (event, animation name).
  Signal<const std::string&, const std::string&> onEvent;

 private:
  friend struct ObjectBuilder;
  void Start(const std::string& animation, int times);
  bool Advance(double dt);
  float time_ = 0;
  int times_ = -1;
  int rounds_ = 0;
  bool complete_ = false;
  bool started_ = false;
  int serial_ = 0;  // which play the runtime's ticker belongs to
};

}  // namespace engine::ui
