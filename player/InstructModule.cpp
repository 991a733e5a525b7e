#include "player/InstructModule.h"

#include <algorithm>
#include <cmath>

#include "config/texts/Captions.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"

namespace Qz {
namespace {

constexpr double kStepWait = 0.01;  // waitPSec: lets a switched object settle before the next move
// A hint target is no instruct button: the lift looks up no alternate for it.
constexpr int kNoInstructButton = -1;
const engine::Vector3 kHandAway{-5000, 0, 0};

std::string Str(const engine::Vector3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

void Place(engine::GameObject* go, engine::Transform* parent, engine::Vector3 local) {
  if (!go) return;
  go->transform()->SetParent(parent, false);
  go->transform()->SetLocalPosition(local);
}

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

InstructSlots& InstructSlots::Get() {
  return engine::App::Current().Singleton<InstructSlots>();
}

void InstructModule::Notify(RootModule::ModuleEvent ev, int) {
  if (ev == RootModule::ModuleEvent::InitModule) Init();
}

void InstructModule::Init() {
  engine::Log::Debug("--------------------InstructModule init--------------------");
  FindMask();
  engine::Log::Debug("--------------------InstructModule init 111--------------------");
  if (StorageModule::HasStruct(StorageKey::InstructIndex)) instructIndex = ReadKey(Keys::InstructIndex);
  engine::Log::Debug("--------------------InstructModule init 222--------------------");
  RefreshNewHandAward();
  engine::Log::Debug("--------------------InstructModule init 333--------------------");
}

void InstructModule::FindMask() {
  if (hasMask_) return;
  engine::GameObject* mask = engine::GameObject::FindWithTag("HideButton");
  if (!mask) mask = InstructSlots::Get().maskObject.get();
  if (!mask) return;
  mask->SetActive(false);
  mask_ = engine::Ref<engine::GameObject>(mask);
  hasMask_ = true;
}

void InstructModule::RefreshNewHandAward() {
  bool hasHero2001 = false;
  if (StorageModule::HasStruct(StorageKey::HeroInfoList)) {
    auto heroes = ReadKey(Keys::HeroInfoList);
    hasHero2001 =
        std::any_of(heroes.begin(), heroes.end(), [](const HeroLocalInfo& h) { return h.HeroID == 2001; });
  }
  newHandAward = !hasHero2001;
}

InstructMask* InstructModule::mask() {
  // A module made before the scene (a known player's: nothing calls Init again) finds it at first use.
  FindMask();
  engine::GameObject* go = mask_.get();
  return go ? go->GetComponent<InstructMask>() : nullptr;
}

size_t InstructModule::ButtonCount() {
  InstructMask* m = mask();
  return m ? m->InstructButtons().size() : 0;
}

engine::GameObject* InstructModule::Button(int i) {
  InstructMask* m = mask();
  if (!m || i < 0 || static_cast<size_t>(i) >= m->InstructButtons().size()) return nullptr;
  return m->InstructButtons()[static_cast<size_t>(i)].get();
}

engine::GameObject* InstructModule::ShownButton(int i) {
  engine::GameObject* b = Button(i);
  InstructMask* m = mask();
  if (!m || i < 0 || static_cast<size_t>(i) >= m->InstructAlternates().size()) return b;
  engine::GameObject* other = m->InstructAlternates()[static_cast<size_t>(i)].get();
  // A page is showing when the target's parent is live: the pages switch off when they go.
  auto onShownPage = [](engine::GameObject* go) {
    engine::Transform* parent = go ? go->transform()->parent() : nullptr;
    return parent && parent->gameObject()->activeInHierarchy();
  };
  if (other && !onShownPage(b) && onShownPage(other)) return other;
  return b ? b : other;
}

bool InstructModule::OnScreen(engine::GameObject* go) {
  FindMask();
  const engine::Vector3 at = go->transform()->position();
  const engine::Vector3 origin = mask_ ? mask_->transform()->position() : engine::Vector3{};
  // The page switcher parks hidden pages 10000 away; a shown page's buttons sit around the mask.
  return std::abs(at.x - origin.x) < kOnScreen && std::abs(at.y - origin.y) < kOnScreen;
}

void InstructModule::SetMaskActive(bool on) {
  FindMask();
  if (on)
    if (InstructMask* m = mask()) m->FitToView();
  if (engine::GameObject* go = mask_.get()) go->SetActive(on);
  if (!on) stepShowing_ = holeOpen_ = false;
}

void InstructModule::WindowGone() {
  if (!stepShowing_) return HideHideLayer();
  SetMaskActive(true);
  InstructMask* m = mask();
  if (!holeOpen_ || !m || !lifted_) return;  // the step's own highlight opens the hole yet
  m->FocusOnButton(lifted_.get());
  SetActive(m->GuideTextObject(), guideOn_);
}

void InstructModule::SwitchOffButtons() {
  InstructMask* m = mask();
  if (!m) return;
  for (auto* list : {&m->InstructButtons(), &m->InstructAlternates()})
    for (auto& b : *list) {
      if (!b) continue;
      // A step shown before the last one cleared keeps the first record: that is what the page had.
      const bool kept = std::any_of(switchedOff_.begin(), switchedOff_.end(),
                                    [&](const auto& entry) { return entry.first.get() == b.get(); });
      if (!kept) switchedOff_.emplace_back(b, b->activeSelf());
      b->SetActive(false);
    }
}

void InstructModule::GiveBackButtons() {
  // The targets are the pages' own buttons: left off, a page would lose them for good.
  for (auto& [b, wasOn] : switchedOff_)
    if (b) b->SetActive(wasOn);
  switchedOff_.clear();
}

void InstructModule::ShowHideLayer() {
  if (InstructMask* m = mask()) m->ClearFocus();
  SetMaskActive(true);
}

bool InstructModule::HasFinishInstruct() const {
  return instructIndex >= static_cast<int32_t>(const_cast<InstructModule*>(this)->ButtonCount());
}

engine::Vector3 InstructModule::GetGlobalPosition(engine::Transform* t) {
  engine::Vector3 sum{};
  for (; t; t = t->parent()) sum = sum + t->localPosition();
  return sum;
}

bool InstructModule::FirstShowInstruct(int inputIndex) {
  SetMaskActive(true);
  engine::Log::Debug("FirstShowInstruct ", instructIndex, " inputIndex ", inputIndex);
  engine::GameObject* b = ShownButton(inputIndex);
  if (instructIndex >= static_cast<int32_t>(ButtonCount()) || inputIndex != instructIndex) {
    SetMaskActive(false);
    return false;
  }
  if (!b) {
    // An empty entry has nothing to lift: the step cannot be shown, the page goes on by itself (checked
    // before the others are switched off, so that they stay as they are).
    engine::Log::Error("InstructModule: instruct button ", inputIndex, " is not in the scene");
    SetMaskActive(false);
    return false;
  }
  // A step whose caller cleared nothing (the roster's fill after the hub's hero button) would leave the
  // last button under the mask for good: it goes back first.
  PutBack();
  SwitchOffButtons();
  SetMaskActive(true);
  TakeParent(b);
  stepShowing_ = true;
  holeOpen_ = false;
  StartCoroutine(Highlight(inputIndex, engine::Ref<engine::GameObject>(b)));
  return true;
}

engine::Step InstructModule::Lift(int index, engine::Ref<engine::GameObject>& b) {
  engine::Log::Debug("--------------------instructIndex ", instructIndex,
                     " hideButton.instructButtons.Count ", ButtonCount());
  if (b) b->SetActive(true);
  co_await engine::WaitSeconds{kStepWait};
  // The page a button leads to shows by now: a target with an alternate lights the one on that page.
  if (engine::GameObject* shown = ShownButton(index); shown && shown != b.get()) {
    if (b) b->SetActive(false);
    b = engine::Ref<engine::GameObject>(shown);
    TakeParent(shown);
  }
  if (!b || !mask_) co_return;
  engine::Log::Debug("globalPos  ", Str(GetGlobalPosition(b->transform())));
  if (b->transform()->parent() != mask_->transform()) {  // shown again while lifted: its place is kept
    lastPostion = b->transform()->localPosition();
    b->transform()->SetParent(mask_->transform(), true);
  }
  lifted_ = b;
  b->SetActive(false);
  co_await engine::WaitSeconds{kStepWait};
}

InstructMask* InstructModule::FocusOnLifted(engine::GameObject* b) {
  InstructMask* m = mask();
  if (!b || !m) return nullptr;
  m->FocusOnButton(b);
  b->SetActive(true);
  Place(m->HandButton(), b->transform(), {180, -75, 0});
  return m;
}

engine::Step InstructModule::Highlight(int index, engine::Ref<engine::GameObject> b) {
  co_await Lift(index, b);  // b lives in this frame, which waits for the lift
  InstructMask* m = FocusOnLifted(b.get());
  if (!m) co_return;
  engine::GameObject* hand = m->HandButton();
  engine::GameObject* hand1 = m->HandButton1();
  if (instructIndex == 9) {
    if (hand) hand->transform()->SetLocalPosition({25, -25, 0});
    SetActive(hand, false);
    SetActive(hand1, true);
    Place(hand1, b->transform(), {25, -25, 0});
    SetActive(m->GuideTextObject(), true);
  } else {
    SetActive(hand, true);
    SetActive(hand1, false);
    SetActive(m->GuideTextObject(), false);
  }
  NoteHoleOpen();
  SaveInstructIndex(instructIndex + 1);
  if (instructIndex == static_cast<int32_t>(ButtonCount())) firstFinishInstruct = true;
}

void InstructModule::NoteHoleOpen() {
  holeOpen_ = stepShowing_;
  InstructMask* m = mask();
  engine::GameObject* text = m ? m->GuideTextObject() : nullptr;
  guideOn_ = text && text->activeSelf();
}

void InstructModule::TakeParent(engine::GameObject* b) {
  if (b && !(mask_ && b->transform()->parent() == mask_->transform())) lastParent = b->transform()->parent();
}

void InstructModule::PutBack() {
  engine::GameObject* button = lifted_.get();
  // Only the button still under the mask goes back: a later remove (every stage play makes one) would
  // otherwise move the button before the index under the parent of whatever was lifted last.
  if (!button || !lastParent || !mask_ || button->transform()->parent() != mask_->transform()) return;
  button->transform()->SetParent(lastParent.get(), false);
  button->transform()->SetLocalPosition(lastPostion);
  engine::Log::Debug(lastParent->gameObject()->name(), "<<<<last parent");
  engine::Log::Debug(button->name(), "<<<<restore gameobject");
  lifted_ = {};
}

void InstructModule::HandsAway() {
  InstructMask* m = mask();
  if (!m || !mask_) return;
  Place(m->HandButton(), mask_->transform(), kHandAway);
  Place(m->HandButton1(), mask_->transform(), kHandAway);
}

void InstructModule::SecondRemoveInstruct(int) {
  if (lastParent) {
    if (mask_) mask_->transform()->SetLocalPosition({0, 0, 0});
    PutBack();
    HandsAway();
  }
  GiveBackButtons();
  SetMaskActive(false);
}

bool InstructModule::ShowInstructAtGame(int lv) {
  // The hint points at the battle page itself (the stick's area, the goal board), not at instruct
  // button 9 or 10: the first is a stage-page button parked away from the battle and the second is on
  // no page, so the hole would open off the screen under a cover that keeps the touch from the run.
  InstructMask* hintMask = mask();
  if (lv > 3) {
    // Past stage 3 a hint has neither text nor a way to start the run (a player's first battle can be a
    // later stage): its cover would keep every touch from the run. It does not show; the guidance ends.
    SetMaskActive(false);
    PlayerInfo::SetFirstGamePlay(false);
    return true;
  }
  engine::GameObject* b = hintMask ? hintMask->BattleHintTarget(lv) : nullptr;
  if (!b || !OnScreen(b)) {
    // A target off the screen would open the hole there: the hint does not show.
    engine::Log::Warning("InstructModule: the hint target of level ", lv,
                         b ? " is not on the screen" : " is not in the scene");
    SetMaskActive(false);
    // The hint cannot show, but the guidance still ends where the hint would have ended it.
    if (lv > 2) PlayerInfo::SetFirstGamePlay(false);
    return true;
  }
  PutBack();
  SetMaskActive(true);
  SwitchOffButtons();
  SetMaskActive(true);
  TakeParent(b);
  stepShowing_ = true;
  holeOpen_ = false;
  StartCoroutine(Hint(kNoInstructButton, engine::Ref<engine::GameObject>(b), lv));
  return true;
}

engine::Step InstructModule::Hint(int index, engine::Ref<engine::GameObject> b, int lv) {
  co_await Lift(index, b);  // b lives in this frame, which waits for the lift
  InstructMask* m = FocusOnLifted(b.get());
  if (!m) co_return;
  engine::GameObject* hand = m->HandButton();
  engine::GameObject* hand1 = m->HandButton1();
  engine::GameObject* text = m->GuideTextObject();
  SetActive(m->NextButton(), false);
  if (lv == 1) {
    if (hand) hand->transform()->SetLocalPosition({25, -25, 0});
    SetActive(hand, false);
    SetActive(hand1, true);
    Place(hand1, b->transform(), {25, 0, 0});
    SetActive(text, true);
    if (text) text->transform()->SetLocalPosition({0, -150, 0});
    m->SetGuideText(Captions::Stored(kHintMove));
  } else if (lv == 2) {
    SetActive(hand, true);
    SetActive(hand1, false);
    if (hand) hand->transform()->SetLocalPosition({15, -10, 0});
    SetActive(text, true);
    m->SetGuideText(Captions::Stored(kHintJump));
  } else if (lv == 3) {
    SetActive(hand, false);
    SetActive(hand1, false);
    if (hand) hand->transform()->SetLocalPosition({15, -10, 0});
    SetActive(text, true);
    m->SetGuideText(Captions::Stored(kHintBreak));
    if (text) text->transform()->SetLocalPosition({0, 300, 0});
    SetActive(m->NextButton(), true);
    // Bound once: the hint shows again on every replay of stage 3, and each binding would start the run
    // once more per press.
    if (!nextBound_) {
      nextBound_ = true;
      engine::Ref<InstructModule> self(this);
      m->AddNextListener([self] {
        if (self) self->StartRunFromHint();
      });
    }
    // A touch in the hole, on the goal board, starts the run as the next button does; once the hint is
    // gone the board takes no touch for it.
    if (!goalBound_) {
      goalBound_ = true;
      engine::Ref<InstructModule> self(this);
      m->AddTouchListener(b.get(), [self, target = b] {
        if (self && target && self->lifted_.get() == target.get()) self->StartRunFromHint();
      });
    }
  }
  NoteHoleOpen();
  if (lv > 2) PlayerInfo::SetFirstGamePlay(false);
  engine::Log::Debug("lv>>>>>>>>", lv);
}

bool InstructModule::HintShowing() {
  InstructMask* m = mask();
  engine::GameObject* shown = lifted_.get();
  if (!m || !shown || !mask_ || !mask_->activeSelf() || shown->transform()->parent() != mask_->transform())
    return false;
  return shown == m->BattleHintTarget(1) || shown == m->BattleHintTarget(3);
}

void InstructModule::DropBattleHint() {
  if (!HintShowing()) return;
  InstructMask* m = mask();
  RemoveGameInstruct(m && lifted_.get() == m->BattleHintTarget(3) ? 3 : 1);
}

void InstructModule::StartRunFromHint() {
  auto& start = InstructSlots::Get().startBattleRun;
  if (start && start()) RemoveGameInstruct(3);
}

void InstructModule::RemoveGameInstruct(int lv) {
  if (lastParent) {
    if (mask_) mask_->transform()->SetLocalPosition({0, 0, 0});
    PutBack();
    if (lv >= 3) SetActive(Button(9), true);
    HandsAway();
  }
  GiveBackButtons();
  SetMaskActive(false);
}

void InstructModule::ShowNewHandAward() {
  engine::Log::Debug("--------------------instructIndex ", instructIndex,
                     " hideButton.instructButtons.Count ", ButtonCount(), " showNewHandAward ", newHandAward);
  RefreshNewHandAward();
  if (!HasFinishInstruct() || !newHandAward) return;
  if (engine::GameObject* award = engine::GameObject::FindWithTag("NewHandAward"))
    award->transform()->SetLocalPosition({0, 0, 0});
}

bool InstructModule::ShowNewHandAwardGameEnd() {
  RefreshNewHandAward();
  engine::Log::Debug("--------------------instructIndex ", instructIndex,
                     " hideButton.instructButtons.Count ", ButtonCount(), " showNewHandAward ", newHandAward);
  if (!firstFinishInstruct) return false;
  if (newHandAward)
    if (engine::GameObject* award = engine::GameObject::FindWithTag("NewHandAward"))
      award->transform()->SetLocalPosition({0, 0, 0});
  firstFinishInstruct = false;
  return true;
}

void InstructModule::ShowInstruct(int inputIndex) {
  engine::Log::Debug("inputIndex ", inputIndex, " instructIndex ", instructIndex);
  if (lastParent)
    if (engine::GameObject* b = lifted_.get()) {
      b->transform()->SetParent(lastParent.get(), false);
      lifted_ = {};
    }
  engine::GameObject* b = ShownButton(inputIndex);
  if (inputIndex == instructIndex && instructIndex < static_cast<int32_t>(ButtonCount()) && b) {
    SetMaskActive(true);
    TakeParent(b);
    stepShowing_ = true;
    holeOpen_ = false;
    StartCoroutine(Highlight(inputIndex, engine::Ref<engine::GameObject>(b)));
  } else {
    SetMaskActive(false);
  }
}

void InstructModule::HideHideLayer() {
  if (engine::GameObject* mask = mask_.get()) mask->SetActive(false);
}

void InstructModule::SetInstructIndex(int32_t index) {
  instructIndex = index;
  WriteKey(Keys::InstructIndex, index);
}

int32_t InstructModule::GetStep(int32_t chapterIndex) const {
  return MapEntry(Keys::InstructSteps, chapterIndex, 0);
}

int32_t InstructModule::GetInstuctSteps() {
  if (!StorageModule::HasStruct(StorageKey::InstructSteps)) {
    WriteKey(Keys::InstructSteps, IntMap{});
    return 0;
  }
  return GetStep(instructIndex);
}

void InstructModule::SetStep(int32_t chapterIndex, int32_t step) {
  SetMapEntry(Keys::InstructSteps, chapterIndex, step);
}

}  // namespace Qz
