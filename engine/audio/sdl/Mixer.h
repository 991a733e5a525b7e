// The sound back end of windowed runs: SDL2_mixer on the default output device.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/Audio.h"

namespace engine::audio::sdl {

// The back end on an opened device, or none (the reason in *why) when no device opens.
std::unique_ptr<AudioBackend> OpenMixer(std::string* why = nullptr);

}  // namespace engine::audio::sdl
