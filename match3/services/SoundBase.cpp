/*
 * Keeps one player per App in a slot that Awake claims and OnDestroy gives back. Clips that are
 * played leave their names in a list, and limited ones also sit in clipsPlaying until a coroutine
 * takes them out.
 */
#include "match3/services/SoundBase.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/io/Prefs.h"
#include "engine/render/Sprite.h"

namespace Fernlace::Scripts::Core {
namespace {
struct SoundSlot {
  engine::Ref<SoundBase> instance;
};
SoundSlot& Slot() {
  return engine::App::Current().Singleton<SoundSlot>();
}

// The clip is taken by value because the step outlives the call that started it. It is looked up
// again after the wait, since other endings may have shifted the list meanwhile.
engine::Step ForgetAfter(SoundBase* owner, AudioClip clip) {
  co_await engine::WaitRealtime{clip.length};
  auto& playing = owner->clipsPlaying;
  if (auto it = std::find(playing.begin(), playing.end(), clip); it != playing.end()) playing.erase(it);
}
}  // namespace

SoundBase* SoundBase::Instance() {
  return Slot().instance.get();
}

void SoundBase::Awake() {
  if (Slot().instance && Slot().instance.get() != this) {
    Destroy(gameObject());  // one player per game
    return;
  }
  Slot().instance = this;
  if (!transform()->parent())
    if (auto* cam = engine::render::Camera::main()) {
      transform()->SetParent(cam->transform(), false);
      transform()->SetLocalPosition({});
    }
}

void SoundBase::Start() {
  soundVolume = static_cast<float>(engine::io::Prefs::Current().GetInt("Sound", 0));
}

void SoundBase::OnDestroy() {
  // A duplicate destroyed by Awake must not empty the slot that the first player holds.
  if (Slot().instance.get() == this) Slot().instance.reset();
}

void SoundBase::PlayOneShot(const AudioClip& clip) {
  played.push_back(clip.name);
}

void SoundBase::PlayLimitSound(const AudioClip& clip) {
  if (std::find(clipsPlaying.begin(), clipsPlaying.end(), clip) != clipsPlaying.end()) return;
  clipsPlaying.push_back(clip);
  PlayOneShot(clip);
  if (isActiveAndEnabled()) StartCoroutine(ForgetAfter(this, clip));
}

}  // namespace Fernlace::Scripts::Core
