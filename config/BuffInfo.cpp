/*
 * Supplies the rows that the table's reader maps by buffID when it is first used.
 */
#include "config/BuffInfo.h"

std::vector<BuffInfo> BuffInfo::BuiltInRows() {
  std::vector<BuffInfo> rows = {
      {1, "加血", 1, 0, 200, 20, 0, 0},
      {2, "狂暴", 2, 0, 200, 0, 5, 1},
  };
  // 3 to 15 are empty placeholders.
  for (int32_t id = 3; id <= 15; ++id) rows.push_back({id, "", 0, 0, 0, 0, 0, 0});
  return rows;
}
