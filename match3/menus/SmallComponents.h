// Small components of the level screen; each does one thing when it starts or is enabled.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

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

}  // namespace Fernlace::Scripts::Core
