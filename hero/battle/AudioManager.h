// The hero mode's one sound player: short clips by sound id, played once each, overlapping, with the
// repeat limits (fly sounds twice in a row, any sound 30 times in a row, block landings twice per 0.2
// s, hurt and death sounds twice per 5 s). No music: the music call and the sound-setting events do
// nothing.
#pragma once

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Step.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/AudioType.h"

namespace Qz {

class AudioManager : public engine::Cloneable<AudioManager, engine::Behaviour> {
 public:
  // The player made last; code outside the hero pages reaches it here.
  static AudioManager* instance();
  // The sound on that player, when there is one (the pages' buttons and moments).
  static void Play(AudioType type);

  int lastType = 0;
  int sameSoundTime = 0;
  int coinFlySoundTime = 0;
  int diamondFlySoundTime = 0;
  int blockStopTime = 0;
  int heroDieTime = 0;
  int heroInjureTime = 0;
  int startBlockStopCount = 0;

  // Where the clips sound (set in the scene; none: at the player's own object). Each plays once, as
  // a one-shot, so sounds overlap.
  engine::Ref<engine::audio::AudioSource> audioSource;

  void PlayAudio(AudioType type);
  void PlayBlockStopAudio(AudioType type);
  void PlayHeroInjureAudio(AudioType type);
  void PlayHeroDieAudio(AudioType type);
  void PlayBGMAudio(int) {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnDestroy() override;

  void AudioChangeUpdate(NoticeID, const NoticeArgs&) {}
  void TrueBombBombAudio(NoticeID, const NoticeArgs&) {}
  void AudioChangePlay(NoticeID, const NoticeArgs&) {}

 private:
  // The clip of the sound's table row, if it has one (a path longer than the bare folder).
  void PlayClip(AudioType type);
  engine::Step BlockStopCount();
  engine::Step HeroCount();
};

}  // namespace Qz
