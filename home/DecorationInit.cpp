/*
 * Sorts a scene's decoration rows into one list per slot and draws weighted lottery picks from
 * them. generateList fills the shared lists, GenerateLotteryPool filters those into lotteryList
 * and totalWeight, and GetLotteryItem draws from that pair, so they must run in this order. The
 * pool is a snapshot: a new level or purchase counts only after the pool is rebuilt.
 */
#include "home/DecorationInit.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "framework/util/Util.h"
#include "player/PlayerInfo.h"

namespace Qz {

template <class Row, int SlotCount>
void DecorationLists<Row, SlotCount>::generateList() {
  Lists grouped(SlotCount);
  for (const auto& key : Row::GetKeys()) {
    // The bounds keep key / 1000 - 1 inside grouped: key 3002 lands at index 2, slot 3, while with
    // 9 slots 999 and 10000 are skipped.
    if (key < 1000 || key > SlotCount * 1000 + 999) continue;
    RowPtr row = Row::GetData(key);
    if (row) grouped[key / 1000 - 1].push_back(std::move(row));
  }
  for (SlotList& list : grouped)
    std::stable_sort(list.begin(), list.end(),
                     [](const RowPtr& a, const RowPtr& b) { return a->itemId < b->itemId; });
  *listDecorations = std::move(grouped);
}

template <class Row, int SlotCount>
void DecorationLists<Row, SlotCount>::GenerateLotteryPool() {
  auto record = PlayerInfo::GetGameLv(1001);
  int32_t lv = record ? record->lv : 0;
  lotteryList.clear();
  totalWeight = 0;
  for (const SlotList& list : *listDecorations) {
    for (const RowPtr& dec : list) {
      bool add = false;
      // Type 0 needs a level strictly above unlockPrice, so price 5 joins at level 6; type 1 joins
      // while unowned.
      if (dec->unlockType == 0)
        add = dec->unlockPrice < lv;
      else if (dec->unlockType == 1)
        add = !PlayerInfo::HasItem(dec->itemId);
      if (add) {
        lotteryList.push_back(dec);
        totalWeight += dec->lotteryWeight;
      }
      engine::Log::Debug("dec.unlockType====", dec->unlockType, "*****", dec->itemId);
    }
  }
}

template <class Row, int SlotCount>
typename DecorationLists<Row, SlotCount>::RowPtr DecorationLists<Row, SlotCount>::GetLotteryItem() {
  if (lotteryList.empty()) return nullptr;
  // Nothing weighs anything: every test of the pick fails, which gives the first row.
  if (totalWeight == 0) return lotteryList.front();
  std::vector<float> weights;
  weights.reserve(lotteryList.size());
  // Weights 1 and 3 become shares 0.25 and 0.75.
  for (const RowPtr& dec : lotteryList)
    weights.push_back(static_cast<float>(dec->lotteryWeight) / static_cast<float>(totalWeight));
  int index = BaseFramework::Util::GetProbIdxFromArray(weights);
  if (index < 0 || static_cast<size_t>(index) >= lotteryList.size()) index = 0;
  return lotteryList[static_cast<size_t>(index)];
}

// The header declares these instantiations extern, so a new scene needs a line in both places.
template class DecorationLists<Decoration, 9>;
template class DecorationLists<DecorationGarden, 7>;
template class DecorationLists<DecorationPier, 8>;

}  // namespace Qz
