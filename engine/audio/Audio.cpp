/*
 * Sends each play, stop and one-shot down two independent outputs: an event for the recorder, if
 * one is set, and a call to the back end, if one is set. Both sit in one AudioState held by the
 * current App. A source keeps its own playing flag beside the channel number, so its state holds
 * without sound, while a one-shot keeps neither.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"

namespace engine::audio {

namespace {

struct AudioState {
  AudioDevice device;
  // Not owned: the recorder enters itself here and takes itself out when it is destroyed.
  AudioRecorder* recorder = nullptr;
};
AudioState& State() {
  return App::Current().Singleton<AudioState>();
}

void Record(AudioRecorder::Event event) {
  if (AudioRecorder* r = State().recorder) r->events.push_back(std::move(event));
}

// Stereo balance of a point heard from the listener: -1 left .. 1 right, by the horizontal offset
// over a ten-unit half width; 0 with no listener.
float PanFor(const Vector3& position) {
  AudioListener* listener = AudioListener::Find();
  if (!listener) return 0;
  float dx = position.x - listener->transform()->position().x;
  // A sound 5 units to the right gives 0.5; one 25 units to the left is held at -1.
  return std::clamp(dx / 10.0f, -1.0f, 1.0f);
}

}  // namespace

ClipRef AudioClip::Load(const std::string& resourcePath) {
  if (resourcePath.empty()) return nullptr;
  for (const char* ext : {".wav", ".ogg", ".mp3"}) {
    auto file = io::SafeJoin(io::Paths::ResourcesPath(), resourcePath + ext);
    if (!file) {
      Log::Error("AudioClip: the path ", resourcePath, " leaves the resources folder");
      return nullptr;
    }
    if (io::FileExists(*file)) return std::make_shared<AudioClip>(resourcePath, file->string());
  }
  return nullptr;
}

std::string AudioClip::name() const {
  size_t slash = path_.find_last_of('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

AudioDevice& AudioDevice::Get() {
  return State().device;
}

AudioListener* AudioListener::Find() {
  for (AudioListener* l : Object::FindObjectsOfType<AudioListener>())
    if (l->isActiveAndEnabled()) return l;
  return nullptr;
}

void AudioSource::Play() {
  // What this source played before gives way to the new play (no stop of its own).
  if (AudioBackend* b = AudioDevice::Get().backend(); b && channel_ >= 0) b->Stop(channel_);
  // Reset before the clip check, so a Play without a clip leaves the source stopped and without
  // the old channel number.
  channel_ = -1;
  playing_ = false;
  if (!clip) return;
  playing_ = true;
  Record({"play", clip->path(), loop, {}});
  if (AudioBackend* b = AudioDevice::Get().backend()) channel_ = b->Play(*clip, loop, volume, 0);
}

void AudioSource::Stop() {
  // OnDisable ends here too, so a source that is not playing must leave no event.
  if (!playing_) return;
  playing_ = false;
  Record({"stop", clip ? clip->path() : std::string(), loop, {}});
  if (AudioBackend* b = AudioDevice::Get().backend(); b && channel_ >= 0) b->Stop(channel_);
  channel_ = -1;
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  AudioBackend* b = AudioDevice::Get().backend();
  // With no back end, or when it gave no channel, the flag alone decides.
  return !b || channel_ < 0 || b->IsPlaying(channel_);
}

void AudioSource::PlayClipAtPoint(const ClipRef& clip, const Vector3& position, float volume) {
  if (!clip) return;
  Record({"oneshot", clip->path(), false, position});
  if (AudioBackend* b = AudioDevice::Get().backend()) b->Play(*clip, false, volume, PanFor(position));
}

AudioRecorder::AudioRecorder() {
  State().recorder = this;
}
AudioRecorder::~AudioRecorder() {
  // The App may be gone before the recorder, and a recorder replaced by a newer one must not unset
  // that one.
  if (App::HasCurrent() && State().recorder == this) State().recorder = nullptr;
}
AudioRecorder* AudioRecorder::current() {
  return State().recorder;
}

}  // namespace engine::audio
