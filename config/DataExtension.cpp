/*
 * Turns CSV text assets into typed cells and answers lookups by sheet, row id and value type.
 * Awake passes its assets to Load, LoadSheet fills one sheet at a time, and the static getters
 * read the current App's store through the member getters. Within a sheet a RowIndex gives each id
 * a slot that indexes the cells of every value type, so index and cells must grow together.
 * Headers are matched against the name maps during loading, so a name added later does not affect
 * sheets already stored.
 */
#include "config/DataExtension.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "framework/util/CSVReader.h"

namespace Qz {
namespace {

// Codes 9 to 13 run from tab to carriage return, so a carriage return left at the end of a line
// does not spoil its last number.
bool IsWhite(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimWhite(std::string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool Skipped(const std::string& name) {
  return !name.empty() && name[0] == '_';
}

}  // namespace

const char* ToString(IntValueType type) {
  switch (type) {
    case IntValueType::UNIT:
      return "UNIT";
  }
  return "?";
}

std::string ToString(FloatValueType type) {
  return std::to_string(static_cast<int32_t>(type));
}

const char* ToString(StrValueType type) {
  switch (type) {
    case StrValueType::LevelName:
      return "LevelName";
  }
  return "?";
}

const char* ToString(DataExtension::SheetEnum sheet) {
  switch (sheet) {
    case DataExtension::SheetEnum::LEVELS:
      return "LEVELS";
  }
  return "?";
}

DataExtension::DataExtension() {
  enum_dict.emplace("levels", SheetEnum::LEVELS);
  string_dict.emplace("level_name", StrValueType::LevelName);
}

DataExtension& DataExtension::Instance() {
  // The App makes its singletons under a lock: the one creation is guarded, lookups are not.
  return engine::App::Current().Singleton<DataExtension>();
}

std::optional<int32_t> DataExtension::ParseInt(std::string_view text) {
  std::string_view s = TrimWhite(text);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  size_t first = !s.empty() && s[0] == '-' ? 1 : 0;
  if (first >= s.size() || !IsDigit(s[first])) return std::nullopt;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Both checks matter: 2147483648 sets ec because it exceeds 32 bits, while 12a reads as 12 and
  // stops short of the end.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Scans the text by hand to check its form, then leaves the conversion to from_chars. The counts
// of significant digits and leading zeros serve only to tell too large from too small.
std::optional<float> DataExtension::ParseFloat(std::string_view text) {
  std::string_view s = TrimWhite(text);
  size_t i = 0;
  bool negative = false, plus = false, grouped = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    plus = !negative;
    ++i;
  }
  size_t digits = 0, significantInt = 0, zerosBeforeFraction = 0;
  bool significantSeen = false;
  // The integral part; a group separator only after a digit.
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      ++digits;
      significantSeen |= s[i] != '0';
      if (significantSeen) ++significantInt;
    } else if (s[i] == ',' && digits > 0) {
      grouped = true;
    } else {
      break;
    }
  }
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && IsDigit(s[i]); ++i) {
      ++digits;
      significantSeen |= s[i] != '0';
      if (!significantSeen) ++zerosBeforeFraction;
    }
  }
  // Refuses a lone sign or point, and also inf and nan, which from_chars would accept.
  if (digits == 0) return std::nullopt;
  int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    bool expNegative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      expNegative = s[j] == '-';
      ++j;
    }
    size_t expStart = j;
    // Digits beyond the cap are passed over but not added, which keeps exponent below one billion
    // and the sums further down free of overflow.
    for (; j < s.size() && IsDigit(s[j]); ++j)
      if (exponent < 100000000) exponent = exponent * 10 + (s[j] - '0');
    if (j == expStart) return std::nullopt;  // "1e" is no number
    if (expNegative) exponent = -exponent;
    i = j;
  }
  if (i != s.size()) return std::nullopt;

  // from_chars reads the text as it stands unless it has a plus sign or group separators.
  std::string clean;
  std::string_view number = s;
  if (plus || grouped) {
    for (char c : s.substr(plus ? 1 : 0))
      if (c != ',') clean += c;
    number = clean;
  }
  float value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars does not say which end of the range was passed. The place of the first significant
  // digit tells: 1e39 gives 39 + 1 = 40, an infinity; 0.001e-50 gives -50 - 2 = -52, zero.
  if (ec == std::errc::result_out_of_range) {
    // Too large reads as an infinity, too small as zero, as the number means.
    int64_t magnitude = significantInt > 0 ? exponent + static_cast<int64_t>(significantInt)
                                           : exponent - static_cast<int64_t>(zerosBeforeFraction);
    value = magnitude > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    return negative ? -value : value;
  }
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

// Needs a table whose size is a power of two and not zero, because size - 1 serves as the bit
// mask.
size_t DataExtension::RowIndex::Home(int32_t id) const {
  // Fibonacci hashing: ids that count up spread over the table.
  uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h >> 32) & (table_.size() - 1);
}

// Grows the table to at least twice the capacity and places every id anew, as its home depends on
// the table size. 9 rows need 18 places, so 16 doubles to 32. Row slots come from ids_ and do not
// change; the table never shrinks.
void DataExtension::RowIndex::Rehash(size_t capacity) {
  size_t size = 16;
  while (size < capacity * 2) size <<= 1;
  if (size <= table_.size()) return;
  table_.assign(size, Place{0, 0});
  for (size_t slot = 0; slot < ids_.size(); ++slot) {
    size_t at = Home(ids_[slot]);
    while (table_[at].slot != 0) at = (at + 1) & (table_.size() - 1);
    table_[at] = {ids_[slot], static_cast<uint32_t>(slot + 1)};
  }
}

void DataExtension::RowIndex::reserve(size_t rows) {
  ids_.reserve(rows);
  Rehash(rows);
}

std::pair<size_t, bool> DataExtension::RowIndex::insert(int32_t id) {
  // Growing comes before probing: at least half the places stay free, so the loop is sure to end
  // at the id or at a free place for it.
  if ((ids_.size() + 1) * 2 > table_.size()) Rehash(ids_.size() + 1);
  size_t at = Home(id);
  for (; table_[at].slot != 0; at = (at + 1) & (table_.size() - 1))
    if (table_[at].id == id) return {table_[at].slot - 1, false};
  table_[at] = {id, static_cast<uint32_t>(ids_.size() + 1)};
  ids_.push_back(id);
  return {ids_.size() - 1, true};
}

std::optional<size_t> DataExtension::RowIndex::find(int32_t id) const {
  // Before the first insert or reserve there is no table to probe, and Home's mask needs one.
  if (table_.empty()) return std::nullopt;
  for (size_t at = Home(id); table_[at].slot != 0; at = (at + 1) & (table_.size() - 1))
    if (table_[at].id == id) return table_[at].slot - 1;
  return std::nullopt;
}

void DataExtension::Load(const std::vector<Asset>& data_array) {
  for (const auto& asset : data_array) {
    if (!asset) {
      engine::Log::Error("DataExtension.Load: an empty asset slot, skipped");
      continue;
    }
    LoadSheet(*asset);
  }
}

void DataExtension::LoadSheet(const engine::io::TextAsset& asset) {
  auto named = enum_dict.find(asset.name());
  if (named == enum_dict.end()) {
    engine::Log::Error("NO Enum for dataname:", asset.name());
    return;
  }
  Sheet& sheet = sheets[named->second] = {};
  Pendrel::CSV csv = Pendrel::CSVReader::Read(asset.text());

  // Header columns and the cells they fill, by kind, in header order.
  std::vector<std::pair<size_t, size_t>> intColumns, floatColumns, stringColumns;
  // Finds or adds the value type's cells and returns their index, since push_back could leave a
  // pointer dangling. Two headers mapped to one type share the cells: the later column overwrites
  // the earlier wherever it has a value.
  auto cellsOf = [](auto& kind, auto type) {
    for (size_t k = 0; k < kind.size(); ++k)
      if (kind[k].type == type) return k;
    kind.push_back({type, {}});
    return kind.size() - 1;
  };
  for (size_t c = 2; c < csv.header.size(); ++c) {
    const std::string& name = csv.header[c];
    if (Skipped(name)) continue;
    if (auto it = int_dict.find(name); it != int_dict.end()) {
      intColumns.emplace_back(c, cellsOf(sheet.ints, it->second));
    } else if (auto f = float_dict.find(name); f != float_dict.end()) {
      floatColumns.emplace_back(c, cellsOf(sheet.floats, f->second));
    } else if (auto s = string_dict.find(name); s != string_dict.end()) {
      stringColumns.emplace_back(c, cellsOf(sheet.strings, s->second));
    } else {
      engine::Log::Error("Unknown header:", name, " in:", asset.name());
    }
  }
  sheet.rows.reserve(csv.lines.size());
  auto reserve = [&](auto& kind) {
    for (auto& k : kind) k.cells.reserve(csv.lines.size());
  };
  reserve(sheet.ints);
  reserve(sheet.floats);
  reserve(sheet.strings);

  // The fields of a line as views into it, split as CSVReader::ParseLine splits; a row shorter than
  // a mapped column has no value there, so nothing reads past a row's end.
  std::vector<std::string_view> row;
  auto field = [&row](size_t c) -> std::optional<std::string_view> {
    if (c < row.size()) return row[c];
    return std::nullopt;
  };
  auto cantParse = [](size_t line, const auto& typeName, std::optional<std::string_view> text) {
    engine::Log::Error("can't parse line:", line, " type:", typeName, " value:", text.value_or(""));
  };
  const std::string_view splitter = Pendrel::CSVReader::splitter;
  for (size_t r = 0; r < csv.lines.size(); ++r) {
    std::string_view line = csv.lines[r];
    row.clear();
    // Gives one field more than there are splitters: an empty line has one empty field, and a
    // trailing splitter adds an empty last field.
    for (size_t start = 0;;) {
      size_t at = line.find(splitter, start);
      row.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
      if (at == std::string_view::npos) break;
      start = at + splitter.size();
    }
    auto idText = field(1);
    if (idText && !idText->empty() && (*idText)[0] == '_') continue;
    auto id = idText ? ParseInt(*idText) : std::nullopt;
    if (!id) {
      engine::Log::Error("can't parse line:", r, " value:", idText.value_or(""));
      continue;
    }
    // A repeated id keeps its place and starts again from no values.
    auto [slot, fresh] = sheet.rows.insert(*id);
    // Runs for all three kinds before any cell is written. A new id appends one empty cell per
    // value type, which makes cells[slot] valid below; a repeated id loses its old values even
    // where the new row has none to replace them.
    auto clear = [&](auto& kind) {
      for (auto& k : kind) {
        if (fresh) {
          k.cells.emplace_back();
        } else {
          k.cells[slot].reset();
        }
      }
    };
    clear(sheet.ints);
    clear(sheet.floats);
    clear(sheet.strings);
    for (const auto& [c, k] : intColumns) {
      auto text = field(c);
      // A failure is logged and leaves the cell as it was, and the rest of the row still loads.
      // Unless another column of the same type filled the cell, a lookup then gives the fallback.
      if (auto v = text ? ParseInt(*text) : std::nullopt) {
        sheet.ints[k].cells[slot] = *v;
      } else {
        cantParse(r, ToString(sheet.ints[k].type), text);
      }
    }
    for (const auto& [c, k] : floatColumns) {
      auto text = field(c);
      if (auto v = text ? ParseFloat(*text) : std::nullopt) {
        sheet.floats[k].cells[slot] = *v;
      } else {
        cantParse(r, ToString(sheet.floats[k].type), text);
      }
    }
    for (const auto& [c, k] : stringColumns) {
      if (auto text = field(c)) {
        // Text is kept as it stands, untrimmed, and an empty field counts as a value; only a row
        // too short for the column leaves the cell without one.
        sheet.strings[k].cells[slot].emplace(*text);
      } else {
        cantParse(r, ToString(sheet.strings[k].type), text);
      }
    }
  }
}

namespace {

// The three getters' common walk: sheet, then id, then value type, each miss logged with the
// getter's own name.
template <class Kind, class Type, class Value>
Value Lookup(const char* method, const std::map<DataExtension::SheetEnum, DataExtension::Sheet>& sheets,
             Kind DataExtension::Sheet::*kind, DataExtension::SheetEnum sheet, int32_t ID, Type type,
             const Value& fallback) {
  auto miss = [&](const char* what) {
    engine::Log::Error(method, " Unknown ", what, "  sheet:", ToString(sheet), " ID:", ID,
                       " ValueType:", ToString(type));
    return fallback;
  };
  auto s = sheets.find(sheet);
  if (s == sheets.end()) return miss("sheet");
  auto slot = s->second.rows.find(ID);
  if (!slot) return miss("ID");
  // LoadSheet keeps one entry per type, so at most one matches. An empty cell ends in the same
  // miss as a type the sheet has no column for.
  for (const auto& cells : s->second.*kind)
    if (cells.type == type && cells.cells[*slot]) return *cells.cells[*slot];
  return miss("valuetype");
}

}  // namespace

int32_t DataExtension::GetIntValue(SheetEnum sheet, int32_t ID, IntValueType valuetype,
                                   int32_t default_value) const {
  return Lookup("GetIntValue", sheets, &Sheet::ints, sheet, ID, valuetype, default_value);
}

float DataExtension::GetFloatValue(SheetEnum sheet, int32_t ID, FloatValueType valuetype,
                                   float default_value) const {
  return Lookup("GetFloatValue", sheets, &Sheet::floats, sheet, ID, valuetype, default_value);
}

std::string DataExtension::GetStrValue(SheetEnum sheet, int32_t ID, StrValueType valuetype,
                                       const std::string& default_value) const {
  return Lookup("GetStrValue", sheets, &Sheet::strings, sheet, ID, valuetype, default_value);
}

// Unlike the value getters, this logs nothing for a sheet that is not loaded. The ids are a copy,
// so a caller may load sheets while walking them.
std::vector<int32_t> DataExtension::getKeys(SheetEnum sheet) const {
  auto s = sheets.find(sheet);
  return s == sheets.end() ? std::vector<int32_t>{} : s->second.rows.ids();
}

// A result of -1 may be a stored -1 or a miss; GetIntValue lets the caller choose another
// fallback.
int32_t DataExtension::GetInt(SheetEnum sheet, int32_t ID, IntValueType valuetype) {
  return Instance().GetIntValue(sheet, ID, valuetype, -1);
}

float DataExtension::GetFloat(SheetEnum sheet, int32_t ID, FloatValueType valuetype) {
  return Instance().GetFloatValue(sheet, ID, valuetype, 0.0f);
}

std::string DataExtension::GetString(SheetEnum sheet, int32_t ID, StrValueType valuetype) {
  return Instance().GetStrValue(sheet, ID, valuetype, "");
}

std::vector<int32_t> DataExtension::GetKeys(SheetEnum sheet) {
  return Instance().getKeys(sheet);
}

// With no assets the store is not touched, so an empty loader does not cause its creation.
void DataLoader::Awake() {
  if (!data.empty()) DataExtension::Instance().Load(data);
}

}  // namespace Qz
