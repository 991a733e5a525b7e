#include "match3/menus/SmallComponents.h"

#include <cmath>
#include <cstdio>

#include "engine/io/Prefs.h"
#include "match3/core/LevelManager.h"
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

}  // namespace Fernlace::Scripts::Core
