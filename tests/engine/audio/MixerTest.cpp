/*
 * Writes a silent WAV to a temporary folder, opens the SDL mixer on the dummy driver and plays the
 * file through it. The clip is found by the App's resource lookup, so the folder and the App must
 * exist before it is loaded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/sdl/Mixer.h"
#include "engine/core/App.h"

namespace engine::audio {
namespace {

// A mono 16-bit WAV of `samples` silent samples at 22050 Hz.
std::string SilentWav(uint32_t samples) {
  std::string w;
  // Bytes are copied as they lie in memory, which matches WAV's little-endian fields on a
  // little-endian machine.
  auto u32 = [&](uint32_t v) { w.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { w.append(reinterpret_cast<const char*>(&v), 2); };
  w += "RIFF";
  // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36.
  u32(36 + samples * 2);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(22050);
  // Bytes per second: 22050 samples of 2 bytes.
  u32(44100);
  u16(2);
  u16(16);
  w += "data";
  u32(samples * 2);
  w.append(samples * 2, '\0');
  return w;
}

// SDL's dummy audio driver stands for a sound device: the back end opens, plays and stops.
TEST(MixerTest, TheMixerPlaysAndStopsOnADevice) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto dir = std::filesystem::temp_directory_path() / ("kv_mixer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "tone.wav", std::ios::binary) << SilentWav(22050);
  AppOptions options;
  options.resourcesDir = dir.string();
  options.dataDir = (dir / "data").string();
  {
    App app(options);
    std::string why;
    auto mixer = sdl::OpenMixer(&why);
    ASSERT_NE(mixer, nullptr) << why;
    auto clip = AudioClip::Load("tone");
    ASSERT_NE(clip, nullptr);
    // Looping, so the one-second tone cannot run out before IsPlaying is asked.
    int channel = mixer->Play(*clip, true, 1, 0.5f);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(mixer->IsPlaying(channel));
    mixer->Stop(channel);
    EXPECT_FALSE(mixer->IsPlaying(channel));
    // Built directly, because Load would give no clip for a file that is not there.
    AudioClip missing("none", (dir / "none.wav").string());
    EXPECT_EQ(mixer->Play(missing, false, 1, 0), -1);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::audio
