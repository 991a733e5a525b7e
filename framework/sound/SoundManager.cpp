/*
 * Plays background music and effects from clips cached by path. Start finds the scene's audio
 * source, which PlayBacksound then drives, loading through LoadAudioClip. PlayBacksound goes by
 * its canPlay argument and does not read the background switch, whereas Play checks the effect
 * switch itself.
 */
#include "framework/sound/SoundManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "framework/util/Util.h"

namespace BaseFramework {

void SoundManager::Start() {
  engine::Log::Debug("sound mgr init");
  // Searched for only here, so a source created after Start is not picked up.
  engine::GameObject* holder = engine::GameObject::Find("Audio Source");
  audio_ = holder ? holder->GetComponent<engine::audio::AudioSource>() : nullptr;
}

void SoundManager::Add(const std::string& key, engine::audio::ClipRef value) {
  // The first clip under a key stays; replacing it takes a RemoveAll first.
  if (!value || sounds.count(key)) return;
  sounds.emplace(key, std::move(value));
}

engine::audio::ClipRef SoundManager::Get(const std::string& key) const {
  auto it = sounds.find(key);
  return it == sounds.end() ? nullptr : it->second;
}

engine::audio::ClipRef SoundManager::LoadAudioClip(const std::string& path) {
  if (auto cached = Get(path)) return cached;
  auto clip = engine::audio::AudioClip::Load(path);
  Add(path, clip);
  return clip;
}

bool SoundManager::CanPlayBackSound() {
  // Only exactly 1 means on: a stored 2 counts as off.
  return engine::io::Prefs::Current().GetInt(std::string(AppConst::AppPrefix) + "BackSound", 1) == 1;
}

bool SoundManager::CanPlaySoundEffect() {
  return engine::io::Prefs::Current().GetInt(std::string(AppConst::AppPrefix) + "SoundEffect", 1) == 1;
}

void SoundManager::PlayBacksound(const std::string& name, bool canPlay) {
  engine::audio::AudioSource* source = audio_.get();
  if (!source) {
    engine::Log::Warning("PlayBacksound: there is no \"Audio Source\"");
    return;
  }
  // The same track is the same resource path: a text search would take "bgm10" for "bgm1".
  bool sameTrack = source->clip && source->clip->path() == name;
  if (canPlay && sameTrack) return;
  if (canPlay) {
    source->loop = true;
    source->clip = LoadAudioClip(name);
    source->Play();
    return;
  }
  source->Stop();
  source->clip = nullptr;
  Util::ClearMemory();
}

void SoundManager::Play(const engine::audio::ClipRef& clip, const engine::Vector3& position, bool playas2d) {
  if (!CanPlaySoundEffect()) return;
  engine::Vector3 at = position;
  if (playas2d) {
    // Without a listener in the scene the given position stays in use.
    if (auto* listener = engine::audio::AudioListener::Find()) at = listener->transform()->position();
  }
  engine::audio::AudioSource::PlayClipAtPoint(clip, at);
}

}  // namespace BaseFramework
