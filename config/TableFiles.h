// The replaceable tables and their load: the hero mode loads the table files one after the other
// when its logo ends, after which their lookups answer from the files' rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "config/TableFile.h"

inline constexpr size_t kAllRows = std::numeric_limits<size_t>::max();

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
};

template <class Row>
TableFileEntry TableFileOf() {
  return {Row::kTableName, &TableFile<Row>::Load,
          [](size_t rows, std::string* error) {
            auto builtIn = Row::BuiltInRows();
            if (rows < builtIn.size())
              builtIn.erase(builtIn.begin() + static_cast<std::ptrdiff_t>(rows), builtIn.end());
            return TableFile<Row>::Write(Row::BuildMap(std::move(builtIn)), error);
          },
          &Row::GetNum,
          [] {
            auto builtIn = Row::BuildMap(Row::BuiltInRows());
            const auto& live = Row::GetRoot();
            if (live.size() != builtIn.size()) return false;
            return std::equal(live.begin(), live.end(), builtIn.begin(), [](const auto& a, const auto& b) {
              return a.first == b.first && *a.second == *b.second;
            });
          }};
}

class TableFiles {
 public:
  // The replaceable tables, in their load order.
  static const std::vector<TableFileEntry>& Order();
  // Loads every table file in order; a refused file is logged and the next one still loads.
  // Returns the tables whose file was refused (they keep their rows).
  static std::vector<std::string> LoadAll();
};
