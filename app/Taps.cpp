/*
 * Clicks window objects at set times of play: the taps are sorted by time, and a hook on the input
 * phase takes the due ones off the front each frame.
 */
#include "app/Taps.h"

#include <algorithm>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UIHarness.h"
#include "framework/kernel/Facade.h"
#include "framework/ui/PkgUIManager.h"

namespace kelvarrow {

void ScheduleTaps(engine::App& app, std::vector<TapOption> taps) {
  if (taps.empty()) return;
  // The hook looks only at the front, so the order matters; the stable sort keeps taps of equal
  // time as given.
  std::stable_sort(taps.begin(), taps.end(),
                   [](const TapOption& a, const TapOption& b) { return a.seconds < b.seconds; });
  // Shared because the hook outlives this call.
  auto pending = std::make_shared<std::vector<TapOption>>(std::move(taps));
  // Before the frame's input: a tap lands in the frame whose start has passed its time.
  app.AddPhaseHook(engine::FramePhase::Input, [pending] {
    while (!pending->empty() && pending->front().seconds <= engine::Time::unscaledTime()) {
      TapOption tap = pending->front();
      // Removed before the click, so a tap that finds no object is not tried again.
      pending->erase(pending->begin());
      auto* manager = BaseFramework::AppFacade::Instance().GetPkgUIManager();
      engine::ui::GComponent* target = manager ? manager->GetCompByPath(tap.path) : nullptr;
      if (!target) {
        engine::Log::Warning("tap ", tap.path, "@", tap.seconds, ": no such object; skipped");
        continue;
      }
      if (!engine::ui::UIHarness::Click(target))
        engine::Log::Warning("tap ", tap.path, "@", tap.seconds, ": the object takes no click now");
      else
        engine::Log::Debug("tap ", tap.path, "@", tap.seconds);
    }
  });
}

}  // namespace kelvarrow
