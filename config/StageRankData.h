// For each hero chapter (key 1000 + chapter), score thresholds and the rank each one gives.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

struct StageRankData {
  int32_t stageID;
  std::string Name;
  std::array<int32_t, 29> ScoreArray;  // ascending thresholds
  std::array<int32_t, 29> RankArray;   // the rank of the threshold at the same index

  KV_SERIAL_RECORD(StageRankData, "StageRankData", stageID, Name, ScoreArray, RankArray)
  KV_CONFIG_TABLE(StageRankData, stageID)
};
