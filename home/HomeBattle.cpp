/*
 * Picks a battle level that has a table row and opens it. Level may return none; a level handed to
 * Enter either changes the page at once or puts the guide window first and leaves ChangePage to
 * that window's continuation. Battle rows are keyed 1000 + level, so level 7 reads row 1007.
 */
#include "home/HomeBattle.h"

#include "config/GameConf.h"
#include "engine/core/Log.h"
#include "framework/kernel/NoticeUI.h"
#include "home/GameGuideWindow.h"
#include "home/HomeUI.h"
#include "player/PlayerInfo.h"

using engine::Log;
using Qz::PlayerInfo;

namespace Qz::HomeBattle {

namespace {

// The battle page of the hero mode's page switcher.
constexpr int32_t kGamePage = 0;

}  // namespace

std::optional<int32_t> Level() {
  auto record = PlayerInfo::GetGameLv(1001);
  int32_t level = record ? record->lv : 1;
  if (level < 1) level = 1;
  const auto& rows = GameConf::GetRoot();
  if (rows.contains(1000 + level)) return level;
  // The counter may run past the battle table: the highest level it has a row for.
  int32_t highest = 0;
  for (const auto& [key, row] : rows)
    if (key > 1000 && key < 2000 && key - 1000 > highest) highest = key - 1000;
  // A highest row above the level means a gap in the table, not its end: with rows 1001 to 1010
  // but no 1007, level 7 gets no battle, while level 12 falls back to 10.
  if (highest == 0 || highest > level) {
    Log::Error("HomeBattle: no battle row for level ", level, " (game id ", 1000 + level, "); no battle");
    return std::nullopt;
  }
  Log::Warning("HomeBattle: level ", level, " has no battle row; the battle of level ", highest, " instead");
  return highest;
}

void ChangePage(int32_t level) {
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE,
                      {std::any(kGamePage), std::any(int32_t{1000 + level}), std::any(level)});
}

void Enter(int32_t level) {
  auto row = GameConf::GetData(1000 + level);
  const int32_t tech = row ? row->techType : 0;
  BaseFramework::PkgUIManager* manager = HomeUI::Manager();
  // The manager is tested before the flag is stored, so without one the guide stays due for a
  // later visit.
  if (tech != 0 && PlayerInfo::GetFirstInStage(tech) == 0 && manager) {
    PlayerInfo::SetFirstInStage(tech, 1);
    auto* guide = dynamic_cast<GameGuideWindow*>(manager->ShowWnd("GameGuideWindow", "", {}, "", ""));
    if (guide) {
      guide->RefreshData(tech, [level] {
        ChangePage(level);
        if (BaseFramework::PkgUIManager* m = HomeUI::Manager()) {
          m->DisShowWnd("GameGuideWindow");
          m->HideCanvasMask();
        }
      });
      return;
    }
    Log::Error("HomeBattle: no guide window; the battle of level ", level, " starts without it");
  }
  ChangePage(level);
}

}  // namespace Qz::HomeBattle
