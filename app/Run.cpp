#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/Options.h"
#include "app/Taps.h"
#include "engine/audio/sdl/Mixer.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/net/Download.h"
#include "engine/net/Http.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/Backends.h"
#include "engine/ui/GRoot.h"

namespace kelvarrow {
namespace {

// A headless frame is a fixed delta stepped at once, far faster than a server answers: before each
// frame the run waits (a real I/O wait) while requests or downloads are in flight, so a scripted
// run sees the same frames however slow the network. Bounded per frame, and over the run.
void WaitForNetwork(std::chrono::steady_clock::duration& budget) {
  using clock = std::chrono::steady_clock;
  const auto frameLimit = std::chrono::milliseconds(500);
  auto start = clock::now();
  auto waited = [&] { return clock::now() - start; };
  if (budget <= clock::duration::zero()) return;
  if (engine::net::ActiveHttpRequests() > 0) {
    // The frame's poll takes what arrived.
    engine::net::WaitForHttpActivity(50);
  } else {
    while (engine::net::ActiveDownloads() > 0 && waited() < frameLimit && waited() < budget)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  budget -= std::min(budget, std::chrono::duration_cast<clock::duration>(waited()));
}

}  // namespace

int RunGame(engine::App& app, const Options& options) {
  using namespace engine::render;
  ScheduleTaps(app, options.taps);
  Renderer* renderer = nullptr;
  if (!options.input.empty()) {
    std::string error;
    auto script = InputScript::Load(options.input, &error);
    if (!script) {
      std::fprintf(stderr, "kelvarrow: %s\n", error.c_str());
      return 2;
    }
    renderer = &Renderer::Get();
    renderer->SetInputScript(std::move(*script));
  }
  bool windowed = false;
  if (!options.headless) {
    std::string why;
    if (auto window = sdl::OpenWindow({}, &why)) {
      renderer = &Renderer::Get();
      renderer->SetBackend(std::move(window));
      windowed = true;
      // Sound only with a window: headless runs never open a device.
      if (auto mixer = engine::audio::sdl::OpenMixer(&why)) {
        engine::audio::AudioDevice::Get().SetBackend(std::move(mixer));
      } else {
        std::fprintf(stderr, "kelvarrow: no sound (%s); playing silent\n", why.c_str());
      }
    } else {
      std::fprintf(stderr, "kelvarrow: cannot open a window (%s); running headless\n", why.c_str());
    }
  }
  if (!options.screenshot.empty() && !windowed) {
    // Headless frames draw nothing; the screenshot alone is drawn, in memory, at the end.
    std::string why;
    auto& root = engine::ui::GRoot::inst();
    float s = root.contentScaleFactor();
    auto software =
        sdl::OpenSoftware(static_cast<int>(root.width() * s), static_cast<int>(root.height() * s), &why);
    if (!software) {
      std::fprintf(stderr, "kelvarrow: no screenshot (%s)\n", why.c_str());
      return 1;
    }
    renderer = &Renderer::Get();
    renderer->SetBackend(std::move(software), false);
  }

  if (windowed) {
    app.RunRealtime(options.frames);
  } else {
    // Headless runs step a fixed delta as fast as they can: scripted runs and CI.
    int64_t frames = options.frames < 0 ? 600 : options.frames;
    // Stepped here, not through StepFrames(int): a count beyond int must not wrap. Each frame at the
    // rate the game sets, as in a window: the battle's 45, a level's 60.
    std::chrono::steady_clock::duration budget = std::chrono::seconds(20);
    for (int64_t i = 0; i < frames && !app.QuitRequested(); ++i) {
      WaitForNetwork(budget);
      app.Step(1.0 / std::max(1, app.time().targetFrameRate));
    }
  }
  if (!options.screenshot.empty() && !renderer->SaveScreenshot(options.screenshot)) return 1;
  return 0;
}

}  // namespace kelvarrow
