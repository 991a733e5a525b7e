#include "config/Decoration.h"

#include <array>

namespace {

// Item names by slot (1 to 9) and grade (2 to 4). The pier's slot 8 repeats slot 7.
const std::array<std::array<const char*, 3>, 9> kNames = {{
    {"精致沙发", "很精致沙发", "非常精致沙发"},
    {"精致的床", "很精致的床", "非常精致的床"},
    {"精致的钟", "很精致的钟", "非常精致的钟"},
    {"精致的柜子", "很精致的柜子", "非常精致的柜子"},
    {"精致的灯", "很精致的灯", "非常精致的灯"},
    {"精致的地毯", "很精致的地毯", "非常精致的地毯"},
    {"精致的窗户", "很精致的窗户", "非常精致的窗户"},
    {"精致的挂画", "很精致的挂画", "非常精致的挂画"},
    {"精致的房子", "很精致的房子", "非常精致的房子"},
}};

// Grade by grade, slots ascending within a grade. Grade 2 weighs 40 in the lottery (the tree
// house's slots 8 and 9 only 10), grade 3 weighs 10, grade 4 stays out of it.
template <class Row>
std::vector<Row> Items(int slots, bool treeHouse) {
  std::vector<Row> rows;
  for (int grade = 2; grade <= 4; ++grade) {
    for (int slot = 1; slot <= slots; ++slot) {
      int nameSlot = (!treeHouse && slot == 8) ? 7 : slot;
      std::string name = kNames[nameSlot - 1][grade - 2];
      int32_t weight = grade == 2 ? ((treeHouse && slot >= 8) ? 10 : 40) : grade == 3 ? 10 : 0;
      rows.push_back({slot * 1000 + grade, name, name + "的描述", 1, 1, 1, weight});
    }
  }
  return rows;
}

}  // namespace

std::vector<Decoration> Decoration::BuiltInRows() {
  return Items<Decoration>(9, true);
}
std::vector<DecorationGarden> DecorationGarden::BuiltInRows() {
  return Items<DecorationGarden>(7, false);
}
std::vector<DecorationPier> DecorationPier::BuiltInRows() {
  return Items<DecorationPier>(8, false);
}
