// The kelvarrow binary: parses the command line, builds the App and runs it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
  kelvarrow::Options options;
  std::string error;
  if (!kelvarrow::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "kelvarrow: %s (try --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kelvarrow::UsageText(), stdout);
    return 0;
  }
  engine::AppOptions appOptions;
  appOptions.seed = options.seed;
  appOptions.headless = options.headless;
  appOptions.dataDir = options.dataDir;
  engine::App app(appOptions);
  kelvarrow::BuildGame(app);
  if (options.headless) {
    // Headless runs step a fixed delta as fast as they can: scripted runs and CI.
    int64_t frames = options.frames < 0 ? 600 : options.frames;
    // Stepped here, not through StepFrames(int): a count beyond int must not wrap.
    const double dt = 1.0 / app.time().targetFrameRate;
    for (int64_t i = 0; i < frames && !app.QuitRequested(); ++i) app.Step(dt);
  } else {
    app.RunRealtime(options.frames);
  }
  return 0;
}
