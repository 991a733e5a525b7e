// The plaintext of a table file, as a download could bring it: the first byte picks the table,
// the rest is the serialised map. Whatever it holds, the parse gives a whole table or a refusal.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/AudioInfo.h"
#include "config/HeroInfo.h"
#include "config/StageRankData.h"
#include "config/TableFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> plain(data + 1, data + size);
  std::string error;
  switch (data[0] % 3) {
    case 0:
      if (auto t = TableFile<HeroInfo>::Parse(plain, &error))
        for (const auto& [key, row] : *t) (void)row->bulletTimes[24];
      break;
    case 1:
      if (auto t = TableFile<StageRankData>::Parse(plain, &error))
        for (const auto& [key, row] : *t) (void)row->RankArray[28];
      break;
    default:
      if (auto t = TableFile<AudioInfo>::Parse(plain, &error))
        for (const auto& [key, row] : *t) (void)row->path.size();
      break;
  }
  return 0;
}
