#include "hero/pages/HeroTutorial.h"

#include "engine/core/App.h"
#include "framework/kernel/RootModule.h"
#include "player/InstructModule.h"

namespace Qz {
namespace {

InstructModule* Module() {
  RootModule* root = RootModule::Instance();
  return root ? root->GetModule<InstructModule>() : nullptr;
}

}  // namespace

HeroTutorial& HeroTutorial::Get() {
  return engine::App::Current().Singleton<HeroTutorial>();
}

int32_t HeroTutorial::Index() {
  InstructModule* module = Module();
  return module ? module->instructIndex : 0;
}

void HeroTutorial::SaveIndex(int32_t index) {
  if (InstructModule* module = Module()) module->SaveInstructIndex(index);
}

bool HeroTutorial::FirstShow(int step) {
  auto& call = Get().firstShowInstruct;
  return call ? call(step) : false;
}

void HeroTutorial::SecondRemove(int step) {
  if (auto& call = Get().secondRemoveInstruct) call(step);
}

}  // namespace Qz
