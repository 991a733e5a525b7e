/*
 * Plays clips on SDL_mixer channels, with each sound file loaded once and kept until the back end
 * is destroyed. OpenMixer brings up SDL audio and the device before it makes the back end, whose
 * destructor takes both down again.
 */
#include "engine/audio/sdl/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"

namespace engine::audio::sdl {

namespace {

class MixerBackend : public AudioBackend {
 public:
  ~MixerBackend() override {
    // The order matters: a playing channel reads its chunk's samples, so channels halt before the
    // chunks are freed, and the chunks go before the device closes.
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int Play(const AudioClip& clip, bool loop, float volume, float pan) override {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
      // Every channel busy: a few more, then try once again.
      Mix_AllocateChannels(Mix_AllocateChannels(-1) + 8);
      channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
      if (channel < 0) return -1;
    }
    // Clamped because Mix_Volume takes a negative value as a query and would leave the old volume.
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    // The two sides add up to 255: pan 0 gives left 127 and right 128, pan 0.5 gives 64 and 191,
    // pan -1 gives 255 and 0.
    auto right = static_cast<Uint8>(std::lround(127.5f + 127.5f * std::clamp(pan, -1.0f, 1.0f)));
    Mix_SetPanning(channel, static_cast<Uint8>(255 - right), right);
    return channel;
  }
  void Stop(int channel) override { Mix_HaltChannel(channel); }
  bool IsPlaying(int channel) override { return Mix_Playing(channel) != 0; }

 private:
  Mix_Chunk* Chunk(const AudioClip& clip) {
    auto it = chunks_.find(clip.file());
    // A stored null is a hit as well, so a file that failed is logged once.
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.file().c_str());
    if (!chunk) engine::Log::Error("sound: cannot read ", clip.file(), ": ", Mix_GetError());
    chunks_[clip.file()] = chunk;  // a file that failed is not read again
    return chunk;
  }
  std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenMixer(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (why) *why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
  Mix_AllocateChannels(16);
  return std::make_unique<MixerBackend>();
}

}  // namespace engine::audio::sdl
