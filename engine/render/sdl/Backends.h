// The SDL2 back ends: the desktop window, and the software renderer drawing into memory (screenshots
// and tests; it needs no display and no video driver).
#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine::render::sdl {

struct WindowOptions {
  std::string title = "Kelvarrow";
  // Pixels; 0 = portrait at two thirds of the screen's height (about 405 x 720 on a 1080p desktop).
  int width = 0;
  int height = 0;
};

// A resizable portrait window; the UI root's content scale follows its size. None, with the reason in
// *why, when no window can be had (no display, a driver error). With no SDL_VIDEODRIVER set only real
// displays (X11, Wayland) count: SDL's offscreen and dummy drivers are for tests, which ask for them.
std::unique_ptr<Backend> OpenWindow(const WindowOptions& options, std::string* why);

// Draws into a picture of width x height pixels. Each frame paints again only where it differs from
// the one before, unless `repaintChangesOnly` is false (whole frames, as benchmarks time them).
std::unique_ptr<Backend> OpenSoftware(int width, int height, std::string* why,
                                      bool repaintChangesOnly = true);

}  // namespace engine::render::sdl
