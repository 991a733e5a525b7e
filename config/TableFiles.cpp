#include "config/TableFiles.h"

#include "config/AudioInfo.h"
#include "config/BlockInfo.h"
#include "config/BuffInfo.h"
#include "config/FragmentExchangeInfo.h"
#include "config/HeroInfo.h"
#include "config/MonsterInfo.h"
#include "config/StageRankData.h"

const std::vector<TableFileEntry>& TableFiles::Order() {
  // One line per table, in load order. A table joins by its line here and its shipped file
  // resources/Config/<Table>.node (written by kv_write_table_files).
  static const std::vector<TableFileEntry> order = {
      TableFileOf<AudioInfo>(),             // 2 (1 is GameConf)
      TableFileOf<BlockInfo>(),             // 3
      TableFileOf<BuffInfo>(),              // 4
      TableFileOf<FragmentExchangeInfo>(),  // 5 (6 to 11 are the battle's spawn tables)
      TableFileOf<HeroInfo>(),              // 12 (13 is LangInfo)
      TableFileOf<MonsterInfo>(),           // 14
      TableFileOf<StageRankData>(),         // 15 (16 is WeaponData)
  };
  return order;
}

std::vector<std::string> TableFiles::LoadAll() {
  std::vector<std::string> refused;
  for (const auto& entry : Order())
    if (!entry.load()) refused.push_back(entry.table);
  return refused;
}
