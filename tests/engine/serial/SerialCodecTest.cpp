// Typed round trips of every stored type, and the exact-type checks on load.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/serial/Codec.h"

namespace {

using namespace engine::serial;

struct Hero {
  int32_t HeroID = 0;
  int32_t starLevel = 0;
  bool operator==(const Hero&) const = default;
  // The names listed here become the member names in the stream, and loading looks members up by
  // them. Renaming a field breaks data already stored under the old name, as well as the hand-made
  // class in ReadsMembersByNameWhateverTheirOrderAndLibrary.
  KV_SERIAL_RECORD(Hero, "Qz.HeroLocalInfo", HeroID, starLevel)
};

struct Args {
  float leftOffset = 75, rightOffset = 75, upOffset = 50, offsetX = 5, offsetY = 15;
  bool operator==(const Args&) const = default;
  KV_SERIAL_RECORD(Args, "Qz.GameArgs", leftOffset, rightOffset, upOffset, offsetX, offsetY)
};

struct Level {
  int32_t lv = 0;
  bool operator==(const Level&) const = default;
};
KV_SERIAL_RECORD_OUTSIDE(Level, "Qz.PlayerInfo+GameLevelInfo", lv)

// A table row: every column type, fixed-length arrays, a nested record.
struct Row {
  int32_t gameID = 0;
  float probability = 0;
  double fallSpeed = 0;
  std::string limitedCondition;
  bool IsSpecial = false;
  std::vector<int32_t> blockIDs;
  std::vector<float> chapHealthScale;
  std::vector<double> speeds;
  std::vector<bool> flags;
  std::vector<std::string> lang;
  Level level;
  std::shared_ptr<Hero> hero;
  // Written out by hand because a defaulted comparison would compare the hero pointers by address,
  // and a decoded row has a hero of its own. Two null heroes are equal, a null and a non-null one
  // are not, and otherwise the pointed-to heroes are compared by value.
  bool operator==(const Row& o) const {
    return gameID == o.gameID && probability == o.probability && fallSpeed == o.fallSpeed &&
           limitedCondition == o.limitedCondition && IsSpecial == o.IsSpecial && blockIDs == o.blockIDs &&
           chapHealthScale == o.chapHealthScale && speeds == o.speeds && flags == o.flags && lang == o.lang &&
           level == o.level && (hero ? o.hero && *hero == *o.hero : !o.hero);
  }
  KV_SERIAL_RECORD(Row, "GameConf", gameID, probability, fallSpeed, limitedCondition, IsSpecial, blockIDs,
                   chapHealthScale, speeds, flags, lang, level, hero)
};

// Also: the stream written straight from the value is the one the object graph of the value writes,
// and the value read straight from the stream is the one read from its graph.
template <class T>
void ExpectRoundTrip(const T& value) {
  // The checks run from weak to strong. Operator== can miss a difference, since -0.0 equals 0.0,
  // so the value read back is also written again and must give the same bytes.
  auto bytes = ToBytes(value);
  auto back = FromBytes<T>(bytes);
  // A failed ASSERT returns from this helper alone, which keeps value() from being called on an
  // error; the caller carries on with its next case.
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_TRUE(back.value() == value);
  EXPECT_EQ(ToBytes(back.value()), bytes);
  EXPECT_EQ(WriteStream(Encode(value)), bytes);
  DecodeContext ctx(1 << 20);
  EXPECT_TRUE(Decode<T>(ReadStream(bytes).root, ctx) == value);
}

TEST(SerialCodec, RoundTripsEveryStoredType) {
  Row row;
  row.gameID = 1001;
  row.probability = 0.25f;
  row.fallSpeed = -3.5;
  row.limitedCondition = "1:5|2:6 中文";
  row.IsSpecial = true;
  row.blockIDs = {1, 2, 0, 0};
  row.chapHealthScale = {1, 1.5f, 2, 2.5f};
  row.speeds = {0.1, 1e300};
  row.flags = {true, false, true};
  row.lang = {"a", "", "a", "b"};
  row.level.lv = 9;
  row.hero = std::make_shared<Hero>(Hero{2001, 3});
  OrderedMap<int32_t, Row> table;
  table[2000] = row;
  row.gameID = 1001;
  // The assignment to table[2000] copied the shared pointer, so this reset leaves hero 2001 in
  // that row and gives a null hero to row 1001 alone. The table thus covers both forms, under keys
  // that are not in ascending order.
  row.hero.reset();
  table[1001] = row;

  struct Case {
    const char* name;
    // Lambdas with and without captures fit this one type. Those with [&] refer to row and table,
    // which therefore have to stay unchanged until the loop below has run.
    std::function<void()> check;
  } cases[] = {
      {"bool", [] { ExpectRoundTrip(true); }},
      {"int32", [] { ExpectRoundTrip<int32_t>(-2147483647 - 1); }},
      {"int64", [] { ExpectRoundTrip<int64_t>(1767225599123); }},
      {"float", [] { ExpectRoundTrip(0.1f); }},
      {"double", [] { ExpectRoundTrip(-0.3); }},
      {"string", [] { ExpectRoundTrip(std::string("HomeWindow")); }},
      {"empty string", [] { ExpectRoundTrip(std::string()); }},
      {"list of int32", [] { ExpectRoundTrip(std::vector<int32_t>(20, 0)); }},
      {"empty list", [] { ExpectRoundTrip(std::vector<int32_t>{}); }},
      {"list of bool",
       [] {
         ExpectRoundTrip(std::vector<bool>{true, false, false});
       }},
      {"list of records",
       [] {
         ExpectRoundTrip(std::vector<Hero>{{1001, 1}, {2001, 5}});
       }},
      {"map int32 to int32",
       [] {
         // The keys are out of order on purpose: a reader that sorted them to 101, 102, 103 would
         // write different bytes the second time and fail the byte comparison.
         ExpectRoundTrip(OrderedMap<int32_t, int32_t>{{101, 0}, {103, 2}, {102, 1}});
       }},
      {"empty map", [] { ExpectRoundTrip(OrderedMap<int32_t, int32_t>{}); }},
      {"map int32 to list",
       [] {
         ExpectRoundTrip(OrderedMap<int32_t, std::vector<int32_t>>{{1, {}}, {9, {3, 4}}});
       }},
      {"map int32 to record",
       [] {
         ExpectRoundTrip(OrderedMap<int32_t, Level>{{1001, {42}}});
       }},
      {"record of floats", [] { ExpectRoundTrip(Args{}); }},
      {"table of rows", [&] { ExpectRoundTrip(table); }},
      {"map string to shared record",
       [&] {
         // ExpectRoundTrip does not fit here, because the mapped shared pointers would be compared
         // by address and the decoded ones point to new rows. Keys, the pointed-to row, the null
         // value and the bytes are checked one by one instead. The null entry must survive as a
         // key with no row, not vanish from the map.
         OrderedMap<std::string, std::shared_ptr<const Row>> m{{"next-stage", std::make_shared<Row>(row)},
                                                               {"1", nullptr}};
         auto bytes = ToBytes(m);
         auto back = FromBytes<decltype(m)>(bytes).value();
         EXPECT_EQ(back.keys(), m.keys());
         EXPECT_TRUE(back.at("next-stage") && *back.at("next-stage") == row);
         EXPECT_EQ(back.at("1"), nullptr);
         EXPECT_EQ(ToBytes(back), bytes);
       }},
      {"null list", [] { ExpectRoundTrip(std::optional<std::vector<int32_t>>{}); }},
      {"null record", [] { ExpectRoundTrip(std::shared_ptr<Hero>{}); }},
  };
  for (const auto& c : cases) {
    // Failures are reported at lines inside ExpectRoundTrip, which many cases share, so the trace
    // is what tells which case failed.
    SCOPED_TRACE(c.name);
    c.check();
  }
}

TEST(SerialCodec, SharedRowsAreWrittenOnceAndReadAsCopies) {
  auto shared = std::make_shared<Hero>(Hero{7, 1});
  Value list = Encode(std::vector<std::shared_ptr<Hero>>{shared, shared});
  // Point both elements at one object: the writer refers to it the second time.
  auto& items = list.ref->values[0].ref->values;
  // values[0] of the list is its _items array, whose values are the elements. Copying the Value
  // copies its ref, so both slots now lead to the same object, where Encode may have made one for
  // each.
  items[1] = items[0];
  auto bytes = WriteStream(list);
  auto back = FromBytes<std::vector<Hero>>(bytes);
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(back.value(), (std::vector<Hero>{{7, 1}, {7, 1}}));
  // The comparison list has two different heroes, so its second row needs a record of its own: one
  // byte of kind, two ids and two int32 members, 17 bytes in all. The shared list does without
  // that record.
  EXPECT_LT(bytes.size(), ToBytes(std::vector<Hero>{{7, 1}, {8, 1}}).size());
}

TEST(SerialCodec, LoadInsistsOnTheStoredType) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::function<Result<int>(const std::vector<uint8_t>&)> load;  // the error kind, as a Result
  };
  // The argument carries nothing but its type: as(int32_t{}) gives a loader that calls
  // FromBytes<int32_t>. This lets cases with different target types share one function signature.
  // The loaded value is dropped, and 0 merely stands for success.
  auto as = [](auto tag) {
    using T = decltype(tag);
    return [](const std::vector<uint8_t>& b) -> Result<int> {
      auto r = FromBytes<T>(b);
      if (r.ok()) return 0;
      return r.error();
    };
  };
  // Each stream is well formed for the type that wrote it, so the mismatch with the requested type
  // is the sole reason to refuse it. Even a lossless widening is refused, such as int32 5 read as
  // int64. The kind expected is InvalidCast, which keeps a wrong type apart from the Serialization
  // error of a damaged stream.
  Case cases[] = {
      {"int64 as int32", ToBytes<int64_t>(5), as(int32_t{})},
      {"int32 as int64", ToBytes<int32_t>(5), as(int64_t{})},
      {"bool as int32", ToBytes(true), as(int32_t{})},
      {"float as double", ToBytes(1.0f), as(double{})},
      {"string as int32", ToBytes(std::string("5")), as(int32_t{})},
      {"null as int32", ToBytes(std::optional<std::string>{}), as(int32_t{})},
      {"null as list", ToBytes(std::optional<std::vector<int32_t>>{}), as(std::vector<int32_t>{})},
      {"list of int64 as list of int32", ToBytes(std::vector<int64_t>{1}), as(std::vector<int32_t>{})},
      {"list of int32 as list of bool", ToBytes(std::vector<int32_t>{1}), as(std::vector<bool>{})},
      {"map as list", ToBytes(OrderedMap<int32_t, int32_t>{{1, 2}}), as(std::vector<int32_t>{})},
      {"list as map", ToBytes(std::vector<int32_t>{1}), as(OrderedMap<int32_t, int32_t>{})},
      {"map of int64 values", ToBytes(OrderedMap<int32_t, int64_t>{{1, 2}}),
       as(OrderedMap<int32_t, int32_t>{})},
      {"one record as another", ToBytes(Args{}), as(Hero{})},
      {"list of records as list of others", ToBytes(std::vector<Hero>{{1, 1}}), as(std::vector<Level>{})},
  };
  for (const auto& c : cases) {
    auto r = c.load(c.bytes);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().kind, ErrorKind::InvalidCast) << c.name << ": " << r.error().message;
  }
  // The counterpart of the "null as list" case: the same null stream loads without error when the
  // target type is optional, and gives an empty optional.
  EXPECT_FALSE(FromBytes<std::optional<std::vector<int32_t>>>(ToBytes(std::optional<std::vector<int32_t>>{}))
                   .value()
                   .has_value());
}

TEST(SerialCodec, ReadsMembersByNameWhateverTheirOrderAndLibrary) {
  // Another writer put the fields in another order, under another library, with one more field.
  auto info = std::make_shared<ClassInfo>(
      ClassInfo{"Qz.HeroLocalInfo",
                "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
                {"extra", "starLevel", "HeroID"},
                {TypeInfo::Str(), TypeInfo::Prim(PrimitiveType::Int32), TypeInfo::Prim(PrimitiveType::Int32)},
                true});
  // Values follow the order of the names in info, so "x" is extra, 4 is starLevel and 3001 is
  // HeroID. Matching by position would put the string into HeroID; matching by name gives
  // Hero{3001, 4} and ignores extra.
  Value v = Value::Of(Object::Class(info, {Value::Of(Object::String("x")), Value::Of(Primitive::Int32(4)),
                                           Value::Of(Primitive::Int32(3001))}));
  EXPECT_EQ(FromBytes<Hero>(WriteStream(v)).value(), (Hero{3001, 4}));

  // A member the record needs is missing: a serialization error, not a default.
  auto partial = std::make_shared<ClassInfo>(
      ClassInfo{"Qz.HeroLocalInfo", kGameLibrary, {"HeroID"}, {TypeInfo::Prim(PrimitiveType::Int32)}, true});
  auto r = FromBytes<Hero>(WriteStream(Value::Of(Object::Class(partial, {Value::Of(Primitive::Int32(1))}))));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, ErrorKind::Serialization);
  // The message has to name the absent member, so that a failed load can be traced to its field.
  EXPECT_NE(r.error().message.find("starLevel"), std::string::npos) << r.error().message;
}

TEST(SerialCodec, MapKeepsPairOrderAndRefusesDuplicateKeys) {
  OrderedMap<int32_t, int32_t> m;
  for (int k : {9, 1, 5, 3}) m[k] = k * 10;
  EXPECT_EQ(FromBytes<decltype(m)>(ToBytes(m)).value().keys(), (std::vector<int32_t>{9, 1, 5, 3}));

  Value v = Encode(m);
  // values[3] is KeyValuePairs, the fourth dictionary member after Version, Comparer and HashSize.
  // Inside a pair, values[0] is the key and values[1] the value.
  auto& pairs = v.ref->values[3].ref->values;
  // The pair is copied and its slot replaced, so the object Encode made is not altered. Its key
  // goes from 1 to 9, and the stream then holds 9:90, 9:10, 5:50, 3:30. The load must fail rather
  // than let either value for 9 win.
  auto copy = std::make_shared<Object>(*pairs[1].ref);
  copy->values[0] = Value::Of(Primitive::Int32(9));
  pairs[1] = Value::Of(copy);
  auto r = FromBytes<decltype(m)>(WriteStream(v));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, ErrorKind::Serialization);
}

// A map of another module's own making: Add, no erase.
template <class K, class V>
struct AddOnlyMap {
  using key_type = K;
  using mapped_type = V;
  std::vector<std::pair<K, V>> entries;
  // A key already present keeps its first value and makes this return false: Add(5, {1}) followed
  // by Add(5, {2}) leaves 1. New keys go to the end, so iteration follows the order of insertion.
  bool Add(K k, V v) {
    for (auto& e : entries) {
      if (e.first == k) return false;
    }
    entries.emplace_back(std::move(k), std::move(v));
    return true;
  }
  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }
  size_t size() const { return entries.size(); }
};

TEST(SerialCodec, OtherMapTypesShareTheDictionaryForm) {
  OrderedMap<int32_t, Level> ordered{{5, {1}}, {2, {2}}};
  AddOnlyMap<int32_t, Level> added;
  added.Add(5, {1});
  added.Add(2, {2});
  // Equal bytes need both maps to be filled in the same order, 5 then 2, because pairs are written
  // in iteration order.
  EXPECT_EQ(ToBytes(added), ToBytes(ordered));
  auto back = FromBytes<AddOnlyMap<int32_t, Level>>(ToBytes(ordered)).value();
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.entries[0].first, 5);
  EXPECT_EQ(back.entries[1].second.lv, 2);
  // std::map sorts by key, so 2 comes first although the stream holds 5 first. The order of the
  // pairs lasts just as long as the target type keeps it.
  auto sorted = FromBytes<std::map<int32_t, Level>>(ToBytes(ordered)).value();
  EXPECT_EQ(sorted.begin()->first, 2);
}

TEST(SerialCodec, DictionaryBucketCountFollowsGrowth) {
  // 0 entries: no buckets; then the sizes a dictionary grows through by doubling to a prime.
  std::pair<size_t, int32_t> cases[] = {{0, 0},   {1, 3},   {3, 3},     {4, 7},    {8, 17},
                                        {18, 37}, {38, 89}, {100, 197}, {500, 919}};
  // A size holds until the count exceeds it: 3 entries fit in 3 buckets, and the fourth doubles 3
  // to 6 and moves up to 7. In the same way 8 gives 17 and 18 gives 37. The result is not simply
  // the next prime: 37 doubles to 74, yet 38 entries get 89 and not 79.
  for (auto [count, size] : cases) EXPECT_EQ(detail::HashSizeFor(count), size) << count;
}

}  // namespace
