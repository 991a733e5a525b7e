#include "player/InstructModule.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"

namespace Qz {
namespace {

constexpr double kStepWait = 0.01;  // waitPSec: lets a switched object settle before the next move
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
  if (!hasMask_) {
    engine::GameObject* mask = engine::GameObject::FindWithTag("HideButton");
    if (!mask) mask = InstructSlots::Get().maskObject.get();
    if (mask) {
      mask->SetActive(false);
      mask_ = engine::Ref<engine::GameObject>(mask);
      hasMask_ = true;
    }
  }
  engine::Log::Debug("--------------------InstructModule init 111--------------------");
  if (StorageModule::HasStruct(StorageKey::InstructIndex)) instructIndex = ReadKey(Keys::InstructIndex);
  engine::Log::Debug("--------------------InstructModule init 222--------------------");
  RefreshNewHandAward();
  engine::Log::Debug("--------------------InstructModule init 333--------------------");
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

void InstructModule::SetMaskActive(bool on) {
  if (engine::GameObject* go = mask_.get()) go->SetActive(on);
}

void InstructModule::SwitchOffButtons() {
  if (InstructMask* m = mask())
    for (auto& b : m->InstructButtons())
      if (b) b->SetActive(false);
}

void InstructModule::ShowHideLayer() {
  if (InstructMask* m = mask()) m->ClearFocus();
  SetMaskActive(true);
}

bool InstructModule::HasFinishInstruct() const {
  InstructMask* m = const_cast<InstructModule*>(this)->mask();
  return instructIndex >= static_cast<int32_t>(m ? m->InstructButtons().size() : 0);
}

engine::Vector3 InstructModule::GetGlobalPosition(engine::Transform* t) {
  engine::Vector3 sum{};
  for (; t; t = t->parent()) sum = sum + t->localPosition();
  return sum;
}

bool InstructModule::FirstShowInstruct(int inputIndex) {
  SetMaskActive(true);
  engine::Log::Debug("FirstShowInstruct ", instructIndex, " inputIndex ", inputIndex);
  engine::GameObject* b = Button(inputIndex);
  if (instructIndex >= static_cast<int32_t>(ButtonCount()) || inputIndex != instructIndex) {
    SetMaskActive(false);
    return false;
  }
  SwitchOffButtons();
  SetMaskActive(true);
  if (!b) {
    // An empty entry has nothing to lift: the step cannot be shown, the page goes on by itself.
    engine::Log::Error("InstructModule: instruct button ", inputIndex, " is not in the scene");
    SetMaskActive(false);
    return false;
  }
  lastParent = b->transform()->parent();
  StartCoroutine(Highlight(engine::Ref<engine::GameObject>(b)));
  return true;
}

engine::Step InstructModule::Lift(engine::Ref<engine::GameObject> b) {
  engine::Log::Debug("--------------------instructIndex ", instructIndex,
                     " hideButton.instructButtons.Count ", ButtonCount());
  if (b) b->SetActive(true);
  co_await engine::WaitSeconds{kStepWait};
  if (!b || !mask_) co_return;
  engine::Log::Debug("globalPos  ", Str(GetGlobalPosition(b->transform())));
  lastPostion = b->transform()->localPosition();
  b->transform()->SetParent(mask_->transform(), true);
  b->SetActive(false);
  co_await engine::WaitSeconds{kStepWait};
}

engine::Step InstructModule::Highlight(engine::Ref<engine::GameObject> b) {
  co_await Lift(b);
  InstructMask* m = mask();
  if (!b || !m) co_return;
  m->FocusOnButton(b.get());
  b->SetActive(true);
  engine::GameObject* hand = m->HandButton();
  engine::GameObject* hand1 = m->HandButton1();
  Place(hand, b->transform(), {180, -75, 0});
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
  SaveInstructIndex(instructIndex + 1);
  if (instructIndex == static_cast<int32_t>(ButtonCount())) firstFinishInstruct = true;
}

void InstructModule::PutBack(engine::GameObject* button) {
  if (!button || !lastParent) return;
  button->transform()->SetParent(lastParent.get(), false);
  button->transform()->SetLocalPosition(lastPostion);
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
    if (engine::GameObject* b = Button(instructIndex - 1)) {
      PutBack(b);
      engine::Log::Debug(lastParent->gameObject()->name(), "<<<<last parent");
      engine::Log::Debug(b->name(), "<<<<restore gameobject");
    }
    HandsAway();
  }
  SetMaskActive(false);
}

bool InstructModule::ShowInstructAtGame(int lv) {
  SetMaskActive(true);
  SwitchOffButtons();
  SetMaskActive(true);
  engine::GameObject* b = Button(lv < 3 ? 9 : 10);
  if (!b) {
    engine::Log::Error("InstructModule: the hint button of level ", lv, " is not in the scene");
    SetMaskActive(false);
    return true;
  }
  lastParent = b->transform()->parent();
  StartCoroutine(Hint(engine::Ref<engine::GameObject>(b), lv));
  return true;
}

engine::Step InstructModule::Hint(engine::Ref<engine::GameObject> b, int lv) {
  co_await Lift(b);
  InstructMask* m = mask();
  if (!b || !m) co_return;
  m->FocusOnButton(b.get());
  b->SetActive(true);
  engine::GameObject* hand = m->HandButton();
  engine::GameObject* hand1 = m->HandButton1();
  engine::GameObject* text = m->GuideTextObject();
  Place(hand, b->transform(), {180, -75, 0});
  SetActive(m->NextButton(), false);
  if (lv == 1) {
    if (hand) hand->transform()->SetLocalPosition({25, -25, 0});
    SetActive(hand, false);
    SetActive(hand1, true);
    Place(hand1, b->transform(), {25, 0, 0});
    SetActive(text, true);
    if (text) text->transform()->SetLocalPosition({0, -150, 0});
    m->SetGuideText(kHintMove);
  } else if (lv == 2) {
    SetActive(hand, true);
    SetActive(hand1, false);
    if (hand) hand->transform()->SetLocalPosition({15, -10, 0});
    SetActive(text, true);
    m->SetGuideText(kHintJump);
  } else if (lv == 3) {
    SetActive(hand, false);
    SetActive(hand1, false);
    if (hand) hand->transform()->SetLocalPosition({15, -10, 0});
    SetActive(text, true);
    m->SetGuideText(kHintBreak);
    if (text) text->transform()->SetLocalPosition({0, 300, 0});
    SetActive(m->NextButton(), true);
    // Bound once: the hint shows again on every replay of stage 3, and each binding would start the run
    // once more per press.
    if (!nextBound_) {
      nextBound_ = true;
      engine::Ref<InstructModule> self(this);
      m->AddNextListener([self] {
        auto& start = InstructSlots::Get().startBattleRun;
        if (!self || !start) return;
        if (start()) self->RemoveGameInstruct(3);
      });
    }
  }
  if (lv > 2) PlayerInfo::SetFirstGamePlay(false);
  engine::Log::Debug("lv>>>>>>>>", lv);
}

void InstructModule::RemoveGameInstruct(int lv) {
  if (lastParent) {
    if (mask_) mask_->transform()->SetLocalPosition({0, 0, 0});
    if (lv >= 3) {
      PutBack(Button(10));
      SetActive(Button(9), true);
    } else {
      PutBack(Button(9));
    }
    HandsAway();
  }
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
    if (engine::GameObject* b = Button(instructIndex - 1)) b->transform()->SetParent(lastParent.get(), false);
  engine::GameObject* b = Button(inputIndex);
  if (inputIndex == instructIndex && instructIndex < static_cast<int32_t>(ButtonCount()) && b) {
    SetMaskActive(true);
    lastParent = b->transform()->parent();
    StartCoroutine(Highlight(engine::Ref<engine::GameObject>(b)));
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
