// The per-slot decoration lists of the three home scenes, held by the start object "GameMain":
// one template over the scene's row table and slot count. At its first frame it groups the table's
// rows by slot (item id / 1000) into `listDecorations`, which the scene window is given (SetData)
// and shares; it also builds the lottery pool of the decorations the player can still win.
#pragma once

#include <memory>
#include <vector>

#include "config/Decoration.h"
#include "engine/core/Behaviour.h"

namespace Qz {

template <class Row, int SlotCount>
class DecorationLists : public engine::Behaviour {
 public:
  using RowPtr = std::shared_ptr<const Row>;
  using SlotList = std::vector<RowPtr>;
  // Element k - 1 is slot k. One object for the behaviour's whole life: the grouping refills it in
  // place, so a window given it earlier sees the lists as soon as they are grouped.
  using Lists = std::vector<SlotList>;
  static constexpr int kSlotCount = SlotCount;

  DecorationLists() : listDecorations(std::make_shared<Lists>()) {}

  void Start() override { generateList(); }

  // Groups the table's rows, in table order, into the slot lists (sorted by item id); keys outside
  // slots 1 to SlotCount are skipped.
  void generateList();
  void InitData() { generateList(); }
  // Rebuilds the pool from the slot lists and the player's level and bought decorations.
  void GenerateLotteryPool();
  // A pool row drawn by weight; none for an empty pool.
  RowPtr GetLotteryItem();

  const SlotList& listDecoration(int slot) const { return (*listDecorations)[slot - 1]; }

  std::shared_ptr<Lists> listDecorations;
  SlotList lotteryList;
  int32_t totalWeight = 0;
};

extern template class DecorationLists<Decoration, 9>;
extern template class DecorationLists<DecorationGarden, 7>;
extern template class DecorationLists<DecorationPier, 8>;

// The tree house's lists (the lottery wheel draws from its pool), the garden's and the pier's.
class DecorationInit : public DecorationLists<Decoration, 9> {};
class DecorationInitGarden : public DecorationLists<DecorationGarden, 7> {};
class DecorationInitpier : public DecorationLists<DecorationPier, 8> {};

}  // namespace Qz
