// The replaceable tables and their load: the hero mode loads the table files one after the other
// when its logo ends, after which their lookups answer from the files' rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/TableFile.h"

inline constexpr size_t kAllRows = std::numeric_limits<size_t>::max();

// A table's rows as they stood when held.
struct HeldRows {
  // Whether the live table holds the same rows, in the same order.
  std::function<bool()> unchanged;
  // Makes them the table again.
  std::function<void()> restore;
};

// Whether two maps of a table hold equal rows in the same order.
template <class Map>
bool SameRows(const Map& a, const Map& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
           return x.first == y.first && (x.second == y.second || *x.second == *y.second);
         });
}

struct TableFileEntry {
  const char* table;
  // Replaces the table from "Config/<table>.node"; false (after one error line) leaves it as it was.
  bool (*load)();
  // The file's bytes for the first `rows` built-in rows; all of them are what the writer ships.
  std::optional<std::vector<uint8_t>> (*writeBuiltIn)(size_t rows, std::string* error);
  // The number of rows of the live table.
  int (*count)();
  // Whether the live table holds exactly the built-in rows, in their order.
  bool (*holdsBuiltIn)();
  // Whether the battle-table checker reads the table (config/BattleTablesCheck.h).
  bool battle;
  // Loads as `load` does, and holds the rows the file replaced so that they can be put back (what
  // a refused file leaves holds as unchanged).
  bool (*loadHolding)(HeldRows* held);
};

template <class Row>
TableFileEntry TableFileOf(bool battle = false) {
  return {Row::kTableName,
          [] { return TableFile<Row>::Load(); },
          [](size_t rows, std::string* error) {
            auto builtIn = Row::BuiltInRows();
            if (rows < builtIn.size())
              builtIn.erase(builtIn.begin() + static_cast<std::ptrdiff_t>(rows), builtIn.end());
            return TableFile<Row>::Write(Row::BuildMap(std::move(builtIn)), error);
          },
          &Row::GetNum,
          [] { return SameRows(Row::GetRoot(), Row::BuildMap(Row::BuiltInRows())); },
          battle,
          [](HeldRows* held) {
            auto rows = std::make_shared<typename Row::Map>();
            if (!TableFile<Row>::Load(rows.get())) {
              *held = {[] { return true; }, [] {}};
              return false;
            }
            *held = {[rows] { return SameRows(Row::GetRoot(), *rows); },
                     [rows] { Row::SetRoot(std::move(*rows)); }};
            return true;
          }};
}

class TableFiles {
 public:
  // The replaceable tables, in their load order.
  static const std::vector<TableFileEntry>& Order();
  // Loads every table file in order; a refused file is logged and the next one still loads. Then
  // the battle tables are checked as a set (BattleTables::Check): a set that fails puts every battle
  // table back to the rows it had before the load, with one error line. Returns the tables whose file
  // was refused or put back (they keep their rows).
  // The check is left out when the files changed no battle row: the set that stood before is the
  // built-in one (which the tests hold to the checker) or one that passed here, and the check costs
  // more than the whole load.
  static std::vector<std::string> LoadAll();
};
