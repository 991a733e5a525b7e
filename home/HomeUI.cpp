/*
 * Holds the helpers the home windows call for their looks and text sizes. Most of the controller
 * and pane helpers accept a null component and then do nothing, which lets callers pass a child
 * without testing it first. The text measures compare the byte count with the trimmed UTF-16
 * length to tell plain ASCII from wider text, and choose limits and widths by that.
 */
#include "home/HomeUI.h"

#include "config/texts/Captions.h"
#include "config/texts/TextManager.h"
#include "engine/core/Log.h"
#include "engine/ui/Controller.h"
#include "engine/ui/Timers.h"
#include "framework/kernel/Facade.h"
#include "home/Match3Port.h"
#include "player/PlayerInfo.h"

namespace Qz::HomeUI {

using engine::ui::Controller;
using engine::ui::GComponent;
using engine::ui::GObject;

BaseFramework::PkgUIManager* Manager() {
  return BaseFramework::AppFacade::Instance().GetPkgUIManager();
}

void PlayAnimaScale(GComponent* pane, bool isShow) {
  BaseFramework::PkgUIManager* manager = Manager();
  const std::string current = PlayerInfo::GetCurrentMapName();
  engine::ui::Window* scene = manager ? manager->GetWnd(current) : nullptr;
  const bool sceneWindow = current == "HomeWindow" || current == "GardenWindow" || current == "PierWindow";
  if (isShow) {
    // Leaves before the pane is scaled to 0; under any other map name a missing scene only skips
    // the dimming and the pane still pops.
    if (sceneWindow && !scene) return;
    if (scene) SetPage(scene->contentPane(), "mask", 1);
    if (!pane) return;
    using engine::ui::ObjectProperty;
    using engine::ui::TweenParams;
    pane->SetScale(0, 0);
    auto step = [pane](float to) {
      TweenParams params;
      params.target = pane;
      params.property = ObjectProperty::Scale;
      params.to.v[0] = to;
      params.to.v[1] = to;
      params.duration = 0.15f;
      params.ease = engine::ui::Ease::Linear;
      return params;
    };
    engine::ui::Tweens::Sequence({step(1.1f), step(0.9f), step(1.0f)});
  } else if (scene) {
    SetPage(scene->contentPane(), "mask", 0);
  }
}

void SetBtnEnable(GObject* gObject) {
  if (!gObject) return;
  gObject->touchable = false;
  // The object may be destroyed within the 0.3 s; the reference then yields null, where a plain
  // pointer would dangle.
  engine::ui::UIRef<GObject> ref(gObject);
  engine::ui::Timers::Add(0.3f, [ref] {
    if (GObject* o = ref.get()) o->SetEnabled(true);
  });
}

void PlayClick() {
  Match3().PlayClickSound();
}

int32_t Language() {
  return TextManager::StoredLang();
}

std::string DecorationName(const std::string& name, int32_t langType) {
  return name.empty() ? name : Captions::TextOf(name, langType);
}

Controller* Ctrl(GComponent* comp, const std::string& name) {
  return comp ? comp->GetController(name) : nullptr;
}

void SetPage(GComponent* comp, const std::string& name, int page) {
  if (Controller* c = Ctrl(comp, name)) c->SetSelectedIndex(page);
}

// Gives -1 without the controller, so a test such as \"page above 1\" fails as it would for a low
// page.
int Page(GComponent* comp, const std::string& name) {
  Controller* c = Ctrl(comp, name);
  return c ? c->selectedIndex() : -1;
}

int32_t Utf8Bytes(const std::string& text) {
  return static_cast<int32_t>(text.size());
}

namespace {

// Code points of UTF-8 text; a malformed byte counts as one code point of its own.
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length: 0xE4 >> 4 is 14, so three bytes. A stray
    // continuation byte matches none and gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits; the loop adds six from each further byte. E4 B8 AD gives
    // 4, then 0x138, then 0x4E2D.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(text[i + k]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Steps over one byte only, so a valid character right after a broken lead byte is still
      // read.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// The white space a trim removes: the Unicode space separators, line and paragraph separators,
// and the controls 0009-000D and 0085.
bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

int32_t TrimmedUtf16Length(const std::string& text) {
  std::vector<char32_t> cps = CodePoints(text);
  size_t begin = 0, end = cps.size();
  while (begin < end && IsWhiteSpace(cps[begin])) ++begin;
  while (end > begin && IsWhiteSpace(cps[end - 1])) --end;
  int32_t units = 0;
  // Code points above FFFF need a surrogate pair, so one such emoji counts 2.
  for (size_t i = begin; i < end; ++i) units += cps[i] > 0xFFFF ? 2 : 1;
  return units;
}

// The two are equal for ASCII without white space at the ends. One trailing blank is enough to
// differ: 24 letters and a blank give B 25 and L 24, which falls under the lower limit and returns
// true.
bool isLenth(const std::string& ch) {
  int32_t b = Utf8Bytes(ch), l = TrimmedUtf16Length(ch);
  return b == l ? l > 47 : l > 23;
}

// The line count rounds down, so short text gives 0. 100 ASCII letters give [2, 100, 15]; 30
// three-byte characters (B 90, L 30) give [1, 30, 30].
std::array<int32_t, 3> IsHanZi(const std::string& ch) {
  int32_t b = Utf8Bytes(ch), l = TrimmedUtf16Length(ch);
  if (b == l) return {b / 48, b, 15};
  return {l / 24, b / 3, 30};
}

}  // namespace Qz::HomeUI
