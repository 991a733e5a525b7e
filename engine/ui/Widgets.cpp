/*
 * Implements the behaviour of the stock widgets: titled components, text and text input, buttons,
 * picture loaders, bars, sliders and skeleton loaders. Setters store the value first and then push
 * it into specially named children ("title", "icon", "bar", "grip") or into the "button"
 * controller, so a component lacking such a part still keeps its state. User actions such as
 * typing and dragging report through signals once the state is updated. Pictures are resolved
 * through the loaded packages, while progress tweens and skeleton playback run on the UI clock.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Timers.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/UIRuntime.h"

namespace engine::ui {

// ---- title and icon ---------------------------------------------------------------------

std::string TitledComponent::title() const {
  // A text child is the authority when there is one, so text set directly on it is seen here. The
  // stored title answers only when no text field or label bears that name.
  if (GObject* child = FindChild("title")) {
    if (dynamic_cast<GTextField*>(child) || dynamic_cast<GLabel*>(child)) return child->text();
  }
  return title_;
}

void TitledComponent::SetTitle(const std::string& value) {
  title_ = value;
  if (GObject* child = FindChild("title")) {
    if (dynamic_cast<GTextField*>(child) || dynamic_cast<GLabel*>(child)) child->SetText(value);
  }
}

std::string TitledComponent::icon() const {
  return icon_;
}

void TitledComponent::SetIcon(const std::string& value) {
  icon_ = value;
  if (GObject* child = FindChild("icon")) child->SetIcon(value);
}

// ---- text ---------------------------------------------------------------------------------

void GTextField::SetText(const std::string& value) {
  text_ = value;
  // A negative typed_ means no typing limit. Otherwise the count shrinks with a shorter text but
  // does not grow with a longer one, so the added characters stay hidden until typed_ advances.
  if (typed_ >= 0) typed_ = std::min(typed_, VisibleLength());
}

// Markup is dropped before anything is counted, so typed_ measures characters the player sees, not
// tags.
std::string GTextField::VisibleText() const {
  return PlainText(ParseRichText(text_));
}
int GTextField::VisibleLength() const {
  return CountCodePoints(VisibleText());
}

std::string GTextField::ShownText() const {
  std::string visibleText = VisibleText();
  if (typed_ < 0) return visibleText;
  return FirstCodePoints(visibleText, typed_);
}

std::vector<TextRun> GTextField::ShownRuns() const {
  return FirstCharacters(ParseRichText(text_), typed_);
}

Color GTextField::textColor() const {
  return ColorOr(color, Color{0, 0, 0, 1});
}

// Replaces the whole text, cutting it by code points so that no multi-byte character is split. The
// caret is pulled back if the text became shorter, and onChanged fires even when the text comes
// out the same.
void GTextInput::Input(const std::string& value) {
  std::string v = value;
  if (maxLength > 0 && CountCodePoints(v) > maxLength) v = FirstCodePoints(v, maxLength);
  SetText(v);
  caret_ = std::min(caret_, CountCodePoints(v));
  onChanged.Call(*this);
}

bool GTextInput::focused() const {
  return GRoot::inst().focus() == this;
}

void GTextInput::SetCaretPosition(int position) {
  caret_ = std::clamp(position, 0, CountCodePoints(text()));
}

void GGraph::DrawPolygon(std::vector<Vec2> points, const std::string& fill) {
  shape = "polygon";
  polygon_.points = std::move(points);
  fillColor = fill;
}

namespace {
// The byte offset of code point `index`.
size_t ByteOf(const std::string& s, int index) {
  // The caret counts code points but std::string works in bytes: in UTF-8, index 2 of "aéb" is
  // byte 3.
  return FirstCodePoints(s, index).size();
}
}  // namespace

// Inserts at the caret and trims the new piece, not the existing tail, to fit maxLength; zero or
// less means no limit. With maxLength 5, three characters present and four typed, the first two go
// in and the caret moves by two. A full field changes nothing and raises no signal.
void GTextInput::InsertText(const std::string& typed) {
  if (!editable || typed.empty()) return;
  std::string t = text();
  int room = maxLength > 0 ? std::max(0, maxLength - CountCodePoints(t)) : CountCodePoints(typed);
  std::string piece = FirstCodePoints(typed, room);
  if (piece.empty()) return;
  t.insert(ByteOf(t, caret_), piece);
  SetText(t);
  // The caret moves before the signal, so handlers see text and caret in agreement.
  caret_ += CountCodePoints(piece);
  onChanged.Call(*this);
}

// True means the key was consumed, even if it had no effect, such as Backspace at the start of the
// text. Other keys give false.
bool GTextInput::KeyDown(const std::string& key) {
  const std::string t = text();
  const int length = CountCodePoints(t);
  if (key == "Left") {
    SetCaretPosition(caret_ - 1);
  } else if (key == "Right") {
    SetCaretPosition(caret_ + 1);
  } else if (key == "Home") {
    caret_ = 0;
  } else if (key == "End") {
    caret_ = length;
  } else if (key == "Backspace" || key == "Delete") {
    // Both keys erase the one code point at `from`. With the caret at 2, Backspace removes index 1
    // and leaves the caret at 1; Delete removes index 2 and the caret stays.
    int from = key == "Backspace" ? caret_ - 1 : caret_;
    if (!editable || from < 0 || from >= length) return true;
    std::string next = t;
    size_t a = ByteOf(t, from), b = ByteOf(t, from + 1);
    next.erase(a, b - a);
    SetText(next);
    caret_ = from;
    onChanged.Call(*this);
  } else if (key == "Return" || key == "Enter") {
    onSubmit.Call(*this);
  } else {
    return false;
  }
  return true;
}

std::string GTextInput::DisplayText() const {
  if (showsPrompt()) return promptText;
  if (!password) return VisibleText();
  std::string bullets;
  // One bullet per code point of the raw text, so bullets line up with caret positions.
  for (int i = 0, n = CountCodePoints(text()); i < n; ++i) bullets += "\u2022";
  return bullets;
}

// ---- buttons --------------------------------------------------------------------------------

const char* ToString(ButtonState state) {
  // These strings are the page names UpdateState looks for in the "button" controller, so changing
  // one breaks the match with authored pages.
  switch (state) {
    case ButtonState::Up:
      return "up";
    case ButtonState::Down:
      return "down";
    case ButtonState::Selected:
      return "selected";
    case ButtonState::SelectedDown:
      return "selectedDown";
  }
  return "up";
}

ButtonState GButton::state() const {
  // A Common button never shows as selected, even if its flag is set.
  bool on = selected && mode != ButtonMode::Common;
  if (pressed()) return on ? ButtonState::SelectedDown : ButtonState::Down;
  return on ? ButtonState::Selected : ButtonState::Up;
}

void GButton::SetSelected(bool value) {
  selected = value;
  UpdateState();
}

void GButton::UpdateState() {
  Controller* c = FindController("button");
  if (!c) return;
  ButtonState s = state();
  int page = c->GetPageIndexByName(ToString(s));
  // Without a page of that name, the enum value serves as the index. If the controller has too few
  // pages for it, page 2 stands for selected and page 0 for the rest. The check below leaves the
  // controller alone when even that page does not exist.
  if (page < 0) page = static_cast<int>(s) < c->pageCount() ? static_cast<int>(s) : (selected ? 2 : 0);
  if (page >= 0 && page < c->pageCount()) c->SetSelectedIndex(page);
}

// ---- pictures, graphs, values ------------------------------------------------------------

bool ParseLoaderFill(const std::string& name, LoaderFill& out) {
  static const std::pair<const char*, LoaderFill> kNames[] = {
      {"none", LoaderFill::None},
      {"scale", LoaderFill::Scale},
      {"scaleMatchHeight", LoaderFill::ScaleMatchHeight},
      {"scaleMatchWidth", LoaderFill::ScaleMatchWidth},
      {"scaleFree", LoaderFill::ScaleFree},
      {"scaleNoBorder", LoaderFill::ScaleNoBorder},
  };
  for (auto& [n, f] : kNames) {
    if (name == n) {
      out = f;
      return true;
    }
  }
  // `out` keeps its former value here, so a caller's default survives an unknown name.
  return false;
}

namespace {
// The item behind a "ui://" URL, quietly (the setter has warned already).
const PackageItem* QuietItem(const std::string& url) {
  std::string pkgName, itemName;
  if (!UIPackage::ParseURL(url, pkgName, itemName)) return nullptr;
  UIPackage* pkg = UIPackage::GetByName(pkgName);
  return pkg ? pkg->GetItem(itemName) : nullptr;
}
}  // namespace

const PackageItem* GLoader::item() const {
  // Looked up on each call instead of cached, so the answer follows packages being added or
  // removed.
  return QuietItem(url_);
}

const PackageItem* GImage::item() const {
  return QuietItem(src);
}

Vec2 GLoader::pictureSize() const {
  const PackageItem* i = item();
  return i ? Vec2{i->width, i->height} : Vec2{0, 0};
}

// Gives the picture's place in the loader's own space. A 100x50 picture in a 200x200 loader
// becomes 200x100 with Scale (factor 2) and 400x200 with ScaleNoBorder (factor 4). Centred, the
// latter starts at x = -100: negative offsets mean the picture overhangs. A picture of unknown
// size takes the whole loader, which also keeps the divisions below from dividing by zero.
Rect GLoader::contentRect() const {
  Vec2 p = pictureSize();
  if (p.x <= 0 || p.y <= 0) return {0, 0, width, height};
  float w = p.x, h = p.y;
  switch (fill) {
    case LoaderFill::None:
      break;
    case LoaderFill::Scale: {
      float s = std::min(width / p.x, height / p.y);
      w = p.x * s, h = p.y * s;
      break;
    }
    case LoaderFill::ScaleMatchHeight:
      w = p.x * height / p.y, h = height;
      break;
    case LoaderFill::ScaleMatchWidth:
      w = width, h = p.y * width / p.x;
      break;
    case LoaderFill::ScaleFree:
      w = width, h = height;
      break;
    case LoaderFill::ScaleNoBorder: {
      float s = std::max(width / p.x, height / p.y);
      w = p.x * s, h = p.y * s;
      break;
    }
  }
  float x = align == AlignType::Center ? (width - w) / 2 : align == AlignType::Right ? width - w : 0;
  float y = verticalAlign == VertAlignType::Middle   ? (height - h) / 2
            : verticalAlign == VertAlignType::Bottom ? height - h
                                                     : 0;
  return {x, y, w, h};
}

void GLoader::SetURL(const std::string& value) {
  // Must come first: pictureSize() below resolves the item through url_.
  url_ = value;
  if (value.empty()) {
    hasContent_ = false;
  } else if (value.rfind("ui://", 0) == 0) {
    hasContent_ = UIPackage::GetItemByURL(value) != nullptr;
    Vec2 size = pictureSize();
    if (autoSize && hasContent_ && size.x > 0 && size.y > 0) SetSize(size.x, size.y);
  } else {
    // A picture by resource path shows only when it is shipped.
    hasContent_ = UIPackage::PictureExists(value);
    if (!hasContent_)
      Log::Warning("loader \"", name, "\": no picture \"", value, "\" in the packages or shipped");
  }
}

void GGraph::DrawRect(float w, float h, float lineWidth, const std::string& line, const std::string& fill) {
  SetSize(w, h);
  shape = "rect";
  lineSize = lineWidth;
  lineColor = line;
  fillColor = fill;
}

namespace {
double Fraction(double value, double min, double max) {
  // Written as a negation so that equal, reversed and NaN limits all give 0 instead of a bad
  // division.
  if (!(max > min)) return 0;
  return std::clamp((value - min) / (max - min), 0.0, 1.0);
}
}  // namespace

void GProgressBar::SetMin(double v) {
  min_ = v;
  UpdateBar();
}
void GProgressBar::SetMax(double v) {
  max_ = v;
  UpdateBar();
}
void GProgressBar::SetValue(double v) {
  // Stored as given; only the drawn fraction is clamped, so a value beyond the limits can still be
  // read back.
  value_ = v;
  UpdateBar();
}

double GProgressBar::fraction() const {
  return Fraction(value_, min_, max_);
}

int GProgressBar::TweenValue(double to, float duration) {
  // An earlier tween still running would write the value each frame as well, so it is ended first.
  // Zero means none is running; the completion callback restores it.
  if (tween_) Tweens::KillTween(tween_);
  tween_ = Tweens::Value(
      this, static_cast<float>(value_), static_cast<float>(to), duration, [this](float v) { SetValue(v); },
      [this] { tween_ = 0; });
  return tween_;
}

void GProgressBar::UpdateBar() {
  const float f = static_cast<float>(fraction());
  if (GObject* bar = FindChild("bar")) {
    // The full width is taken once, before the first resize. A 200 wide bar at 0.25 becomes 50
    // wide, and measuring again would make 50 the new full width. The vertical bar does the same
    // with its height.
    if (barWidth_ < 0) barWidth_ = bar->width;
    bar->SetSize(barWidth_ * f, bar->height);
  }
  if (GObject* bar = FindChild("bar_v")) {
    if (barHeight_ < 0) barHeight_ = bar->height;
    bar->SetSize(bar->width, barHeight_ * f);
  }
}

void GSlider::SetMin(double v) {
  min_ = v;
  UpdateBar();
}
void GSlider::SetMax(double v) {
  max_ = v;
  UpdateBar();
}
void GSlider::SetValue(double v) {
  // std::clamp needs ordered limits, so an empty or reversed range falls back to min_.
  value_ = max_ > min_ ? std::clamp(v, min_, max_) : min_;
  UpdateBar();
}

double GSlider::fraction() const {
  return Fraction(value_, min_, max_);
}

// The path for user changes: SetValue alone stays silent, so code can set a slider without
// triggering its handlers.
void GSlider::Drag(double newValue) {
  SetValue(newValue);
  onChanged.Call(*this);
}

// The reverse of the grip placement in UpdateBar. With a range of 0 to 10 and a 200 wide bar, x =
// 50 gives 2.5; points beyond either end give the limits. The slider's own width stands in until a
// bar has been measured.
double GSlider::ValueAt(Vec2 local) const {
  float span = barWidth_ >= 0 ? barWidth_ : width;
  double f = span > 0 ? std::clamp(local.x / span, 0.f, 1.f) : 0;
  return min_ + (max_ - min_) * f;
}

void GSlider::UpdateBar() {
  const float f = static_cast<float>(fraction());
  GObject* bar = FindChild("bar");
  if (bar && barWidth_ < 0) barWidth_ = bar->width;
  if (bar) bar->SetSize(barWidth_ * f, bar->height);
  if (GObject* grip = FindChild("grip")) {
    float span = barWidth_ >= 0 ? barWidth_ : width;
    // Centres the grip on the bar's end, so at fraction 0 half of it lies left of the bar's
    // origin.
    grip->x = span * f - grip->width / 2;
  }
}

void GSkeletonLoader::Play(const std::string& animation, bool looping) {
  Play(animation, looping ? -1 : 1);
}

void GSkeletonLoader::Play(const std::string& animation, int times) {
  // An unknown name only warns and still starts. Its length counts as zero, so a play with a
  // finite count soon completes instead of hanging.
  if (!animationLengths.empty() && !animationLengths.count(animation))
    Log::Warning("skeleton \"", name, "\": no animation \"", animation, "\"");
  ++playCount;
  Start(animation, times);
}

void GSkeletonLoader::Start(const std::string& animation, int times) {
  animationName = animation;
  times_ = times <= 0 ? -1 : times;
  loop = times_ < 0;
  playing = true;
  time_ = 0;
  rounds_ = 0;
  complete_ = false;
  started_ = false;
  // Each start takes a new serial, and the ticker compares its own with the current one. A ticker
  // left from an earlier play thus answers false and is dropped.
  const int serial = ++serial_;
  // The null key lets this ticker join while the old one is still listed. The life token keeps the
  // captured `this` from being used after the object is gone.
  UIRuntime::Get().AddPlayer(nullptr, lifeToken(),
                             [this, serial](double dt, double) { return serial == serial_ && Advance(dt); });
}

void GSkeletonLoader::Stop() {
  // Clearing `playing` alone only pauses, since the ticker lives on. Stop also retires the ticker,
  // so a new Play is needed to go on.
  playing = false;
  ++serial_;  // the ticker of this play ends
}

bool GSkeletonLoader::Advance(double dt) {
  if (complete_) return false;
  if (!playing) return true;               // paused: keeps its place
  const std::string anim = animationName;  // a handler may play another
  const int serial = serial_;
  if (!started_) {
    started_ = true;
    onEvent.Call("start", anim);
    // The handler may have called Play or Stop. The fields then belong to the newer state, and
    // this tick must not touch them.
    if (serial != serial_) return false;
  }
  const float length = std::max(0.f, Length(anim));
  time_ = std::max(0.f, time_ + static_cast<float>(dt) * timeScale * animationTimeScale);
  // A long frame may finish several rounds: with length 0.5 and 1.2 seconds passed, a looping play
  // raises "loopComplete" twice and carries 0.2 over. The small tolerance absorbs float error at
  // the boundary.
  while (time_ + 1e-6f >= length) {
    if (length <= 0 && times_ < 0) return true;  // a looping animation of no length: nothing to count
    ++rounds_;
    if (times_ > 0 && rounds_ >= times_) {
      time_ = length;  // holds the last frame
      // Set before the event, because a handler may start another play, which resets it. Returning
      // false then ends only this ticker.
      complete_ = true;
      onEvent.Call("complete", anim);
      return false;
    }
    time_ = std::max(0.f, time_ - length);
    onEvent.Call("loopComplete", anim);
    if (serial != serial_) return false;
    // With no length, one round is counted per tick: three plays raise "loopComplete" on two ticks
    // and "complete" on the third.
    if (length <= 0) break;
  }
  return true;
}

float GSkeletonLoader::Length(const std::string& animation) const {
  auto it = animationLengths.find(animation);
  // -1 marks an unknown animation; Advance raises it to zero.
  return it == animationLengths.end() ? -1.f : it->second;
}

}  // namespace engine::ui
