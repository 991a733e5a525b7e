/*
 * Plays short clips by sound id through a single player per App, held in a singleton that Awake
 * fills and OnDestroy empties. Each play call first passes its own repeat counter and only then
 * reaches PlayClip, which looks up the table row and starts the clip. The fly and same-sound
 * counters are reset by other sounds passing through PlayAudio, while those for landings, hurts
 * and deaths are reset by the two coroutines that Start launches.
 */
#include "hero/battle/AudioManager.h"

#include "config/AudioInfo.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/platform/Actions.h"

namespace Qz {
namespace {

// The player of each App (a fresh App is a fresh game).
struct Current {
  engine::Ref<AudioManager> player;
};

}  // namespace

AudioManager* AudioManager::instance() {
  return engine::App::Current().Singleton<Current>().player.get();
}

void AudioManager::Play(AudioType type) {
  if (AudioManager* player = instance()) player->PlayAudio(type);
}

void AudioManager::Awake() {
  engine::App::Current().Singleton<Current>().player = this;
}

void AudioManager::OnDestroy() {
  auto& current = engine::App::Current().Singleton<Current>().player;
  // A newer player may already have taken the slot in its own Awake, so this one clears it only
  // while it still holds itself.
  if (current.get() == this) current.reset();
}

void AudioManager::OnEnable() {
  NoticeUI::RegisterNotice(NoticeID::AUDIOUPATE, NoticeCall(this, &AudioManager::AudioChangeUpdate));
  NoticeUI::RegisterNotice(NoticeID::TRUEBOMBBOMBAUDIO, NoticeCall(this, &AudioManager::TrueBombBombAudio));
  NoticeUI::RegisterNotice(NoticeID::CHANGEAUDIO, NoticeCall(this, &AudioManager::AudioChangePlay));
}

void AudioManager::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::AUDIOUPATE, NoticeCall(this, &AudioManager::AudioChangeUpdate));
  NoticeUI::UnRegisterNotice(NoticeID::TRUEBOMBBOMBAUDIO, NoticeCall(this, &AudioManager::TrueBombBombAudio));
  NoticeUI::UnRegisterNotice(NoticeID::CHANGEAUDIO, NoticeCall(this, &AudioManager::AudioChangePlay));
}

void AudioManager::Start() {
  // Both loops are endless, so a second Start must not launch another pair.
  if (startBlockStopCount) return;
  startBlockStopCount = 1;
  StartCoroutine(BlockStopCount());
  StartCoroutine(HeroCount());
}

engine::Step AudioManager::BlockStopCount() {
  for (;;) {
    // The window is a fixed tick, not counted from the last landing: two landings just before a
    // reset and two just after it all sound.
    co_await engine::WaitSeconds{0.2};
    blockStopTime = 0;
  }
}

engine::Step AudioManager::HeroCount() {
  for (;;) {
    co_await engine::WaitSeconds{5};
    heroDieTime = 0;
    heroInjureTime = 0;
  }
}

void AudioManager::PlayAudio(AudioType type) {
  if (type == AudioType::SP_COINFLY) {
    // Three coins in a row count 1, 2, 3 and the third is dropped, before lastType and
    // sameSoundTime are touched. Any other sound sets the count back to 0, so coins and diamonds
    // in turn never reach this limit.
    if (++coinFlySoundTime > 2) return;
    diamondFlySoundTime = 0;
  } else {
    coinFlySoundTime = 0;
    if (type == AudioType::SP_DIAMONDFLY) {
      if (++diamondFlySoundTime > 2) return;
    } else {
      diamondFlySoundTime = 0;
    }
  }
  if (static_cast<int>(type) == lastType) {
    // A new sound starts at 0 and its repeats count 1 to 29, which makes 30 plays; further ones
    // are dropped until a different sound comes through PlayAudio.
    if (++sameSoundTime >= 30) return;
  } else {
    sameSoundTime = 0;
  }
  lastType = static_cast<int>(type);
  PlayClip(type);
}

void AudioManager::PlayBlockStopAudio(AudioType type) {
  // The haptic sits behind the limit too, so a dropped landing gives no tap.
  if (++blockStopTime > 2) return;
  engine::platform::Haptic(engine::platform::HapticImpact::Light);
  PlayClip(type);
}

void AudioManager::PlayHeroInjureAudio(AudioType type) {
  if (++heroInjureTime > 2) return;
  PlayClip(type);
}

void AudioManager::PlayHeroDieAudio(AudioType type) {
  if (++heroDieTime > 2) return;
  PlayClip(type);
}

void AudioManager::PlayClip(AudioType type) {
  auto row = AudioInfo::GetData(static_cast<int>(type));
  if (!row || row->path.size() <= 13) return;  // no row, or the bare folder "game/Sounds/"
  // The path comes from a table file: it must stay inside resources/.
  if (!engine::io::SafeJoin("resources", row->path)) {
    engine::Log::Error("sound ", static_cast<int>(type), ": the clip path '", row->path,
                       "' leaves the resources; nothing plays");
    return;
  }
  // Loaded at every play: clips are not cached. A path with no sound file plays nothing.
  auto clip = engine::audio::AudioClip::Load(row->path);
  engine::Transform* at = audioSource ? audioSource->transform() : transform();
  engine::audio::AudioSource::PlayClipAtPoint(clip, at->position());
}

}  // namespace Qz
