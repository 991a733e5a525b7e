#include "player/InstructModule.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "player/SaveKeys.h"

namespace Qz {

void InstructModule::Notify(RootModule::ModuleEvent ev, int) {
  if (ev == RootModule::ModuleEvent::InitModule) Init();
}

void InstructModule::Init() {
  if (!hasMask_) {
    if (engine::GameObject* mask = engine::GameObject::FindWithTag("HideButton")) {
      mask->SetActive(false);
      mask_ = engine::Ref<engine::GameObject>(mask);
      hasMask_ = true;
    }
  }
  if (StorageModule::HasStruct(StorageKey::InstructIndex)) instructIndex = ReadKey(Keys::InstructIndex);
  bool hasHero2001 = false;
  if (StorageModule::HasStruct(StorageKey::HeroInfoList)) {
    auto heroes = ReadKey(Keys::HeroInfoList);
    hasHero2001 =
        std::any_of(heroes.begin(), heroes.end(), [](const HeroLocalInfo& h) { return h.HeroID == 2001; });
  }
  if (!hasHero2001) newHandAward = true;
}

void InstructModule::ShowHideLayer() {
  if (engine::GameObject* mask = mask_.get()) mask->SetActive(true);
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
