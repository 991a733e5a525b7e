// The framework's sound manager (fetched by the name "SoundManager"; nothing in the start-up adds
// it): clips cached by resource path, one background track looped on the scene's "Audio Source",
// and one-shot effects at a point, each behind a switch in the preference store
// ("kelvarrow_BackSound", "kelvarrow_SoundEffect": 1 on, a missing key counts as on).
#pragma once

#include <string>
#include <unordered_map>

#include "engine/audio/Audio.h"
#include "framework/kernel/Base.h"

namespace BaseFramework {

class SoundManager : public Manager {
 public:
  // Logs "sound mgr init" and takes the audio source of the object "Audio Source".
  void Start() override;

  // Caches the clip unless the path has one or the clip is missing.
  void Add(const std::string& key, engine::audio::ClipRef value);
  engine::audio::ClipRef Get(const std::string& key) const;
  void RemoveAll() { sounds.clear(); }
  // The cached clip, else loaded from the resources and cached (a path with no clip is not: it is
  // asked again next time). Possibly none.
  engine::audio::ClipRef LoadAudioClip(const std::string& path);

  bool CanPlayBackSound();
  // canPlay: the track of that resource path loops (nothing changes when it is the one set);
  // otherwise the track stops and is taken away.
  void PlayBacksound(const std::string& name, bool canPlay);
  bool CanPlaySoundEffect();
  // Once at the point (at the listener with playas2d), when effects are on.
  void Play(const engine::audio::ClipRef& clip, const engine::Vector3& position, bool playas2d);

  engine::audio::AudioSource* audio() const { return audio_.get(); }

 private:
  engine::Ref<engine::audio::AudioSource> audio_;
  std::unordered_map<std::string, engine::audio::ClipRef> sounds;
};

}  // namespace BaseFramework
