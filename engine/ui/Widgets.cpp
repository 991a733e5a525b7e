#include "engine/ui/Widgets.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIPackage.h"

namespace engine::ui {

// ---- title and icon ---------------------------------------------------------------------

std::string TitledComponent::title() const {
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
  if (typed_ >= 0) typed_ = std::min(typed_, VisibleLength());
}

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

void GTextInput::Input(const std::string& value) {
  std::string v = value;
  if (maxLength > 0 && CountCodePoints(v) > maxLength) v = FirstCodePoints(v, maxLength);
  SetText(v);
  onChanged.Call(*this);
}

// ---- pictures, graphs, values ------------------------------------------------------------

void GLoader::SetURL(const std::string& value) {
  url_ = value;
  if (value.empty()) {
    hasContent_ = false;
  } else if (value.rfind("ui://", 0) == 0) {
    hasContent_ = UIPackage::GetItemByURL(value) != nullptr;
  } else {
    hasContent_ = true;  // a picture by resource path
  }
}

void GGraph::DrawRect(float w, float h, float lineWidth, const std::string& line, const std::string& fill) {
  SetSize(w, h);
  shape = "rect";
  lineSize = lineWidth;
  lineColor = line;
  fillColor = fill;
}

void GSlider::Drag(double newValue) {
  value = std::clamp(newValue, min, max);
  onChanged.Call(*this);
}

void GSkeletonLoader::Play(const std::string& animation, bool looping) {
  if (!animationLengths.empty() && !animationLengths.count(animation))
    Log::Warning("skeleton \"", name, "\": no animation \"", animation, "\"");
  animationName = animation;
  loop = looping;
  playing = true;
  ++playCount;
}

float GSkeletonLoader::Length(const std::string& animation) const {
  auto it = animationLengths.find(animation);
  return it == animationLengths.end() ? -1.f : it->second;
}

}  // namespace engine::ui
