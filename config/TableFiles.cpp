#include "config/TableFiles.h"

#include "config/AudioInfo.h"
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
  static const std::vector<TableFileEntry> order = {
      TableFileOf<GameConf>(),                // 1
      TableFileOf<AudioInfo>(),               // 2
      TableFileOf<BlockInfo>(),               // 3
      TableFileOf<BuffInfo>(),                // 4
      TableFileOf<FragmentExchangeInfo>(),    // 5
      TableFileOf<GameBlockInfo>(),           // 6
      TableFileOf<GameBuffInfo>(),            // 7
      TableFileOf<GameMonsterInfo>(),         // 8
      TableFileOf<GamePatternCombineInfo>(),  // 9
      TableFileOf<GamePatternConf>(),         // 10
      TableFileOf<GamePatternInfo>(),         // 11
      TableFileOf<HeroInfo>(),                // 12
      TableFileOf<LangInfo>(),                // 13
      TableFileOf<MonsterInfo>(),             // 14
      TableFileOf<StageRankData>(),           // 15
      TableFileOf<WeaponData>(),              // 16
  };
  return order;
}

std::vector<std::string> TableFiles::LoadAll() {
  std::vector<std::string> refused;
  for (const auto& entry : Order())
    if (!entry.load()) refused.push_back(entry.table);
  return refused;
}
