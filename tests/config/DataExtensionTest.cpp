// The CSV sheet store: sheets loaded from text assets, their skipping and error rules, lookups.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/DataExtension.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

using Qz::DataExtension;
using Qz::IntValueType;
using Qz::StrValueType;
using Sheet = DataExtension::SheetEnum;

// The asset's name picks the sheet the store fills: "levels" lands in LEVELS, while "units" has no
// sheet and is logged as an unknown dataname. The text is the CSV itself, header line first.
DataExtension::Asset Asset(std::string name, std::string text) {
  return std::make_shared<engine::io::TextAsset>(std::move(name), std::move(text));
}

// Keeps the Error entries in the order they were logged and drops other levels, so comparing the
// result with a list checks the wording, the order and the absence of further errors at once.
std::vector<std::string> Errors(const engine::LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& e : log.Entries())
    if (e.level == engine::LogLevel::Error) out.push_back(e.message);
  return out;
}

constexpr auto kHp = IntValueType::UNIT;
// This value has no name, only the number 0, so log lines print it as ValueType:0, where kHp
// prints as UNIT.
const auto kSpeed = static_cast<Qz::FloatValueType>(0);

// A case goes through the same steps: fresh App, optional typed columns, loads, then error lines,
// keys and the case's own lookups. To add a rule, add a row; the loop at the end needs no change.
TEST(DataExtension, SheetsTable) {
  struct Case {
    const char* what;
    bool typed;  // with an integer column "hp" and a float column "speed" registered
    // Separate Load calls let a case show that a later load of the same sheet drops the earlier
    // rows instead of merging with them.
    std::vector<DataExtension::Asset> loads;  // each loaded on its own, in order
    std::vector<int32_t> keys;
    std::vector<std::string> errors;  // the load's error lines, in order
    std::function<void()> check;
  };
  auto str = [](int32_t id) { return DataExtension::GetString(Sheet::LEVELS, id, StrValueType::LevelName); };
  const std::vector<Case> cases = {
      {"a levels sheet stores one string per row",
       false,
       {Asset("levels", "id,level_name\n1,First\n2,\"Se,cond\"")},
       {1, 2},
       {},
       [&] {
         // The quotes around "Se,cond" keep its comma inside the cell; without them it would split
         // the row into a third cell.
         EXPECT_EQ(str(1), "First");
         EXPECT_EQ(str(2), "Se,cond");
         // A second capture, opened after the load, holds just what the lookups below it log.
         engine::LogCapture log;
         // No integer column is registered in this case, so row 1 exists but has no UNIT value:
         // the lookup logs that and falls back to -1.
         EXPECT_EQ(DataExtension::GetInt(Sheet::LEVELS, 1, IntValueType::UNIT), -1);
         EXPECT_EQ(
             Errors(log),
             (std::vector<std::string>{"GetIntValue Unknown valuetype  sheet:LEVELS ID:1 ValueType:UNIT"}));
       }},
      {"a blank line is an id that does not parse",
       false,
       {Asset("levels", "id,level_name\n1,a\n\n2,b")},
       {1, 2},
       {"can't parse line:1 value:"},
       {}},
      {"a second load replaces the sheet",
       false,
       {Asset("levels", "id,level_name\n1,a\n2,b"), Asset("levels", "id,level_name\n3,c")},
       {3},
       {},
       [&] {
         // After the second load the sheet is still there but id 1 is gone, so the lookup reports
         // an unknown ID and not an unknown sheet.
         engine::LogCapture log;
         EXPECT_EQ(str(1), "");
         EXPECT_EQ(
             Errors(log),
             (std::vector<std::string>{"GetStrValue Unknown ID  sheet:LEVELS ID:1 ValueType:LevelName"}));
       }},
      {"underscored columns and rows are skipped silently",
       false,
       {Asset("levels", "id,_note,level_name\n_5,x,y\n6,n,z")},
       {6},
       {},
       [&] { EXPECT_EQ(str(6), "z"); }},
      {"the id column's name is never read",
       false,
       {Asset("levels", "_id,level_name\n 7 ,q")},
       {7},
       {},
       [&] { EXPECT_EQ(str(7), "q"); }},
      {"no accepted row gives no keys",
       false,
       {Asset("levels", "id,level_name\nx,a\n2147483648,b")},
       {},
       {"can't parse line:0 value:x", "can't parse line:1 value:2147483648"},
       {}},
      {"an unknown asset and an unknown header",
       false,
       {Asset("units", "id,level_name\n1,a"), Asset("levels", "id,hp,level_name\n1,5,a")},
       {1},
       {"NO Enum for dataname:units", "Unknown header:hp in:levels"},
       [&] { EXPECT_EQ(str(1), "a"); }},
      {"a repeated id keeps its place and takes the later values",
       false,
       {Asset("levels", "id,level_name\n4,a\n9,b\n4,c")},
       {4, 9},
       {},
       [&] { EXPECT_EQ(str(4), "c"); }},
      // Mended: a row shorter than a mapped column has no value there.
      {"AShortRowReadsNoValuePastItsEnd",
       false,
       {Asset("levels", "id,_x,level_name\n8\n9,,ok")},
       {8, 9},
       {"can't parse line:0 type:LevelName value:"},
       [&] {
         // Row 8 has one cell, while level_name is column 2, so the row is kept as a key without a
         // value. The load logs this once and a lookup logs it again as an unknown valuetype. Row
         // 9 has an empty cell under the skipped _x column, which does no harm.
         engine::LogCapture log;
         EXPECT_EQ(str(8), "");
         EXPECT_EQ(str(9), "ok");
         EXPECT_EQ(Errors(log), (std::vector<std::string>{
                                    "GetStrValue Unknown valuetype  sheet:LEVELS ID:8 ValueType:LevelName"}));
       }},
      {"typed cells: a cell that does not parse is left out alone",
       true,
       {Asset("levels", "id,hp,speed,level_name\n1, -12 ,\"1,234.5e1\",a\n2,1.5,1e,b\n3,+7,,c")},
       {1, 2, 3},
       {"can't parse line:1 type:UNIT value:1.5", "can't parse line:1 type:0 value:1e",
        "can't parse line:2 type:0 value:"},
       [&] {
         // The spaces around -12 are trimmed before parsing.
         EXPECT_EQ(DataExtension::GetInt(Sheet::LEVELS, 1, kHp), -12);
         // The quoted cell "1,234.5e1" drops its group comma and then applies the exponent: 1234.5
         // times 10 is 12345.
         EXPECT_EQ(DataExtension::GetFloat(Sheet::LEVELS, 1, kSpeed), 12345.0f);
         EXPECT_EQ(DataExtension::GetInt(Sheet::LEVELS, 3, kHp), 7);
         engine::LogCapture log;
         // The cell 1.5 is no integer and was left out, so this -1 is the fallback. A stored -1
         // would look the same to the caller; the error line is what tells them apart.
         EXPECT_EQ(DataExtension::GetInt(Sheet::LEVELS, 2, kHp), -1);
         EXPECT_EQ(DataExtension::GetFloat(Sheet::LEVELS, 2, kSpeed), 0.0f);
         // The name in row 2 survives although both number cells beside it failed, and this lookup
         // adds no line to the errors compared next.
         EXPECT_EQ(str(2), "b");
         EXPECT_EQ(Errors(log), (std::vector<std::string>{
                                    "GetIntValue Unknown valuetype  sheet:LEVELS ID:2 ValueType:UNIT",
                                    "GetFloatValue Unknown valuetype  sheet:LEVELS ID:2 ValueType:0"}));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new App for each case gives a fresh store, so sheets and columns registered by one case do
    // not reach the next.
    engine::App app;
    auto& store = DataExtension::Instance();
    // Columns have to be registered before Load, because headers are matched while the sheet is
    // read: an unregistered hp is logged as an unknown header and its cells are dropped.
    if (c.typed) {
      store.int_dict.emplace("hp", kHp);
      store.float_dict.emplace("speed", kSpeed);
    }
    engine::LogCapture log;
    for (const auto& asset : c.loads) store.Load({asset});
    // Compared before the case's check runs, since the lookups in it may log errors of their own.
    EXPECT_EQ(Errors(log), c.errors);
    EXPECT_EQ(DataExtension::GetKeys(Sheet::LEVELS), c.keys);
    // Cases without further lookups leave the function empty, and calling an empty std::function
    // throws std::bad_function_call.
    if (c.check) c.check();
  }
}

TEST(DataExtension, NothingLoaded) {
  engine::App app;
  engine::LogCapture log;
  DataExtension::Instance().Load({});
  // Asking for the keys of a sheet that was not loaded gives an empty list without an error line;
  // the two value lookups below log one each, and the expected list holds just those two.
  EXPECT_TRUE(DataExtension::GetKeys(Sheet::LEVELS).empty());
  EXPECT_EQ(DataExtension::GetString(Sheet::LEVELS, 1, StrValueType::LevelName), "");
  EXPECT_EQ(DataExtension::GetFloat(Sheet::LEVELS, 1, kSpeed), 0.0f);
  EXPECT_EQ(Errors(log),
            (std::vector<std::string>{"GetStrValue Unknown sheet  sheet:LEVELS ID:1 ValueType:LevelName",
                                      "GetFloatValue Unknown sheet  sheet:LEVELS ID:1 ValueType:0"}));
  // The built-in registrations, and nothing else.
  auto& store = DataExtension::Instance();
  // One sheet and one text column are built in. With no number columns registered, tests that need
  // them must add them to the store first.
  EXPECT_EQ(store.enum_dict.size(), 1u);
  EXPECT_EQ(store.string_dict.size(), 1u);
  EXPECT_TRUE(store.int_dict.empty() && store.float_dict.empty());
}

TEST(DataExtension, DataLoaderLoadsItsSheetsWhenCreated) {
  engine::App app;
  auto* go = engine::GameObject::Create("DataLoader");
  // The sheets are loaded within AddComponent itself, so the lookup right after it works without
  // running a frame.
  go->AddComponent<Qz::DataLoader>(
      std::vector<DataExtension::Asset>{Asset("levels", "id,level_name\n5,five")});
  EXPECT_EQ(DataExtension::GetString(Sheet::LEVELS, 5, StrValueType::LevelName), "five");
  go->AddComponent<Qz::DataLoader>();  // nothing to hand over: the store keeps its sheet
  EXPECT_EQ(DataExtension::GetKeys(Sheet::LEVELS), (std::vector<int32_t>{5}));
}

TEST(DataExtension, NumbersReadTheSameInEveryLocale) {
  struct IntCase {
    const char* text;
    std::optional<int32_t> value;
  };
  // Blanks around the number are trimmed, both int32 limits are accepted and one step beyond
  // either is refused. Group commas are refused here, though the float parser takes them.
  const std::vector<IntCase> ints = {
      {"0", 0},
      {" 42\t", 42},
      {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"2147483648", {}},
      {"-2147483649", {}},
      {"+", {}},
      {"", {}},
      {"1 2", {}},
      {"0x10", {}},
      {"1,000", {}},
      {"99999999999999999999", {}},
  };
  struct FloatCase {
    const char* text;
    std::optional<float> value;
  };
  // Commas are dropped from the whole part, so 1,000.5 is 1000.5, but a leading comma or one
  // before an exponent without digits fails. Values out of range still parse: too large gives an
  // infinity of the same sign, too small gives 0. A zero mantissa stays 0 even with the exponent
  // 999.
  const std::vector<FloatCase> floats = {
      {"1.5", 1.5f},    {" -0.25 ", -0.25f},  {".5", 0.5f},         {"5.", 5.0f},
      {"1e3", 1000.0f}, {"2E-2", 0.02f},      {"1,000.5", 1000.5f}, {",5", {}},
      {"1.2.3", {}},    {"1e", {}},           {"1,5e", {}},         {"abc", {}},
      {"", {}},         {"1.5f", {}},         {"1e99", INFINITY},   {"-1e99", -INFINITY},
      {"1e-99", 0.0f},  {"0.0000e999", 0.0f},
  };
  // Copied into a string because later setlocale calls may overwrite the text behind the returned
  // pointer.
  std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    if (!std::setlocale(LC_NUMERIC, locale)) continue;  // a machine without it tests the others
    // German and French use a decimal comma, so a parser that follows the C locale would stop at
    // the point in 1.5 and read 1.
    SCOPED_TRACE(locale);
    for (const auto& c : ints) EXPECT_EQ(DataExtension::ParseInt(c.text), c.value) << '"' << c.text << '"';
    for (const auto& c : floats)
      EXPECT_EQ(DataExtension::ParseFloat(c.text), c.value) << '"' << c.text << '"';
  }
  // The locale belongs to the whole process, so leaving it changed would leak into the tests that
  // run after this one.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace

namespace {

// Thousands of ids, spread and negative, repeated: each keeps its first place and its last value.
TEST(DataExtension, ManyRowsKeepTheirOrderAndValues) {
  engine::App app;
  std::string text = "id,level_name\n";
  std::vector<int32_t> order;
  for (int i = 0; i < 5000; ++i) {
    // 7919 and 100003 share no factor, so the 5000 ids are distinct, and odd rows are negative:
    // rows 0, 1, 2 and 13 give 0, -7919, 15838 and -2944. The largest product, 4999 times 7919, is
    // below 40 million and fits an int.
    int32_t id = (i % 2 ? -1 : 1) * (i * 7919 % 100003);
    order.push_back(id);
    text += std::to_string(id) + ",first" + std::to_string(i) + "\n";
  }
  // Repeats every third id at the end of the sheet. The key order must not change, which is why
  // the list of first appearances still matches after the load.
  for (int i = 0; i < 5000; i += 3) text += std::to_string(order[i]) + ",again" + std::to_string(i) + "\n";
  DataExtension::Instance().Load({Asset("levels", text)});
  EXPECT_EQ(DataExtension::GetKeys(Sheet::LEVELS), order);
  // Samples both ends: 0, 3 and 4998 divide by 3 and carry the later "again" text, while 1, 2 and
  // 4999 keep "first".
  for (int i : {0, 1, 2, 3, 4998, 4999}) {
    EXPECT_EQ(DataExtension::GetString(Sheet::LEVELS, order[i], StrValueType::LevelName),
              (i % 3 ? "first" : "again") + std::to_string(i));
  }
}

}  // namespace
