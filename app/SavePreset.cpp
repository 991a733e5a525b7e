/*
 * Writes a chosen set of saves into a running game and then ends the run.
 * WriteSavePresetAtHandOver plants an object that survives scene loads; its Update waits until the
 * home window shows, calls Write once, prints the line and quits. Write works on top of the saves
 * at hand, through Prefs and PlayerInfo, and reads the decoration lists from the GameMain object,
 * which is why it has to wait for the start-up.
 */
#include "app/SavePreset.h"

#include <cstdio>
#include <initializer_list>

#include "app/GameMain.h"
#include "app/ShowWindow.h"
#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "home/DecorationInit.h"
#include "match3/core/GUIUtils.h"
#include "match3/core/LevelManager.h"
#include "player/PlayerInfo.h"

namespace kelvarrow {

namespace {

using Qz::PlayerInfo;

// The match-3 level the player has reached, where the level manager and the home keep it.
void ReachLevel(int level) {
  // The level is kept in two Prefs keys and in the player's record 1001; all three are set
  // together so that they agree.
  auto& prefs = engine::io::Prefs::Current();
  prefs.SetInt("OpenLevel", level);
  prefs.SetInt("ReachedLevel", level);
  PlayerInfo::SetGameLv(1001, level);
}

// Each slot unlocked, its first decoration bought and put in place.
template <class Lists, class Unlock, class Buy, class Use>
void Furnish(const Lists* lists, std::initializer_list<int> slots, Unlock unlock, Buy buy, Use use) {
  // The lists are null when the start object or its component was not found; that scene is then
  // left as it was.
  if (!lists) return;
  for (int slot : slots) {
    const auto& rows = lists->listDecoration(slot);
    // Must come before front(), which is undefined on an empty list; such a slot is not even
    // unlocked.
    if (rows.empty()) continue;
    const int32_t id = rows.front()->itemId;
    unlock(slot, 1);
    buy(slot, id);
    use(slot, id);
  }
}

// What a won level writes (the level manager's win, then the win menu's gift after level 4).
void WinLevel() {
  // Without a record the player counts as standing at level 1. With a record of 4, level 4 is
  // saved as won and, as 4 + 1 is 5, the gift is saved too.
  auto record = PlayerInfo::GetGameLv(1001);
  const int32_t won = record ? record->lv : 1;
  Fernlace::Scripts::Core::SaveLevelWon(won, Fernlace::Scripts::Core::HomePort::AllLevel());
  if (won + 1 == 5) PlayerInfo::SavePropInfo(103, 1);
}

// New and Won return early, Mid after its own part, and whatever is left is written as Furnished.
// None would end up there as well, so the caller has to filter it out.
void Write(SavePreset preset) {
  if (preset == SavePreset::New) return;  // the start-up wrote a new player's saves
  if (preset == SavePreset::Won) {
    WinLevel();
    return;
  }
  engine::GameObject* main = engine::GameObject::Find("GameMain");
  auto* start = main ? main->GetComponent<Qz::GameMain>() : nullptr;
  auto* house = start ? dynamic_cast<Qz::DecorationInit*>(start->decorationInit.get()) : nullptr;
  PlayerInfo::SetLead(true);
  // The tree house's slots in the order they unlock: the free drawer's, then the chain from slot 9.
  const auto unlockHouse = [](int32_t s, int32_t v) { PlayerInfo::SaveUnlockGoods(s, v); };
  const auto buyHouse = [](int32_t s, int32_t id) { PlayerInfo::SaveBuyedDecoraItem(s, id); };
  const auto useHouse = [](int32_t s, int32_t id) { PlayerInfo::SaveUsedDecoraItem(s, id); };
  if (preset == SavePreset::Mid) {
    ReachLevel(20);
    // These are the first five of the nine slots that the furnished preset fills, in the same
    // order.
    Furnish(house, {2, 9, 4, 1, 5}, unlockHouse, buyHouse, useHouse);
    return;
  }
  ReachLevel(60);
  Furnish(house, {2, 9, 4, 1, 5, 6, 3, 8, 7}, unlockHouse, buyHouse, useHouse);
  Furnish(
      start ? dynamic_cast<Qz::DecorationInitGarden*>(start->decorationInitGarden.get()) : nullptr,
      {1, 2, 3, 4, 5, 6, 7}, [](int32_t s, int32_t v) { PlayerInfo::SaveUnlockGoodsGarden(s, v); },
      [](int32_t s, int32_t id) { PlayerInfo::SaveBuyedDecoraItemGarden(s, id); },
      [](int32_t s, int32_t id) { PlayerInfo::SaveUsedDecoraItemGarden(s, id); });
  Furnish(
      start ? dynamic_cast<Qz::DecorationInitpier*>(start->decorationInitPier.get()) : nullptr,
      {1, 2, 3, 4, 5, 6, 7, 8}, [](int32_t s, int32_t v) { PlayerInfo::SaveUnlockGoodsPier(s, v); },
      [](int32_t s, int32_t id) { PlayerInfo::SaveBuyedDecoraItemPier(s, id); },
      [](int32_t s, int32_t id) { PlayerInfo::SaveUsedDecoraItemPier(s, id); });
  PlayerInfo::SaveSceneUnlock(2, 1);
  PlayerInfo::SaveSceneUnlock(3, 1);
}

const char* NameOf(SavePreset preset) {
  return preset == SavePreset::New   ? "new"
         : preset == SavePreset::Mid ? "mid"
         : preset == SavePreset::Won ? "won"
                                     : "furnished";
}

class PresetAtHandOver : public engine::Behaviour {
 public:
  SavePreset preset = SavePreset::None;
  void Update() override {
    // Until WriteSavePresetAtHandOver has set the preset it is None, and nothing is written.
    if (preset == SavePreset::None || !HomeHandedOver()) return;
    Write(preset);
    std::printf("save preset %s written\n", NameOf(preset));
    std::fflush(stdout);
    // Cleared so that a further Update before the run ends writes nothing; a second pass of Won
    // could win another level.
    preset = SavePreset::None;
    engine::App::Current().Quit();
  }
};

}  // namespace

// Names must match exactly, case included; on failure `out` is left alone.
bool ParseSavePreset(const std::string& text, SavePreset& out, std::string& error) {
  if (text == "new") {
    out = SavePreset::New;
  } else if (text == "mid") {
    out = SavePreset::Mid;
  } else if (text == "furnished") {
    out = SavePreset::Furnished;
  } else if (text == "won") {
    out = SavePreset::Won;
  } else {
    error = "--save-preset wants new, mid, furnished or won, not '" + text + "'";
    return false;
  }
  return true;
}

void WriteSavePresetAtHandOver(engine::App&, SavePreset preset) {
  auto* go = engine::GameObject::Create("SavePresetAtHandOver");
  engine::Object::DontDestroyOnLoad(go);
  go->AddComponent<PresetAtHandOver>()->preset = preset;
}

}  // namespace kelvarrow
