// The CSV sheet store: typed values from CSV sheets (text assets), one integer, float or string per
// sheet, row id and value type. A sheet is named by its asset name ("levels" is LEVELS); after the CSV
// reader's line-number column, column 1 holds the row id whatever its header says, and the columns
// from 2 on are typed by their header names (int_dict, float_dict, string_dict). A header or an id
// beginning with "_" is skipped. Every problem in a sheet is logged as an error and skipped at the
// smallest unit (asset, column, row, cell); lookups never fail, they log and give the fallback.
// Numbers read the same on every machine, whatever its locale.
//
// The store is the current App's (a fresh App is an empty store). Main thread only, but for the
// store's creation, which takes a lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/io/Resources.h"

namespace Qz {

enum class IntValueType : int32_t { UNIT = 0 };
enum class FloatValueType : int32_t {};
enum class StrValueType : int32_t { LevelName = 0 };

const char* ToString(IntValueType type);
std::string ToString(FloatValueType type);
const char* ToString(StrValueType type);

class DataExtension {
 public:
  enum class SheetEnum : int32_t { LEVELS = 0 };

  // Declared with the store; the store itself uses none of them.
  enum PHYSICS_CATEGORY : int32_t {
    NONE = 0,
    UNIT0 = 1,
    UNIT1 = 2,
    UNIT2 = 4,
    BULLET0 = 8,
    BULLET1 = 16,
    BULLET2 = 32,
    HOME1 = 64,
    HOME2 = 128,
    WALL = 256,
    ALLBULLET = BULLET0 | BULLET1 | BULLET2,
    ALL = 511,
  };
  static constexpr int32_t NeutralCountryID = 0;
  static constexpr int32_t MinAngleForFire = 2;
  static constexpr int32_t NO_NEXT = -1;

  using Asset = std::shared_ptr<const engine::io::TextAsset>;

  // A loaded sheet. Its rows share one index (the integer, float and string values of a sheet
  // always hold the same ids), and each value type keeps one cell per row: a sheet of thousands of
  // rows loads without an allocation per value.
  template <class Type, class Value>
  struct Cells {
    Type type;
    std::vector<std::optional<Value>> cells;  // by row slot; none: no such value in that row
  };
  // Row id -> row slot; slots are given in the order the ids are first stored. Open addressing, so
  // a sheet's rows cost no allocation each.
  class RowIndex {
   public:
    void reserve(size_t rows);
    // The id's slot, and whether the id is new (it then takes the next slot).
    std::pair<size_t, bool> insert(int32_t id);
    std::optional<size_t> find(int32_t id) const;
    // The ids by slot.
    const std::vector<int32_t>& ids() const { return ids_; }

   private:
    size_t Home(int32_t id) const;
    void Rehash(size_t capacity);
    std::vector<int32_t> ids_;
    struct Place {
      int32_t id;
      uint32_t slot;  // slot + 1; 0: a free place
    };
    std::vector<Place> table_;
  };
  struct Sheet {
    RowIndex rows;
    std::vector<Cells<IntValueType, int32_t>> ints;
    std::vector<Cells<FloatValueType, float>> floats;
    std::vector<Cells<StrValueType, std::string>> strings;
  };

  // The current App's store, made on first use.
  static DataExtension& Instance();

  // Loads each asset as one sheet, in order; a sheet loaded again is replaced whole.
  void Load(const std::vector<Asset>& data_array);

  static int32_t GetInt(SheetEnum sheet, int32_t ID, IntValueType valuetype);
  static float GetFloat(SheetEnum sheet, int32_t ID, FloatValueType valuetype);
  static std::string GetString(SheetEnum sheet, int32_t ID, StrValueType valuetype);
  static std::vector<int32_t> GetKeys(SheetEnum sheet);

  int32_t GetIntValue(SheetEnum sheet, int32_t ID, IntValueType valuetype, int32_t default_value) const;
  float GetFloatValue(SheetEnum sheet, int32_t ID, FloatValueType valuetype, float default_value) const;
  std::string GetStrValue(SheetEnum sheet, int32_t ID, StrValueType valuetype,
                          const std::string& default_value) const;
  // The sheet's row ids in the order first stored; empty for a sheet with no rows or never loaded.
  std::vector<int32_t> getKeys(SheetEnum sheet) const;

  // The number readings of the store: white space around and a leading sign accepted; the float also
  // takes a decimal point, an exponent and group separators (","). None when the text is no number
  // (or, for the integer, outside 32 bits). A float beyond the float range reads as an infinity.
  static std::optional<int32_t> ParseInt(std::string_view text);
  static std::optional<float> ParseFloat(std::string_view text);

  std::map<std::string, SheetEnum> enum_dict;
  std::map<std::string, IntValueType> int_dict;
  std::map<std::string, FloatValueType> float_dict;
  std::map<std::string, StrValueType> string_dict;
  // The loaded sheets: what the per-sheet maps from row id to typed values hold.
  std::map<SheetEnum, Sheet> sheets;

  DataExtension();

 private:
  void LoadSheet(const engine::io::TextAsset& asset);
};

const char* ToString(DataExtension::SheetEnum sheet);

// Hands the store its sheets when its object is created: AddComponent<DataLoader>(assets).
class DataLoader : public engine::Behaviour {
 public:
  DataLoader() = default;
  explicit DataLoader(std::vector<DataExtension::Asset> assets) : data(std::move(assets)) {}
  void Awake() override;

  std::vector<DataExtension::Asset> data;
};

}  // namespace Qz
