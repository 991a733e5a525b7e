/*
 * Checks how clips are found in a resources folder and what audio sources ask of the device. The
 * fixture writes a small folder of sound files and opens an App on it. Playback is watched in two
 * places: a recorder that notes plays and stops even when no back end is set, and a fake back end
 * that notes the calls it receives.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::audio {
namespace {

namespace fs = std::filesystem;

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    // The process id keeps test processes that run at the same time out of each other's folders.
    root = fs::temp_directory_path() / ("kv_audio_" + std::to_string(::getpid()));
    fs::create_directories(root / "Sounds");
    // Four bytes are enough, as these tests look clips up and never decode them. "b" exists twice
    // to show that .ogg is taken before .mp3.
    for (const char* f : {"a.wav", "b.ogg", "b.mp3", "c.mp3"}) std::ofstream(root / "Sounds" / f) << "RIFF";
    AppOptions options;
    options.resourcesDir = root.string();
    options.dataDir = (root / "data").string();
    app = std::make_unique<App>(options);
  }
  ~AudioTest() override {
    // The App ends before its resources and data folders are deleted from under it.
    app.reset();
    fs::remove_all(root);
  }
  fs::path root;
  std::unique_ptr<App> app;
};

// What a back end was asked, so pans and stops can be checked without a device.
struct FakeBackend : AudioBackend {
  std::vector<std::string>* log;
  int next = 0;
  explicit FakeBackend(std::vector<std::string>* l) : log(l) {}
  int Play(const AudioClip& clip, bool loop, float, float pan) override {
    // The pan is written in tenths, cut to a whole number: 0.5 becomes "pan 5".
    log->push_back("play " + clip.name() + (loop ? " loop" : "") + " pan " +
                   std::to_string(static_cast<int>(pan * 10)));
    // Channels count up from 0, so a later "stop 1" can be matched to the second play.
    return next++;
  }
  void Stop(int channel) override { log->push_back("stop " + std::to_string(channel)); }
  bool IsPlaying(int) override { return true; }
};

TEST_F(AudioTest, ClipsAreFoundByResourcePathInTheOrderOfTheirExtensions) {
  struct Case {
    const char* path;
    const char* file;  // nullptr: no clip
  } cases[] = {{"Sounds/a", "a.wav"},
               {"Sounds/b", "b.ogg"},
               {"Sounds/c", "c.mp3"},
               {"Sounds/none", nullptr},
               {"", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto clip = AudioClip::Load(c.path);
    if (!c.file) {
      EXPECT_EQ(clip, nullptr);
      continue;
    }
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(fs::path(clip->file()).filename(), c.file);
    EXPECT_EQ(clip->path(), c.path);
  }
  EXPECT_EQ(AudioClip::Load("Sounds/a")->name(), "a");
  LogCapture log;
  // A path that climbs out of the resources folder gives no clip and, unlike a plain missing one
  // above, is checked for an error in the log.
  EXPECT_EQ(AudioClip::Load("../outside"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "leaves the resources folder"));
}

TEST_F(AudioTest, SourcesAndOneShotsAreRecordedAndReachTheBackEndWhenThereIsOne) {
  auto* source = GameObject::Create("Audio Source")->AddComponent<AudioSource>();
  auto* ears = GameObject::Create("ears")->AddComponent<AudioListener>();
  // The one-shot at x = 10 lies 5 to the right of these ears and is heard at pan 0.5. The source's
  // own plays are sent at pan 0.
  ears->transform()->SetPosition({5, 0, 0});
  AudioRecorder recorder;
  source->clip = AudioClip::Load("Sounds/a");
  source->loop = true;

  // Silent first: the same state, nothing heard.
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  source->Stop();  // not playing: nothing more

  std::vector<std::string> heard;
  AudioDevice::Get().SetBackend(std::make_unique<FakeBackend>(&heard));
  source->Play();
  source->clip = AudioClip::Load("Sounds/b");
  source->Play();  // the first play gives way
  AudioSource::PlayClipAtPoint(AudioClip::Load("Sounds/c"), {10, 0, 0});
  // A null clip leaves no trace in either list.
  AudioSource::PlayClipAtPoint(nullptr, {0, 0, 0});
  source->gameObject()->SetActive(false);  // disabling stops it

  using E = AudioRecorder::Event;
  // Playing again while playing records no stop here, although the back end below is told "stop 0"
  // before the new clip starts.
  EXPECT_EQ(recorder.events, (std::vector<E>{{"play", "Sounds/a", true, {}},
                                             {"stop", "Sounds/a", true, {}},
                                             {"play", "Sounds/a", true, {}},
                                             {"play", "Sounds/b", true, {}},
                                             {"oneshot", "Sounds/c", false, {10, 0, 0}},
                                             {"stop", "Sounds/b", true, {}}}));
  // The first play and stop are absent, as no back end was set yet. Disabling stops channel 1, the
  // source's own, and leaves the one-shot alone.
  EXPECT_EQ(heard, (std::vector<std::string>{"play a loop pan 0", "stop 0", "play b loop pan 0",
                                             "play c pan 5", "stop 1"}));
}

}  // namespace
}  // namespace engine::audio
