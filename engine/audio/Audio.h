// Sound: clips by resource path, sources that play them (loop, play, stop), one-shots at a point
// and the listener.
//
// Clips are files under the resources folder, named by their resource path without the extension
// ("game/Sounds/bgm1" is resources/game/Sounds/bgm1.wav, .ogg or .mp3, tried in that order).
// What is heard depends on the App's audio device: nothing until a back end is set (headless runs
// never set one; a windowed run sets the SDL2_mixer one when a sound device opens), so everything
// here works the same with or without sound. While an AudioRecorder lives (tests), every play, stop
// and one-shot is also written down there.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine::audio {

class AudioClip {
 public:
  AudioClip(std::string path, std::string file) : path_(std::move(path)), file_(std::move(file)) {}
  // Loads the clip of a resource path; none for a path with no sound file (or one that leaves the
  // resources folder, logged).
  static std::shared_ptr<AudioClip> Load(const std::string& resourcePath);

  // The last part of the resource path ("bgm1"), as clips are named.
  std::string name() const;
  const std::string& path() const { return path_; }
  const std::string& file() const { return file_; }

 private:
  std::string path_;
  std::string file_;
};
using ClipRef = std::shared_ptr<AudioClip>;

// What plays the sound. Channels are the back end's own numbers; -1 means "not playing".
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual int Play(const AudioClip& clip, bool loop, float volume, float pan) = 0;
  virtual void Stop(int channel) = 0;
  virtual bool IsPlaying(int channel) = 0;
};

// The App's device: the back end, if any.
class AudioDevice {
 public:
  static AudioDevice& Get();
  void SetBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }
  AudioBackend* backend() const { return backend_.get(); }
  bool audible() const { return backend_ != nullptr; }

 private:
  std::unique_ptr<AudioBackend> backend_;
};

// The ears of the scene: one-shots are panned and faded from its position.
class AudioListener : public Behaviour {
 public:
  // The enabled listener of the loaded scenes, or none.
  static AudioListener* Find();
};

class AudioSource : public Behaviour {
 public:
  ClipRef clip;
  bool loop = false;
  float volume = 1;

  // Plays the clip from its start; what the source played before gives way (recorded as a play only).
  void Play();
  void Stop();
  // Played and not stopped since (a looping clip until stopped; a single play until the back end
  // says it ended, or, with no sound, until stopped).
  bool isPlaying() const;

  // Plays the clip once at a world point on a source of its own (panned by the listener).
  static void PlayClipAtPoint(const ClipRef& clip, const Vector3& position, float volume = 1);

  void OnDisable() override { Stop(); }

 private:
  int channel_ = -1;
  bool playing_ = false;
};

// Writes down what the sound of the current App did while it lives. One at a time.
class AudioRecorder {
 public:
  struct Event {
    std::string kind;  // "play", "stop", "oneshot"
    std::string clip;  // the clip's resource path
    bool loop = false;
    Vector3 position;  // one-shots
    bool operator==(const Event&) const = default;
  };
  AudioRecorder();
  ~AudioRecorder();
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  std::vector<Event> events;
  static AudioRecorder* current();
};

}  // namespace engine::audio
