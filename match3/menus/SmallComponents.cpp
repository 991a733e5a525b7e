/*
 * Runs the small parts of the level screen: captions and pictures filled in when an object is
 * enabled, sounds and positions followed each frame, and the button handlers. Data comes from
 * per-App services such as LevelManager, SoundBase and Prefs, which are looked up at the moment of
 * use and tested for null, so a component without its service mostly does nothing. Two components
 * also listen to LevelEvents; they subscribe in OnEnable and unsubscribe in OnDisable, because
 * their handlers capture `this`.
 */
#include "match3/menus/SmallComponents.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "match3/core/LevelManager.h"
#include "match3/menus/Menus.h"
#include "match3/services/CameraFit.h"
#include "match3/services/LevelEvents.h"
#include "match3/services/LocalizationManager.h"
#include "match3/services/SoundBase.h"

namespace Fernlace::Scripts::Core {

int Background::PictureIndex(int openLevel) {
  // The 0.01 keeps a multiple of 20 in the lower group and is smaller than one level's step of
  // 0.05: 20 gives floor(0.99) = 0, 21 gives floor(1.04) = 1, and 0 gives floor(-0.01) = -1.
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
  // A `dt` of 0.02 reads "20.0 ms (50 fps)"; zero or less shows 0 fps instead of dividing by it.
  std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", dt * 1000.0, dt > 0 ? 1.0 / dt : 0.0);
  return buf;
}

void Taptoskip::Start() {
  auto* cam = engine::render::Camera::main();
  // Without a camera the hint takes the portrait position.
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
  // A level that is already loaded is captioned at once and needs no subscription; otherwise the
  // event does it later.
  if (lm && lm->levelLoaded) {
    Rewrite();
    return;
  }
  waiting_ = LevelEvents::Get().OnLevelLoaded.Add([this] { Rewrite(); });
}

void MovesLabel::OnDisable() {
  // 0 stands for no subscription, and resetting to it keeps a second disable from removing the
  // same handler again.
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

void ButtonClickSound::Update() {
  auto* animator = GetComponent<engine::anim::Animator>();
  const std::string now = animator ? animator->currentState() : std::string();
  // Comparing with the state of the previous frame makes the click sound once on entry, not on
  // each frame the button stays in `state`.
  if (now == state && last_ != state)
    if (auto* s = SoundBase::Instance()) s->PlayOneShot(s->click);
  last_ = now;
}

void PopupWords::OnEnable() {
  for (int i = 0; i < transform()->childCount(); ++i)
    transform()->GetChild(i)->gameObject()->SetActive(false);
}

void PopupWords::Update() {
  LevelManager* lm = LevelManager::THIS();
  IFieldBoard* field = lm ? lm->field() : nullptr;
  // With no field to follow, the words stay where they last stood.
  if (!field) return;
  const engine::Vector2 at = field->GetPosition();
  transform()->SetPosition({at.x, at.y, 0});
}

void GUIEvents::Update() {
  const std::string& n = gameObject()->name();
  if (!SocialEnable && (n == "Social" || n == "Share" || n == "SocialLogout")) gameObject()->SetActive(false);
}

namespace {
void Click() {
  if (auto* s = SoundBase::Instance()) s->PlayOneShot(s->click);
}
}  // namespace

void GUIEvents::Settings() {
  Click();
  if (MenuReference* menus = MenuReference::THIS())
    if (auto* settings = menus->Settings()) settings->SetShown(true);
}

void GUIEvents::Pause() {
  Click();
  LevelManager* lm = LevelManager::THIS();
  MenuReference* menus = MenuReference::THIS();
  // The click has sounded by now, even when the game is not in Playing and the menu stays closed.
  if (!lm || !menus || lm->gameStatus() != GameState::Playing) return;
  if (auto* pause = menus->Menu("MenuPause")) pause->SetShown(true);
}

void GUIEvents::Play() {
  Click();
  RegisterMethod("LoadMap", [] {
    auto asset = engine::io::Resources::Load("Scriptable/MapSwitcher");
    // Parsing with exceptions off turns malformed JSON into a value that is not an object, so a
    // missing file, bad JSON and a wrong type all end in the empty-scene error below.
    nlohmann::json doc = asset ? nlohmann::json::parse(asset->text(), nullptr, false) : nlohmann::json();
    const std::string scene = doc.is_object() && doc.contains("scene") && doc["scene"].is_string()
                                  ? doc["scene"].get<std::string>()
                                  : "";
    if (scene.empty()) {
      engine::Log::Error("Scriptable/MapSwitcher names no scene; the map is not loaded");
      return;
    }
    engine::App::Current().scenes().LoadScene(scene);
  });
  Invoke("LoadMap", 1);
}

std::string& TargetHolder::target() {
  // Each accessor's local Slot is a type of its own, so target and level get separate per-App
  // storage that does not depend on a TargetHolder object being alive.
  struct Slot {
    std::string target;
  };
  return engine::App::Current().Singleton<Slot>().target;
}

int& TargetHolder::level() {
  struct Slot {
    int level = 0;
  };
  return engine::App::Current().Singleton<Slot>().level;
}

}  // namespace Fernlace::Scripts::Core
