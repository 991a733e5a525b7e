// The text font's measures in design units (one unit = one pixel of the font's size), for what must
// know a text's size before drawing it (engine/render/TextFit.h): the same font the painter draws with.
#pragma once

#include <memory>

#include "engine/render/TextLayout.h"

namespace engine::render::sdl {

// None (the font's warning logged) when no font can be had.
std::shared_ptr<const TextMetrics> OpenFontMetrics();

// Installs OpenFontMetrics()'s measures for TextFit once per process; false with no font.
bool InstallFontMetrics();

}  // namespace engine::render::sdl
