// The stream reader on its own: the graph forms the typed layer does not make (object and
// string arrays, runs of nulls, back references, inline libraries), and a table of malformed
// streams, each refused with a serialization error.
#include <gtest/gtest.h>

#include "SerialTestUtil.h"
#include "engine/serial/Codec.h"
#include "engine/serial/Nrbf.h"

namespace {

using namespace engine::serial;
using serialtest::Bytes;

TEST(SerialStream, ReadsArraysNullsAndBackReferences) {
  Bytes b;
  b.header()
      .u8(16)
      .i32(1)
      .i32(6)  // ArraySingleObject of 6
      .u8(6)
      .i32(2)
      .str("hi")  // a string inline
      .u8(9)
      .i32(2)  // the same string again
      .u8(13)
      .u8(2)  // two nulls
      .u8(8)
      .u8(9)
      .i32(-1)
      .i32(-1)  // a boxed int64 (MemberPrimitiveTyped)
      .u8(9)
      .i32(3)  // a forward reference
      .u8(17)
      .i32(3)
      .i32(2)
      .u8(10)
      .u8(6)
      .i32(4)
      .str("x")  // ArraySingleString: null, "x"
      .end();
  auto doc = ReadStream(b.b);
  const Object& a = *doc.root.ref;
  ASSERT_EQ(a.values.size(), 6u);
  EXPECT_EQ(a.values[0].ref, a.values[1].ref);  // one object, referred to twice
  EXPECT_EQ(a.values[0].ref->text, "hi");
  EXPECT_TRUE(a.values[2].IsNull() && a.values[3].IsNull());
  EXPECT_EQ(a.values[4].prim.AsInt64(), -1);
  const Object& strings = *a.values[5].ref;
  EXPECT_TRUE(strings.values[0].IsNull());
  EXPECT_EQ(strings.values[1].ref->text, "x");

  // Written back, it reads as the same graph; the two nulls stay a run.
  auto again = ReadStream(WriteStream(doc.root));
  EXPECT_TRUE(Equal(doc.root, again.root));
}

TEST(SerialStream, NullRootAndLibrariesBetweenElements) {
  Bytes null;
  null.header(0).u8(10).end();
  EXPECT_TRUE(ReadStream(null.b).root.IsNull());
  EXPECT_EQ(WriteStream(Value::Null()), null.b);

  // A library record may come just before the element that first needs it.
  Bytes b;
  b.header()
      .u8(16)
      .i32(1)
      .i32(1)
      .u8(12)
      .i32(2)
      .str("Other, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null")
      .u8(5)
      .i32(3)
      .str("Qz.PlayerInfo+GameLevelInfo")
      .i32(1)
      .str("lv")
      .u8(0)
      .u8(8)
      .i32(2)
      .i32(12)
      .end();
  auto doc = ReadStream(b.b);
  const Object& level = *doc.root.ref->values[0].ref;
  EXPECT_EQ(level.cls->library, "Other, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null");
  EXPECT_EQ(level.Member("lv")->prim.AsInt32(), 12);
}

// A stream that reads: a list of one record with a string and an int array; the corruptions
// below patch it.
std::vector<uint8_t> Sample() {
  Bytes b;
  b.header()
      .gameListClass("Qz.R")
      .u8(8)
      .u8(8)
      .u8(9)
      .i32(3)
      .i32(1)
      .i32(1)
      .u8(7)
      .i32(3)
      .u8(0)
      .i32(1)
      .i32(1)
      .u8(4)
      .str("Qz.R")
      .i32(2)
      .u8(9)
      .i32(4)
      .u8(5)
      .i32(4)
      .str("Qz.R")
      .i32(2)
      .str("s")
      .str("a")
      .u8(1)
      .u8(7)
      .u8(8)
      .i32(2)
      .u8(6)
      .i32(5)
      .str("text")
      .u8(9)
      .i32(6)
      .u8(15)
      .i32(6)
      .i32(2)
      .u8(8)
      .i32(1)
      .i32(2)
      .end();
  return b.b;
}

TEST(SerialStream, EveryTruncationIsRefused) {
  auto full = Sample();
  ASSERT_TRUE(TryReadStream(full).ok());
  for (size_t n = 0; n < full.size(); ++n) {
    std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
    auto r = TryReadStream(cut);
    ASSERT_FALSE(r.ok()) << "accepted the first " << n << " bytes";
    EXPECT_EQ(r.error().kind, ErrorKind::Serialization);
  }
}

TEST(SerialStream, MalformedStreamsAreRefused) {
  auto deep = [] {
    Bytes b;
    b.header();
    for (int i = 0; i < 100; ++i) b.u8(16).i32(i + 1).i32(1);  // arrays nested inline
    b.u8(10);
    return b.end().b;
  }();
  auto chain = [] {
    // A chain of 200 arrays, each referring to the next: deeper than any stored value.
    Bytes b;
    b.header();
    for (int i = 1; i <= 200; ++i) b.u8(16).i32(i).i32(1).u8(9).i32(i + 1);
    b.u8(16).i32(201).i32(0);
    return b.end().b;
  }();
  auto backChain = [] {
    // The same chain written the other way: each array refers to the one before it.
    Bytes b;
    b.header();
    b.u8(16).i32(1).i32(0);
    for (int i = 2; i <= 201; ++i) b.u8(16).i32(i).i32(1).u8(9).i32(i - 1);
    return b.end().b;
  }();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"empty", {}, "empty"},
      {"no header", Bytes().u8(11).b, "header"},
      {"other version", Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0).end().b, "version"},
      {"unknown record kind", Bytes().header().u8(0x20).end().b, "record type 32"},
      {"method call", Bytes().header().u8(21).end().b, "method"},
      {"negative array length", Bytes().header().u8(15).i32(1).i32(-1).u8(8).end().b, "negative"},
      {"huge array length", Bytes().header().u8(15).i32(1).i32(0x7fffffff).u8(8).end().b,
       "longer than the stream"},
      {"huge object array", Bytes().header().u8(16).i32(1).i32(0x7fffffff).u8(14).i32(0x7fffffff).end().b,
       "more elements"},
      {"huge member count", Bytes().header().u8(4).i32(1).str("C").i32(0x40000000).end().b,
       "longer than the stream"},
      {"huge string length",
       Bytes().header().u8(6).i32(1).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x07).end().b, "string longer"},
      {"overlong string length",
       Bytes().header().u8(6).i32(1).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x7f).end().b,
       "bad string length"},
      {"reference to a missing object", Bytes().header().u8(16).i32(1).i32(1).u8(9).i32(7).end().b,
       "missing object 7"},
      {"root missing", Bytes().header(5).u8(6).i32(1).str("a").end().b, "root object 5"},
      {"cycle", Bytes().header().u8(16).i32(1).i32(1).u8(9).i32(1).end().b, "cycle"},
      {"two-object cycle",
       Bytes().header().u8(16).i32(1).i32(1).u8(9).i32(2).u8(16).i32(2).i32(1).u8(9).i32(1).end().b, "cycle"},
      {"id used twice", Bytes().header().u8(6).i32(1).str("a").u8(6).i32(1).str("b").end().b, "used twice"},
      {"object id 0", Bytes().header().u8(6).i32(0).str("a").end().b, "id 0"},
      {"metadata missing", Bytes().header().u8(1).i32(1).i32(9).end().b, "metadata 9"},
      {"library never declared", Bytes().header().u8(5).i32(1).str("C").i32(0).i32(3).end().b, "library 3"},
      {"more nulls than room", Bytes().header().u8(16).i32(1).i32(2).u8(13).u8(3).end().b, "more nulls"},
      {"run of nulls in a member",
       Bytes().header().u8(4).i32(1).str("C").i32(1).str("m").u8(2).u8(13).u8(2).end().b, "outside an array"},
      {"zero nulls", Bytes().header().u8(16).i32(1).i32(1).u8(14).i32(0).end().b, "count of nulls"},
      {"unsupported primitive", Bytes().header().u8(15).i32(1).i32(1).u8(5).end().b, "unsupported primitive"},
      {"unknown member type", Bytes().header().u8(4).i32(1).str("C").i32(1).str("m").u8(9).end().b,
       "member type"},
      {"array rank 0", Bytes().header().u8(7).i32(1).u8(0).i32(0).u8(2).end().b, "rank"},
      {"unknown array type", Bytes().header().u8(7).i32(1).u8(9).i32(1).i32(0).u8(2).end().b, "array type"},
      {"data after the end", Bytes().header().u8(6).i32(1).str("a").end().u8(0).b, "after the end"},
      {"nested too deeply", deep, "too deeply"},
      {"chain too deep", chain, "too deeply"},
      {"chain too deep, referring back", backChain, "too deeply"},
  };
  for (const auto& c : cases) {
    auto r = TryReadStream(c.bytes);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().kind, ErrorKind::Serialization) << c.name;
    EXPECT_NE(r.error().message.find(c.says), std::string::npos) << c.name << ": " << r.error().message;
  }
}

struct R {
  std::string s;
  std::vector<int32_t> a;
  KV_SERIAL_RECORD(R, "Qz.R", s, a)
};

TEST(SerialStream, TypedLoadRefusesInconsistentCollections) {
  auto good = Sample();
  ASSERT_TRUE(FromBytes<std::vector<R>>(good).ok());
  auto sizeAt = [&] {
    // _size is the first Int32 after the reference to the items.
    for (size_t i = 0; i + 9 < good.size(); ++i) {
      if (good[i] == 9 && good[i + 1] == 3 && good[i + 5] == 1) return i + 5;
    }
    return size_t{0};
  }();
  ASSERT_NE(sizeAt, 0u);
  for (int32_t size : {2, -1}) {
    auto bad = good;
    bad[sizeAt] = static_cast<uint8_t>(size);
    bad[sizeAt + 1] = bad[sizeAt + 2] = bad[sizeAt + 3] = size < 0 ? 0xff : 0;
    auto r = FromBytes<std::vector<R>>(bad);
    ASSERT_FALSE(r.ok()) << size;
    EXPECT_EQ(r.error().kind, ErrorKind::Serialization) << r.error().message;
  }
}

}  // namespace
