// The record writer of the [MS-NRBF] stream, for an object graph (WriteStream) and for typed values
// written directly (ToBytes, through the codecs' Put functions): both lay a stream out the same way,
// the way the system's binary formatter does:
// header, then the root, then every referenced object in the order first referred to (breadth
// first); strings inline where first used and referred to after; value-type objects (a graph's
// Object::inlined, a dictionary's pairs) inline everywhere, numbered after the next id; library
// records just before the first record that needs them; one id counter for objects and libraries;
// ClassWithId for every later object of a class already described.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/serial/Error.h"
#include "engine/serial/Value.h"

namespace engine::serial {

class Writer {
 public:
  // An object written after those already waiting: `write(writer, value, id)` writes its record.
  using WriteFn = void (*)(Writer&, const void*, int32_t);

  // The stream whose root is the object `write` writes; `value` stays alive until Finish.
  void Root(const void* value, WriteFn write);
  // The stream whose root is a string.
  void RootString(std::string_view text);
  // The stream of a null root.
  void RootNull();
  // The stream of a graph (null or an object reference).
  void RootGraph(const Value& root);
  // Writes what waits, then the end record.
  std::vector<uint8_t> Finish();

  // ---- records and their parts, for the typed codecs ----
  void Byte(uint8_t b) { out_.push_back(b); }
  void Int32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                    static_cast<uint8_t>(u >> 24)};
    out_.insert(out_.end(), b, b + 4);
  }
  // The little-endian bits of a primitive of a fixed size (1, 4 or 8 bytes).
  void Bits(uint64_t bits, int size) {
    uint8_t b[8];
    for (int i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
    out_.insert(out_.end(), b, b + size);
  }
  void Text(std::string_view s);
  int32_t NewId();
  // A count of elements, refused beyond 2^31 - 1.
  static int32_t Count(size_t n);

  // A class object's head: its class described the first time in the stream, referred to after
  // (libraries it names written first). The members follow, in declared order.
  void ClassHead(const ClassInfo& c, int32_t id);
  // A slot holding null, or a run of n nulls among array elements.
  void NullSlot() { Byte(kObjectNull); }
  void NullRun(size_t n);
  // A slot holding a string: inline where first written, referred to after.
  void StringSlot(std::string_view text);
  // A slot referring to an object written later (breadth first).
  void DeferredSlot(const void* value, WriteFn write);
  // An inline class object (a value type) in a slot: ClassHead with the formatter's number, then the
  // members, then InlineEnd.
  void InlineBegin(const ClassInfo& c);
  void InlineEnd() { --inlineDepth_; }
  // The head of a one-dimensional typed array (BinaryArray) of n elements.
  void TypedArrayHead(int32_t id, const TypeInfo& element, size_t n);
  void PrimitiveArrayHead(int32_t id, PrimitiveType type, size_t n);
  void StringArrayHead(int32_t id, size_t n);
  // A graph value in a slot.
  void GraphSlot(const Value& v);
  // The same, for a graph made on the way (a codec that only builds graphs): kept until Finish.
  void GraphSlotKept(Value v) {
    kept_.push_back(std::move(v));
    GraphSlot(kept_.back());
  }
  void RootGraphKept(Value v) {
    kept_.push_back(std::move(v));
    RootGraph(kept_.back());
  }

  enum Record : uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
    kMethodCall = 21,
    kMethodReturn = 22,
  };

 private:
  struct Pending {
    const void* value;
    WriteFn write;
    int32_t id;
  };
  void Header(int32_t rootId);
  int32_t Library(const std::string& name);
  void TypeAdditional(const TypeInfo& t);
  void Raw(const Primitive& p);
  void GraphObject(const Object& o, int32_t id);
  void GraphClass(const Object& o, int32_t id);
  void GraphArray(const Object& o, int32_t id);
  void GraphElements(const std::vector<Value>& values);
  static void WriteGraphObject(Writer& w, const void* o, int32_t id);

  std::vector<uint8_t> out_;
  std::vector<Value> kept_;
  int32_t nextId_ = 1;
  int inlineDepth_ = 0;
  std::vector<Pending> queue_;
  size_t next_ = 0;  // the first of queue_ not yet written
  std::unordered_map<const Object*, int32_t> ids_;
  std::unordered_map<std::string_view, int32_t> strings_;
  std::unordered_map<std::string, int32_t> libraries_;
  // A class's metadata id, by its description (two descriptions of one class share it) and, for
  // speed, by the ClassInfo object.
  std::unordered_map<const ClassInfo*, int32_t> metaByInfo_;
  std::unordered_map<std::string, int32_t> metaByKey_;
};

}  // namespace engine::serial
