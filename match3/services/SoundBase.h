// The level's sound player. Headless (and always, for now) it records what it plays: the clips are
// names with lengths, and `played` lists every one-shot in order. "Limit" sounds are not doubled
// while they play.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace Fernlace::Scripts::Core {

struct AudioClip {
  std::string name;
  float length = 0.5f;  // seconds
  bool operator==(const AudioClip&) const = default;
};

class SoundBase : public engine::Behaviour {
 public:
  static SoundBase* Instance();

  AudioClip click{"click"}, alert{"alert"}, timeOut{"timeOut"}, cash{"cash"}, boostBomb{"boostBomb"},
      boostColorReplace{"boostColorReplace"}, explosion{"explosion"}, explosion2{"explosion2"},
      getStarIngr{"getStarIngr"}, strippedExplosion{"strippedExplosion"}, block_destroy{"block_destroy"},
      wrongMatch{"wrongMatch"}, noMatch{"noMatch"}, appearStipedColorBomb{"appearStipedColorBomb"},
      appearPackage{"appearPackage"}, destroyPackage{"destroyPackage"}, colorBombExpl{"colorBombExpl"};
  std::vector<AudioClip> swish{{"swish1"}, {"swish2"}}, drop{{"drop1"}, {"drop2"}},
      star{{"star1"}, {"star2"}, {"star3"}}, gameOver{{"gameOver1"}, {"gameOver2"}},
      destroy{{"destroy1"}, {"destroy2"}}, complete{{"complete1"}, {"complete2"}};

  // Every clip played, in order (the recorder).
  std::vector<std::string> played;
  std::vector<AudioClip> clipsPlaying;
  // The mixer's "SoundVolume", from the preference "Sound" at start.
  float soundVolume = 0;

  void PlayOneShot(const AudioClip& clip);
  // Plays the clip unless it is playing already; it counts as playing for its length (real time).
  void PlayLimitSound(const AudioClip& clip);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace Fernlace::Scripts::Core
