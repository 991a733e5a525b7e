/*
 * Loads the table files in a fixed order and returns the names of the refused tables. Battle
 * tables have their previous rows held during the load, because they are checked together
 * afterwards and one fault puts all of them back. The other tables stand or fall alone.
 */
#include "config/TableFiles.h"

#include <algorithm>

#include "config/AudioInfo.h"
#include "config/BattleTablesCheck.h"
#include "config/BlockInfo.h"
#include "config/BuffInfo.h"
#include "config/FragmentExchangeInfo.h"
#include "config/GameBlockInfo.h"
#include "config/GameBuffInfo.h"
#include "config/GameConf.h"
#include "config/GameMonsterInfo.h"
#include "config/GamePatternCombineInfo.h"
#include "config/GamePatternConf.h"
#include "config/GamePatternInfo.h"
#include "config/HeroInfo.h"
#include "config/LangInfo.h"
#include "config/MonsterInfo.h"
#include "config/StageRankData.h"
#include "config/WeaponData.h"

const std::vector<TableFileEntry>& TableFiles::Order() {
  // One line per table, in load order. A table joins by its line here and its shipped file
  // resources/Config/<Table>.node (written by kv_write_table_files).
  constexpr bool kBattle = true;  // read by the battle-table checker
  // Built on the first call and kept, so the returned reference stays valid and both loops of
  // LoadAll walk the same list.
  static const std::vector<TableFileEntry> order = {
      TableFileOf<GameConf>(kBattle),                // 1
      TableFileOf<AudioInfo>(),                      // 2
      TableFileOf<BlockInfo>(kBattle),               // 3
      TableFileOf<BuffInfo>(kBattle),                // 4
      TableFileOf<FragmentExchangeInfo>(),           // 5
      TableFileOf<GameBlockInfo>(kBattle),           // 6
      TableFileOf<GameBuffInfo>(kBattle),            // 7
      TableFileOf<GameMonsterInfo>(),                // 8
      TableFileOf<GamePatternCombineInfo>(kBattle),  // 9
      TableFileOf<GamePatternConf>(kBattle),         // 10
      TableFileOf<GamePatternInfo>(kBattle),         // 11
      TableFileOf<HeroInfo>(),                       // 12
      TableFileOf<LangInfo>(),                       // 13
      TableFileOf<MonsterInfo>(),                    // 14
      TableFileOf<StageRankData>(),                  // 15
      TableFileOf<WeaponData>(),                     // 16
  };
  return order;
}

std::vector<std::string> TableFiles::LoadAll() {
  // The battle set as it stands: each file is sound alone, but the battle trusts the set as a whole.
  std::vector<HeldRows> before;
  std::vector<std::string> refused;
  for (const auto& entry : Order()) {
    // The holder is added before the load runs, so a battle table whose file is refused has one
    // too.
    bool loaded = entry.battle ? entry.loadHolding(&before.emplace_back()) : entry.load();
    if (!loaded) refused.push_back(entry.table);
  }

  // With no battle table changed, the set is the one from before the load and needs no check.
  if (std::all_of(before.begin(), before.end(), [](const HeldRows& h) { return h.unchanged(); }))
    return refused;
  // Must follow the loop: a check between two loads would compare new rows with old ones.
  std::vector<std::string> faults = BattleTables::Check();
  if (faults.empty()) return refused;
  // A fault can lie between two tables, so even those whose own file loaded go back.
  for (auto& held : before) held.restore();
  std::string tables;
  for (const auto& entry : Order()) {
    if (!entry.battle) continue;
    tables += (tables.empty() ? "" : ", ") + std::string(entry.table);
    // A table whose own load failed is already listed; the search keeps its name from appearing
    // twice.
    if (std::find(refused.begin(), refused.end(), entry.table) == refused.end())
      refused.push_back(entry.table);
  }
  // Only the first fault is spelled out; three faults add "(and 2 more faults)".
  engine::Log::Error("Battle table files refused: ", faults.front(),
                     faults.size() > 1 ? " (and " + std::to_string(faults.size() - 1) + " more faults)" : "",
                     "; ", tables, " keep their rows");
  return refused;
}
