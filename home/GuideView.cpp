/*
 * Draws tutorial steps over the screen: a highlight around a target component, or a talk bubble
 * with typed text. ActGuideComp maps the target's cut-out into the layer, fits backdrop, frame and
 * hand to it, then moves the bubble aside; ActGuideText types a line and opens the page on which
 * Next responds. Both place the bubble from the rest position recorded in Init, so Init must run
 * first.
 */
#include "home/GuideView.h"

#include "engine/core/Log.h"
#include "engine/ui/Controller.h"
#include "engine/ui/Timers.h"
#include "engine/ui/Widgets.h"
#include "home/HomeUI.h"

using engine::Log;
using engine::ui::GComponent;
using engine::ui::GObject;
using engine::ui::Rect;
namespace HomeUI = Qz::HomeUI;

void GuideView::Init() {
  guideTextTrans = Child("guideText");
  if (GObject* next = Child("n5")) next->onClick.Add([this] { Next(); });
  // Every placement starts from this rest position, so offsets do not add up from step to step.
  if (guideTextTrans) pos = {guideTextTrans->x, guideTextTrans->y, guideTextTrans->z};
}

void GuideView::Next() {
  if (HomeUI::Page(contentPane(), "GuideTextCtrl") != 1) return;
  // A press during typing ends the effect and stays on this line; the following press moves on.
  if (_te1 && _te1->typing()) {
    _te1->Print();
    _te1->Cancel();
    return;
  }
  if (auto* manager = HomeUI::Manager()) manager->CheckGuide(nullptr);
}

Rect GuideView::CutOut(float w, float h) {
  Rect r;
  // Width 100 gives x -7.5 and width 105; a narrow target of 6 gets the minimum 10, centred at x
  // -2.
  if (w > 10) {
    r.x = -7.5f;
    r.width = w + 5;
  } else {
    r.x = (w - 10) / 2;
    r.width = 10;
  }
  if (h < 10) {
    r.y = (h - 10) / 2;
    r.height = 10;
  } else {
    r.y = 1.25f;
    r.height = h;
  }
  return r;
}

void GuideView::PlaceBubble(float tipPos) {
  if (!guideTextTrans) return;
  // tipPos counts steps of 150: 2 puts the bubble 300 below its rest position, a negative value
  // above it.
  guideTextTrans->SetXY(pos.x, pos.y + 150 * tipPos);
  guideTextTrans->z = pos.z;
}

void GuideView::KeepBubbleOff(const Rect& f) {
  if (!guideTextTrans) return;
  constexpr float kGap = 10;
  GObject& b = *guideTextTrans;
  // Rectangles that merely touch count as apart, so the bubble stays put.
  const bool apart =
      b.x >= f.x + f.width || b.x + b.width <= f.x || b.y >= f.y + f.height || b.y + b.height <= f.y;
  if (apart) return;
  // Above the frame where the layer has room for it, else below it.
  const float above = f.y - kGap - b.height;
  // With a bubble 120 high, a frame at y 300 puts it at 170; a frame at y 100 would give -30, so
  // it goes below instead.
  b.SetXY(b.x, above >= 0 ? above : f.y + f.height + kGap);
}

void GuideView::PlaceBackdrop(const Rect& cut) {
  GComponent* pane = contentPane();
  const float w = pane->width, h = pane->height;
  auto place = [pane](const char* name, float x, float y, float pw, float ph) {
    if (GObject* piece = pane->GetChild(name)) {
      piece->SetXY(x, y);
      // A cut-out reaching past the layer's edge would give a negative size, hence the clamp to 0.
      piece->SetSize(std::max(0.f, pw), std::max(0.f, ph));
    }
  };
  // Top and down span the full width; left and right fill only the band beside the cut-out, so the
  // pieces do not overlap.
  place("top", 0, 0, w, cut.y);
  place("down", 0, cut.y + cut.height, w, h - (cut.y + cut.height));
  place("left", 0, cut.y, cut.x, cut.height);
  place("right", cut.x + cut.width, cut.y, w - (cut.x + cut.width), cut.height);
}

void GuideView::ActGuideComp(GComponent* maskComp, int handType, float tipPos) {
  handType_ = handType;
  GObject* hand = Child("n18");
  GObject* select = Child("select");
  GObject* window = Child("window");
  PlaceBubble(0);
  HomeUI::SetPage(contentPane(), "GuideCompCtrl", 1);
  if (hand) hand->visible = false;
  if (select) select->visible = false;
  PlaceBubble(tipPos);
  ShowNextBtn(false);
  // With no target, the page and bubble are already set, but backdrop, frame and hand are not
  // placed.
  if (!maskComp) {
    Log::Warning("GuideView: no component to highlight");
    return;
  }
  Rect rect = maskComp->TransformRect(CutOut(maskComp->width, maskComp->height), contentPane());
  PlaceBackdrop(rect);
  if (window) {
    window->visible = false;
    window->SetSize(rect.width, rect.height);
    // The hand is held through a UIRef because it may be gone when the move ends 0.3 s later.
    engine::ui::UIRef<GObject> handRef(hand);
    engine::ui::Tweens::Move(window, {rect.x, rect.y}, 0.3f, [this, handRef] {
      auto* manager = HomeUI::Manager();
      // Read when the move ends, not when it starts, so a newer handType_ or manager step decides
      // whether the hand appears.
      const bool hidden = handType_ == 3 || (manager && manager->stepNowForListBtn == 3);
      if (GObject* h = handRef.get(); h && !hidden) h->visible = true;
      Log::Debug("on guide complete");
    });
  }
  if (hand) {
    // Below the target's middle, pointing at it: the hand never hides the label it points at.
    hand->SetXY(rect.x + rect.width / 2, rect.y + rect.height);
    hand->rotation = -260.f * static_cast<float>(handType);
  }
  if (select) {
    // KeepBubbleOff below gets this same rectangle; change the two together.
    select->SetXY(rect.x + 0.5f, rect.y - 8);
    select->SetSize(rect.width + 11, rect.height + 15);
  }
  // The talk stands beside what it points at, never over it (the cards of the decoration choice
  // stood under the bubble's place).
  KeepBubbleOff({rect.x + 0.5f, rect.y - 8, rect.width + 11, rect.height + 15});
  // Type 2 shows Next again after ShowNextBtn(false) hid it, so this must stay after that call.
  if (handType == 2)
    if (GObject* next = Child("n5")) next->visible = true;
}

void GuideView::DisActGuideComp() {
  HomeUI::SetPage(contentPane(), "GuideCompCtrl", 0);
}

void GuideView::ShowNextBtn(bool active) {
  GObject* next = Child("n5");
  if (next && next->asCom())
    if (GObject* area = next->asCom()->GetChild("n3")) area->SetSize(next->width, next->height);
  // The two groups are opposites: Next and bg are visible exactly when the frame and backdrop
  // pieces are hidden.
  for (const char* name : {"n5", "bg"})
    if (GObject* o = Child(name)) o->visible = active;
  for (const char* name : {"select", "top", "down", "left", "right"})
    if (GObject* o = Child(name)) o->visible = !active;
}

void GuideView::ActGuideText(const std::string& text, int, int player, float tipPos) {
  HomeUI::SetPage(contentPane(), "GuideCompCtrl", 1);
  for (const char* name : {"window", "n18"})
    if (GObject* o = Child(name)) o->visible = false;
  PlaceBubble(tipPos);
  GComponent* bubble = guideTextTrans ? guideTextTrans->asCom() : nullptr;
  HomeUI::SetPage(bubble, "player", player);
  GObject* title = bubble ? bubble->GetChild("title") : nullptr;
  if (title) title->SetText(text);
  const int32_t rows = IsHanZi(text)[0];
  if (GObject* bg = bubble ? bubble->GetChild("n8") : nullptr) {
    // Three rows give a height of 175 when isLenth holds, and 160 otherwise.
    bg->SetSize(607, 100.f + static_cast<float>(rows) * (isLenth(text) ? 25.f : 20.f));
    // The label grows with its bubble, so the bubble never stands out of it.
    bubble->SetSize(bg->width, bg->height);
  }
  if (engine::ui::GTextField* field = title ? title->asTextField() : nullptr) {
    // Assigning here destroys the previous line's effect; the text is already set, so the new one
    // types this line.
    _te1 = std::make_unique<engine::ui::TypingEffect>(field);
    _te1->Start();
    _te1->PrintAll(0.01f);
  }
  // Next ignores presses unless this page is 1.
  HomeUI::SetPage(contentPane(), "GuideTextCtrl", 1);
}

void GuideView::DisActGuideText() {
  HomeUI::SetPage(contentPane(), "GuideTextCtrl", 0);
}

void GuideView::ShowTalk(bool active) {
  if (guideTextTrans) guideTextTrans->visible = active;
}

void GuideView::ClearText() {
  GComponent* bubble = guideTextTrans ? guideTextTrans->asCom() : nullptr;
  if (GObject* title = bubble ? bubble->GetChild("title") : nullptr) title->SetText("");
}

bool GuideView::isLenth(const std::string& ch) {
  return HomeUI::isLenth(ch);
}

std::array<int32_t, 3> GuideView::IsHanZi(const std::string& ch) {
  textArray = HomeUI::IsHanZi(ch);
  return textArray;
}
