// Streams assembled by hand from the record definitions of the binary format, compared with
// what the writer produces and read back.
#include <gtest/gtest.h>

#include "SerialTestUtil.h"
#include "engine/serial/Codec.h"

namespace {

using engine::serial::FromBytes;
using engine::serial::OrderedMap;
using engine::serial::ToBytes;
using serialtest::Bytes;
using serialtest::kGame;
using serialtest::kInt32;

struct TestRow {
  int32_t id = 0;
  std::string name;
  std::vector<int32_t> vals;
  bool operator==(const TestRow&) const = default;
  KV_SERIAL_RECORD(TestRow, "TestRow", id, name, vals)
};

TEST(SerialGolden, BoxedInt32) {
  // An int32 at the root is not written as a bare number but as an object of class System.Int32
  // with the single member m_value, which is why four payload bytes need a class name and member
  // metadata around them.
  Bytes want;
  want.header()
      .u8(4)
      .i32(1)
      .str("System.Int32")
      .i32(1)
      .str("m_value")  // SystemClassWithMembersAndTypes
      .u8(0)
      .u8(8)  // Primitive Int32
      .i32(5)
      .end();
  // Writer and reader are each held against the same hand-made bytes. A round trip alone would
  // pass if both made the same mistake.
  EXPECT_EQ(ToBytes<int32_t>(5), want.b);
  EXPECT_EQ(FromBytes<int32_t>(want.b).value(), 5);
}

TEST(SerialGolden, ListOfInt32) {
  const std::string list = "System.Collections.Generic.List`1[[" + kInt32 + "]]";
  // The number 2 plays several parts here. In order it is the id that _items refers to, the _size,
  // the _version, the id of the array itself and the array's length. Changing the number of
  // elements must change the size, version and length but not the two ids.
  Bytes want;
  want.header()
      .u8(4)
      .i32(1)
      .str(list)
      .i32(3)
      .str("_items")
      .str("_size")
      .str("_version")
      .u8(7)
      .u8(0)
      .u8(0)  // PrimitiveArray, Primitive, Primitive
      .u8(8)
      .u8(8)
      .u8(8)  // Int32 each
      .u8(9)
      .i32(2)  // _items: MemberReference 2
      .i32(2)
      .i32(2)  // _size, _version
      .u8(15)
      .i32(2)
      .i32(2)
      .u8(8)
      .i32(1)
      .i32(-2)  // ArraySinglePrimitive
      .end();
  EXPECT_EQ(ToBytes(std::vector<int32_t>{1, -2}), want.b);
  EXPECT_EQ(FromBytes<std::vector<int32_t>>(want.b).value(), (std::vector<int32_t>{1, -2}));
}

TEST(SerialGolden, MapOfInt32ToInt32) {
  const std::string args = "[[" + kInt32 + "],[" + kInt32 + "]]";
  const std::string comparer = "System.Collections.Generic.GenericEqualityComparer`1[[" + kInt32 + "]]";
  const std::string pair = "System.Collections.Generic.KeyValuePair`2" + args;
  // The pairs are written inside the array itself, unlike the rows in ListOfRecords, which the
  // array reaches by reference. The second pair names the first one's id as its metadata, so its
  // key and value follow without class or member names.
  Bytes want;
  want.header()
      .u8(4)
      .i32(1)
      .str("System.Collections.Generic.Dictionary`2" + args)
      .i32(4)
      .str("Version")
      .str("Comparer")
      .str("HashSize")
      .str("KeyValuePairs")
      .u8(0)
      .u8(3)
      .u8(0)
      .u8(3)
      .u8(8)
      .str(comparer)
      .u8(8)
      .str(pair + "[]")
      .i32(2)  // Version: two additions
      .u8(9)
      .i32(2)  // Comparer
      .i32(3)  // HashSize: the first bucket count
      .u8(9)
      .i32(3)  // KeyValuePairs
      .u8(4)
      .i32(2)
      .str(comparer)
      .i32(0)  // the comparer, no members
      .u8(7)
      .i32(3)
      .u8(0)
      .i32(1)
      .i32(2)
      .u8(3)
      .str(pair)  // BinaryArray, single, rank 1, length 2
      .u8(4)
      .i32(-4)
      .str(pair)
      .i32(2)
      .str("key")
      .str("value")
      .u8(0)
      .u8(0)
      .u8(8)
      .u8(8)
      .i32(7)
      .i32(70)
      .u8(1)
      .i32(-4)
      .i32(-4)
      .i32(3)
      .i32(30)  // ClassWithId reuses the pair's metadata
      .end();
  // Key 7 goes in before 3, so a writer or reader that sorted keys would fail here. Two additions
  // give Version 2, and two entries fit the first bucket count of 3.
  OrderedMap<int32_t, int32_t> m;
  m[7] = 70;
  m[3] = 30;
  EXPECT_EQ(ToBytes(m), want.b);
  auto back = FromBytes<OrderedMap<int32_t, int32_t>>(want.b).value();
  EXPECT_EQ(back.keys(), (std::vector<int32_t>{7, 3}));
  EXPECT_EQ(back, m);
}

TEST(SerialGolden, Record) {
  // The library record comes before the class that names it, yet the root keeps id 1 and the
  // library takes 2. Strings and arrays draw on the same numbering, so "ab" gets 3 and the int
  // array 4. The string stands inline in the record, while the array is referred to and written
  // after it.
  Bytes want;
  want.header()
      .u8(12)
      .i32(2)
      .str(kGame)  // BinaryLibrary
      .u8(5)
      .i32(1)
      .str("TestRow")
      .i32(3)
      .str("id")
      .str("name")
      .str("vals")
      .u8(0)
      .u8(1)
      .u8(7)  // Primitive, String, PrimitiveArray
      .u8(8)
      .u8(8)   // Int32, Int32[]
      .i32(2)  // library id
      .i32(7)
      .u8(6)
      .i32(3)
      .str("ab")  // BinaryObjectString inline
      .u8(9)
      .i32(4)
      .u8(15)
      .i32(4)
      .i32(2)
      .u8(8)
      .i32(1)
      .i32(2)
      .end();
  TestRow row{7, "ab", {1, 2}};
  EXPECT_EQ(ToBytes(row), want.b);
  EXPECT_EQ(FromBytes<TestRow>(want.b).value(), row);
}

struct Level {
  int32_t lv = 0;
  bool operator==(const Level&) const = default;
  KV_SERIAL_RECORD(Level, "Qz.PlayerInfo+GameLevelInfo", lv)
};

TEST(SerialGolden, ListOfRecords) {
  const std::string level = "Qz.PlayerInfo+GameLevelInfo";
  Bytes want;
  // gameListClass stops after the type name and library id of _items. The two bytes of 8 that
  // follow complete the metadata with the Int32 types of _size and _version, and the member values
  // start after them.
  want.header()
      .gameListClass(level)
      .u8(8)
      .u8(8)
      .u8(9)
      .i32(3)
      .i32(2)
      .i32(2)
      .u8(7)
      .i32(3)
      .u8(0)
      .i32(1)
      .i32(2)
      .u8(4)
      .str(level)
      .i32(2)  // BinaryArray of the class
      .u8(9)
      .i32(4)
      .u8(9)
      .i32(5)  // the rows, by reference
      .u8(5)
      .i32(4)
      .str(level)
      .i32(1)
      .str("lv")
      .u8(0)
      .u8(8)
      .i32(2)
      .i32(7)
      .u8(1)
      .i32(5)
      .i32(4)
      .i32(8)  // ClassWithId: the second row reuses the first one's metadata
      .end();
  std::vector<Level> rows{{7}, {8}};
  EXPECT_EQ(ToBytes(rows), want.b);
  EXPECT_EQ(FromBytes<std::vector<Level>>(want.b).value(), rows);
}

}  // namespace
