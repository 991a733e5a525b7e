// The configuration table pattern: every table is a plain row record plus one map from key to
// row, filled from the rows built into the program the first time the table is used.
//
// Adding a table <Row>:
//   1. config/<Row>.h: a struct with one public field per column, in declared order, the key first
//      (int32_t, float, double, std::string, bool, or std::array<one of these, N> with the length of
//      the built-in rows), then as its last two lines
//        KV_SERIAL_RECORD(<Row>, "<Row>", <every field, in declared order>)
//        KV_CONFIG_TABLE(<Row>, <key field>)
//      The struct stays an aggregate, so `<Row>{col1, col2, ...}` is its every-column constructor.
//      See config/FragmentExchangeInfo.h.
//   2. The built-in rows, in the table's fixed order, from `std::vector<Row> Row::BuiltInRows()`:
//      - few rows: write it by hand in config/<Row>.cpp;
//      - many rows: write config/data/<Row>.rows (format in tools/tables/TableRows.cpp) and add the
//        table to the kv_table_rows list in config/CMakeLists.txt; the build generates the C++.
//   3. A table with a table file (config/TableFile.h): its line in the load order in
//      config/TableFiles.cpp, and its shipped file: build, then run
//      `build/<dir>/tools/tables/kv_write_table_files resources` and commit resources/Config/<Row>.node
//      (a test checks that every shipped file is what the tool writes now).
//   4. A case line in tests/config/TablesTest.cpp (row count, first and last key, telling cells).
//
// Lookups: Row::GetData(key) (null after the error line "Out of Data Index <Row><key>"), GetNum(),
// GetKeys() (a new list, row order), GetRoot() (the live map), SetRoot(map) (the map becomes the
// table), BuildMap(rows) (a map of rows for SetRoot). Rows are shared as std::shared_ptr<const Row>:
// a row stays valid for whoever holds it, also after SetRoot has replaced its table.
//
// Each table's reader lives in the current engine::App, so a fresh App is a fresh table. The reader
// is built once, on first use (SetRoot included); an error while building the built-in rows leaves
// the table uncreated, raises the error to that caller, and the next use tries again.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/serial/Codec.h"
#include "engine/serial/OrderedMap.h"

namespace engine::serial {
// A fixed-length column is stored as an array (T[]). A stored array of another length is refused,
// so whoever indexes a column within its length stays inside it.
template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
  static std::string FullName() { return ArrayCodec<T>::FullName(); }
  static std::string Library() { return ArrayCodec<T>::Library(); }
  static TypeInfo Member() { return ArrayCodec<T>::Member(); }
  static Value Encode(const std::array<T, N>& a) {
    return ArrayCodec<T>::Encode(std::vector<T>(a.begin(), a.end()));
  }
  static void Put(Writer& w, const std::array<T, N>& a) { ArrayCodec<T>::Put(w, a); }
  template <class V>
  static void Decode(const V& v, DecodeContext& ctx, std::array<T, N>& out) {
    ArrayCodec<T>::DecodeFixed(v, ctx, out.data(), N);
  }
};
}  // namespace engine::serial

template <class Row>
class ConfigReader {
 public:
  using Key = typename Row::Key;
  using RowPtr = std::shared_ptr<const Row>;
  // Row order is insertion order: tables are replaced whole (SetRoot), never erased from.
  using Map = engine::serial::OrderedMap<Key, RowPtr>;

  // The table of the current App, built on first use.
  static ConfigReader& Instance();

  // A map of the rows in the given order; a key given twice throws std::runtime_error.
  static Map BuildMap(std::vector<Row> rows) {
    Map map;
    map.reserve(rows.size());
    for (auto& row : rows) {
      Key key = row.TableKey();
      if (!map.try_emplace(key, std::make_shared<const Row>(std::move(row))).second)
        throw std::runtime_error(engine::Log::Join(Row::kTableName, ": key ", key, " given twice"));
    }
    return map;
  }

  ConfigReader() : root(BuildMap(Row::BuiltInRows())) {}

  RowPtr GetReadData(const Key& ID) const {
    if (auto it = root.find(ID); it != root.end()) return it->second;
    engine::Log::Error("Out of Data Index ", Row::kTableName, ID);
    return nullptr;
  }
  int GetCount() const { return static_cast<int>(root.size()); }
  std::vector<Key> GetDataKeys() const { return root.keys(); }

  Map root;
};

// Where a table's reader lives: one per table per App.
template <class Row>
struct ConfigReaderSlot {
  std::mutex syncRoot;
  std::atomic<ConfigReader<Row>*> instance{nullptr};
  std::unique_ptr<ConfigReader<Row>> owner;
};

template <class Row>
ConfigReader<Row>& ConfigReader<Row>::Instance() {
  auto& slot = engine::App::Current().Singleton<ConfigReaderSlot<Row>>();
  if (ConfigReader* reader = slot.instance.load(std::memory_order_acquire)) return *reader;
  std::lock_guard lock(slot.syncRoot);
  if (!slot.owner) {
    // A throw here leaves the slot empty: the next use builds again.
    auto made = std::make_unique<ConfigReader>();
    slot.instance.store(made.get(), std::memory_order_release);
    slot.owner = std::move(made);
  }
  return *slot.owner;
}

// The statics of a row record; the last line of its struct.
#define KV_CONFIG_TABLE(RowType, keyField)                                       \
  using Key = decltype(keyField);                                                \
  using Map = ::engine::serial::OrderedMap<Key, std::shared_ptr<const RowType>>; \
  static constexpr const char* kTableName = #RowType;                            \
  const Key& TableKey() const {                                                  \
    return keyField;                                                             \
  }                                                                              \
  static std::vector<RowType> BuiltInRows();                                     \
  static std::shared_ptr<const RowType> GetData(const Key& ID) {                 \
    return RowType##Reader::Instance().GetReadData(ID);                          \
  }                                                                              \
  static int GetNum() {                                                          \
    return RowType##Reader::Instance().GetCount();                               \
  }                                                                              \
  static std::vector<Key> GetKeys() {                                            \
    return RowType##Reader::Instance().GetDataKeys();                            \
  }                                                                              \
  static const Map& GetRoot() {                                                  \
    return RowType##Reader::Instance().root;                                     \
  }                                                                              \
  static void SetRoot(Map data) {                                                \
    RowType##Reader::Instance().root = std::move(data);                          \
  }                                                                              \
  /* A map of the given rows in order, for SetRoot; a repeated key throws. */    \
  static Map BuildMap(std::vector<RowType> rows) {                               \
    return RowType##Reader::BuildMap(std::move(rows));                           \
  }                                                                              \
  bool operator==(const RowType&) const = default;                               \
                                                                                 \
 private:                                                                        \
  using RowType##Reader = ::ConfigReader<RowType>;                               \
                                                                                 \
 public:
