// The animals' album and card, and the level-end panel's fill.
// - CollectWindow: the album (package "Public", component "CollectWindow": "list" of buttons with a
//   text "lock" and a controller "lock", "Btn_Close"); opened from the map's "animaHome" with
//   ShowWnd("CollectWindow"); pops as a dialog.
// - AnimaWindow: one animal's card (package "AnimaInfo", component "AnimaWindow": "Name", "Item",
//   the effect holder "E1", "backBtn"); opened with ShowWnd("AnimaWindow", trueName, none, name).
// - CollectAnima: the animal panel of the level-end screen; it keeps the name and picture it is
//   given, the match-3 screen draws them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/GList.h"
#include "home/HomeDialog.h"

namespace engine {
class GameObject;
}

class CollectWindow : public HomeDialog {
 public:
  CollectWindow() : HomeDialog("Public", "CollectWindow", true) {}
  // Reads the level (keeps the last one without a record) and renders every animal again.
  void GetLv();
  void RenderListItem(int index, engine::ui::GObject* obj);

  engine::ui::GList* list = nullptr;
  int32_t lv = 0;

 protected:
  void Init() override;
  void Shown() override { GetLv(); }
};

class AnimaWindow : public HomeDialog {
 public:
  AnimaWindow() : HomeDialog("AnimaInfo", "AnimaWindow", false) {}
  bool RefreshData(const std::string& content, std::function<void()> action, const std::string& titleImg,
                   const std::string& Btntitle) override;
  // The background effect "E4", made once, in the holder "E1" at the picture's place.
  void ShowEffect();
  static void CheckGuide(engine::ui::GObject* gButton);

  engine::Ref<engine::GameObject> bgEffect;
  bool isPlaying = false;

 protected:
  void Init() override;
};

namespace Qz {

class CollectAnima : public engine::Behaviour {
 public:
  static CollectAnima* instance();
  void Awake() override;
  void OnDestroy() override;
  // Fills the panel for the level just won: the picture of the running level's "IngredientsAnimal"
  // target and the name of the animal that level unlocks; each is kept when there is none.
  void ShowAnimaInfo(int32_t lv);

  int32_t lv = 1;
  std::string Name;
  std::string Icon;
};

}  // namespace Qz
