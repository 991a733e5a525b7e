// Small components of the level screen; each does one thing when it starts or is enabled.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Fernlace::Scripts::Core {

// The level's background picture by "OpenLevel": 1-20 the first, 21-40 the second, ...
class Background : public engine::Behaviour {
 public:
  std::vector<std::string> pictures;
  std::string picture;  // what the image shows
  // The picture index for a level (levels 1-20 give 0); -1 for "OpenLevel" 0 and below.
  static int PictureIndex(int openLevel);
  void OnEnable() override;
};

// The help pages: one shown at a time.
class TutorialPages : public engine::Behaviour {
 public:
  int pages = 1;
  int i = 0;
  void Next() { i = std::min(i + 1, pages - 1); }
  void Back() { i = std::max(i - 1, 0); }
};

// A text that takes its localized form when enabled (ids 33 and 45 stay as written).
class LocalizeText : public engine::Behaviour {
 public:
  int instanceID = 0;
  std::string text, _originalText, _currentText;
  void OnEnable() override;
};

// The frame-time label: "{ms:0.0} ms ({fps:0.} fps)".
std::string FpsLabel(float smoothedDeltaTime);

// Objects of the screen that are never shown (the social buttons) hide themselves.
class DefineHidder : public engine::Behaviour {
 public:
  void Start() override { gameObject()->SetActive(false); }
};

// Removes its object `sec` seconds after it starts.
class AutoDestroy : public engine::Behaviour {
 public:
  float sec = 1;
  void Start() override { Destroy(gameObject(), sec); }
};

// The tap-to-skip hint of the win sequence: placed by the screen's orientation when it starts.
class Taptoskip : public engine::Behaviour {
 public:
  engine::Vector2 verticalOrientationPosition, horizontalOrientationPosition;
  engine::Vector2 position;  // where its rectangle stands
  void Start() override;
};

// A social button that is never shown: hides itself whenever it is enabled.
class FBButton : public engine::Behaviour {
 public:
  bool showIfLogged = false;
  void OnEnable() override { gameObject()->SetActive(false); }
};

// The "moves" or "time" caption beside the limit: localized text 41 on a moves level, 77 on a timed one,
// written once the level is loaded.
class MovesLabel : public engine::Behaviour {
 public:
  std::string text;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Rewrite();
  int waiting_ = 0;
};

// The mascot of the level screen: "Game" when shown, "Cool" on every combo.
class CharacterAnim : public engine::Behaviour {
 public:
  std::vector<std::string> triggers;  // the animator triggers set, in order
  void OnEnable() override;
  void OnDisable() override;

 private:
  int combo_ = 0;
};

// The life shop's price label, and its buy button only where in-app buying is on.
class LifeShop : public engine::Behaviour {
 public:
  int CostIfRefill = 12;
  bool enableInApps = false;
  std::string priceText;
  bool buyShown = true;
  void OnEnable() override {
    priceText = std::to_string(CostIfRefill);
    buyShown = enableInApps;
  }
};

// A button's animator hook: the click clip each time its animator enters `state`.
class ButtonClickSound : public engine::Behaviour {
 public:
  std::string state = "Pressed";
  void Update() override;

 private:
  std::string last_;
};

// The congratulation words the level manager shows: hidden when enabled, and kept over the field being
// played.
class PopupWords : public engine::Behaviour {
 public:
  void OnEnable() override;
  void Update() override;
};

// The level screen's buttons: the social ones ("Social", "Share", "SocialLogout") stay hidden while
// `SocialEnable` is off; the settings, the pause menu (only while playing) and the way to the map (the scene
// named by "Scriptable/MapSwitcher", JSON {"scene": name}, 1 s after the click).
class GUIEvents : public engine::Behaviour {
 public:
  bool SocialEnable = false;
  void Update() override;
  void Settings();
  void Pause();
  void Play();
  void FaceBookLogin() {}
  void FaceBookLogout() {}
  void Share() {}
};

// Holds the target and the level across scene loads.
class TargetHolder : public engine::Behaviour {
 public:
  static std::string& target();
  static int& level();
  void Start() override { DontDestroyOnLoad(gameObject()); }
};

}  // namespace Fernlace::Scripts::Core
