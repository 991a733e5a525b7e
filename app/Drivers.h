// The SDL drivers (the window, the software renderer of screenshots, the sound device) and the
// libraries under them are linked into kelvarrow-sdl only. kelvarrow itself links none of them, so
// a headless run (bulk bot runs, --help, CI) loads no SDL library; a run that draws or plays hands
// itself over to kelvarrow-sdl beside it, with the same arguments, before anything has started.
#pragma once

#include "app/Options.h"

namespace kelvarrow {

// True when the run opens a window or draws a screenshot (the campaign's of a stall too).
bool NeedsDrivers(const Options& options, bool headless);

// kelvarrow: replaces this process by kelvarrow-sdl; returns only when that fails, and the run then
// goes on without the drivers, each of them saying why it is missing. kelvarrow-sdl: returns at once.
void HandOverToDrivers(char** argv);

}  // namespace kelvarrow
