#include "match3/menus/SmallComponents.h"

#include <cmath>
#include <cstdio>

#include "engine/io/Prefs.h"
#include "engine/render/Sprite.h"
#include "match3/core/LevelManager.h"
#include "match3/services/CameraFit.h"
#include "match3/services/LevelEvents.h"
#include "match3/services/LocalizationManager.h"

namespace Fernlace::Scripts::Core {

int Background::PictureIndex(int openLevel) {
  return static_cast<int>(std::floor(openLevel / 20.0 - 0.01));
}

void Background::OnEnable() {
  if (!LevelManager::THIS()) return;
  const int index = PictureIndex(engine::io::Prefs::Current().GetInt("OpenLevel", 0));
  // Only an index inside the list picks a picture; otherwise the image keeps its own.
  if (index >= 0 && index < static_cast<int>(pictures.size())) picture = pictures[index];
}

void LocalizeText::OnEnable() {
  if (instanceID == 33 || instanceID == 45) return;
  _originalText = text;
  if (LocalizationManager* loc = LocalizationManager::THIS()) text = loc->GetText(instanceID, text);
  _currentText = text;
}

std::string FpsLabel(float dt) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", dt * 1000.0, dt > 0 ? 1.0 / dt : 0.0);
  return buf;
}

void Taptoskip::Start() {
  auto* cam = engine::render::Camera::main();
  const bool portrait =
      !cam || OrientationOf(cam->pixelWidth(), cam->pixelHeight()) == ScreenOrientation::Portrait ||
      OrientationOf(cam->pixelWidth(), cam->pixelHeight()) == ScreenOrientation::PortraitUpsideDown;
  position = portrait ? verticalOrientationPosition : horizontalOrientationPosition;
}

void MovesLabel::Rewrite() {
  LevelManager* lm = LevelManager::THIS();
  if (!lm || !lm->levelData) return;
  const int id = lm->levelData->limitType == LIMIT::MOVES ? 41 : 77;
  if (LocalizationManager* loc = LocalizationManager::THIS()) text = loc->GetText(id, text);
}

void MovesLabel::OnEnable() {
  LevelManager* lm = LevelManager::THIS();
  if (lm && lm->levelLoaded) {
    Rewrite();
    return;
  }
  waiting_ = LevelEvents::Get().OnLevelLoaded.Add([this] { Rewrite(); });
}

void MovesLabel::OnDisable() {
  if (waiting_) LevelEvents::Get().OnLevelLoaded.Remove(waiting_);
  waiting_ = 0;
}

void CharacterAnim::OnEnable() {
  triggers.push_back("Game");
  combo_ = LevelEvents::Get().OnCombo.Add([this] { triggers.push_back("Cool"); });
}

void CharacterAnim::OnDisable() {
  LevelEvents::Get().OnCombo.Remove(combo_);
}

}  // namespace Fernlace::Scripts::Core
