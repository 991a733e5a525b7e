/*
 * Shows the animals' album and an animal's card, and fills the level-end animal panel. Each
 * showing of the album reads the saved level, then sets the item count, which has the list render
 * its rows through RenderListItem; a click on an unlocked row opens AnimaWindow with that animal's
 * name and picture. The album and CollectAnima read the same CollectData rows, and the live
 * CollectAnima is reached through a slot kept by the app.
 */
#include "home/CollectWindows.h"

#include "config/CollectData.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/pool/Templates.h"
#include "engine/ui/Widgets.h"
#include "home/HomeUI.h"
#include "home/MapWindow.h"
#include "home/Match3Port.h"
#include "player/PlayerInfo.h"

using engine::Log;
using engine::ui::GObject;
namespace HomeUI = Qz::HomeUI;

void CollectWindow::Init() {
  if (GObject* l = Child("list")) list = l->asList();
  if (list) list->itemRenderer = [this](int index, GObject* obj) { RenderListItem(index, obj); };
  backPaths = {"Btn_Close"};
  if (GObject* close = Child("Btn_Close"))
    close->onClick.Add([this] {
      HomeUI::PlayClick();
      auto* manager = HomeUI::Manager();
      // The album opens over the map; without the map there is no mask to clear.
      if (auto* map = dynamic_cast<MapWindow*>(manager ? manager->GetWnd("MapWindow") : nullptr))
        map->ShowMask(0);
      else
        Log::Warning("CollectWindow: no map to clear the mask of");
      CloseAll();
    });
}

void CollectWindow::GetLv() {
  if (auto record = Qz::PlayerInfo::GetGameLv(1001)) lv = record->lv;
  // Comes after the level is read, because rendering the items compares each row with lv.
  if (list) list->SetNumItems(CollectData::GetNum());
}

void CollectWindow::RenderListItem(int index, GObject* obj) {
  // List items count from 0 and data rows from 1, so item 0 shows row 1.
  auto row = CollectData::GetData(index + 1);
  if (!row || !obj) return;
  obj->SetIcon("ui://Home/" + row->name);
  obj->SetText(row->trueName);
  auto* item = obj->asCom();
  if (GObject* lock = item ? item->GetChild("lock") : nullptr)
    lock->SetText("lv" + std::to_string(row->locked) + " Locked");
  // Strictly below: an animal with locked 5 stays closed at level 5 and opens at 6.
  const bool unlocked = row->locked < lv;
  HomeUI::SetPage(item, "lock", unlocked ? 1 : 0);
  // Items are rendered again on every showing. Without the clear, handlers would pile up and one
  // click would open the card several times. The handler added below holds its own copies of both
  // names, as row is gone by the time of the click.
  obj->onClick.Clear();
  if (unlocked)
    obj->onClick.Add([trueName = row->trueName, name = row->name] {
      if (auto* manager = HomeUI::Manager()) manager->ShowWnd("AnimaWindow", trueName, {}, name, "");
    });
}

void AnimaWindow::Init() {
  backPaths = {"backBtn"};
  if (GObject* back = Child("backBtn"))
    back->onClick.Add([this] {
      HomeUI::PlayClick();
      CloseAll();
    });
  ShowEffect();
}

// For a card opened from the album, content is the animal's trueName and titleImg its name, which
// is also its icon in the Home package. The action and the button title are not used.
bool AnimaWindow::RefreshData(const std::string& content, std::function<void()>, const std::string& titleImg,
                              const std::string&) {
  if (GObject* name = Child("Name")) name->SetText(content);
  if (GObject* item = Child("Item")) item->SetIcon("ui://Home/" + titleImg);
  return true;
}

void AnimaWindow::ShowEffect() {
  engine::GameObject* original = engine::pool::Templates::Load("E4");
  // A repeated call keeps the effect already made instead of adding a second one.
  if (!bgEffect && original)
    bgEffect = engine::Ref<engine::GameObject>(engine::GameObject::Instantiate(original));
  if (!original) Log::Warning("AnimaWindow: no effect \"E4\"; skipped");
  GObject* holder = Child("E1");
  if (engine::ui::GGraph* graph = holder ? holder->asGraph() : nullptr; graph && bgEffect)
    graph->SetNativeObject(bgEffect);
  // Runs even when there is no effect; only the holder and the picture are needed.
  if (GObject* item = Child("Item"); item && holder) holder->SetXY(item->x, item->y);
}

void AnimaWindow::CheckGuide(GObject* gButton) {
  if (auto* manager = HomeUI::Manager()) manager->CheckGuide(gButton);
}

namespace Qz {

namespace {
struct CollectAnimaSlot {
  engine::Ref<CollectAnima> panel;
};
}  // namespace

CollectAnima* CollectAnima::instance() {
  return engine::App::Current().Singleton<CollectAnimaSlot>().panel.get();
}

void CollectAnima::Awake() {
  // The latest panel to wake takes the slot.
  engine::App::Current().Singleton<CollectAnimaSlot>().panel = engine::Ref<CollectAnima>(this);
}

void CollectAnima::OnDestroy() {
  auto& slot = engine::App::Current().Singleton<CollectAnimaSlot>();
  // If a newer panel has already taken the slot, the end of the old one must not empty it.
  if (slot.panel.get() == this) slot.panel = {};
}

void CollectAnima::ShowAnimaInfo(int32_t level) {
  // The first matching target wins; later ones are not looked at.
  for (const Match3UITarget& target : Match3().TargetContainersForUI()) {
    if (target.targetLevel == "IngredientsAnimal") {
      Icon = target.extraObject;
      break;
    }
  }
  for (int n = 1; n <= CollectData::GetNum(); ++n) {
    auto row = CollectData::GetData(n);
    // An exact match, unlike the album's test: winning level 5 names the animal with locked 5,
    // which the album opens once the saved level is 6.
    if (row && row->locked == level) {
      Name = row->trueName;
      break;
    }
  }
}

}  // namespace Qz
