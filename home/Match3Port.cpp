#include "home/Match3Port.h"

#include <limits>

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace Qz {

namespace {

// No match-3 side: each call is logged once per kind and answers what leaves the home as it is.
class AbsentMatch3 : public IMatch3Port {
 public:
  void PlayClickSound() override {}
  // The largest int32_t, so that a check such as level <= allLevel() holds for any level while no
  // level side exists.
  int32_t allLevel() override { return std::numeric_limits<int32_t>::max(); }
  void SetAnimaMove(bool) override {}
  void SetBoostFlag(Match3Booster, int32_t) override { Missing("SetBoostFlag"); }
  std::optional<Match3LevelView> LoadLevel(bool) override {
    Missing("LoadLevel");
    return std::nullopt;
  }
  int32_t currentLevel() override { return 0; }
  void StartGame() override { Missing("StartGame"); }
  bool SettingsButtonActive() override { return true; }
  void SetSettingsButtonActive(bool) override {}
  void SetMainCameraDepth(float) override {}
  void SetOpenLevel(int32_t) override {}

 private:
  void Missing(const char* what) { engine::Log::Warning("match-3: no level side for ", what, "; skipped"); }
};

struct PortSlot {
  std::unique_ptr<IMatch3Port> port;
  AbsentMatch3 absent;
};

}  // namespace

IMatch3Port& Match3() {
  auto& slot = engine::App::Current().Singleton<PortSlot>();
  if (slot.port) return *slot.port;
  return slot.absent;
}

bool HasMatch3Port() {
  return engine::App::Current().Singleton<PortSlot>().port != nullptr;
}

// The assignment destroys the port held before, so a reference that Match3() gave to it must not
// be used afterwards.
void SetMatch3Port(std::unique_ptr<IMatch3Port> port) {
  engine::App::Current().Singleton<PortSlot>().port = std::move(port);
}

}  // namespace Qz
