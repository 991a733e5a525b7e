// A stream read into flat tables that point into its bytes: every object (a record with an id, or an
// inline class record) with its members or elements as slots, primitive arrays as spans of the
// bytes, strings as views of them. The typed codecs decode from it directly (FlatView); ReadStream
// builds the object graph from it. The checks are the reader's (Nrbf.h): whatever Parse accepts is
// well formed, acyclic and no deeper than kMaxDepth.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/Error.h"
#include "engine/serial/Value.h"

namespace engine::serial {

struct Parsed {
  // 16 bytes: a table of thousands of them is read in one go.
  struct Slot {
    enum class Kind : uint8_t { Null, Primitive, Ref };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::Int32;
    bool resolved = false;  // Ref: `ref` is the object's node; else the id it refers to
    uint32_t ref = 0;
    uint64_t bits = 0;  // Primitive
    uint32_t node() const { return ref; }
    int32_t refId() const { return static_cast<int32_t>(ref); }
  };
  struct Type {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;
    std::string_view className;
    std::string_view library;
  };
  struct Meta {
    std::string_view name;
    std::string_view library;  // empty for a system class
    std::vector<std::string_view> memberNames;
    std::vector<Type> memberTypes;  // empty when !hasTypes
    bool hasTypes = true;
    // Set by a record's decoder once it has checked that this class names its fields in order.
    mutable const void* fits = nullptr;
    int IndexOf(std::string_view member) const {
      for (size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == member) return static_cast<int>(i);
      return -1;
    }
  };
  // What a BinaryArray adds: its element type, lengths and lower bounds.
  struct ArrayInfo {
    Type element;
    uint32_t lengthsFirst = 0;  // in `ints`: rank lengths, then rank lower bounds when hasBounds
    uint32_t rank = 0;
    bool hasBounds = false;
  };
  struct Node {
    Object::Kind kind = Object::Kind::Class;
    ArrayForm form = ArrayForm::SingleObject;
    BinaryArrayType arrayType = BinaryArrayType::Single;
    bool inlined = false;
    uint8_t mark = 0;
    bool primElements = false;  // an array of primitives: `first` is their first byte in the stream
    PrimitiveType primitive = PrimitiveType::Int32;  // the element type of an array of primitives
    uint32_t meta = 0;                               // Class: its metadata; Binary array: its ArrayInfo
    uint32_t first = 0;  // slots of the members or elements; a string's or primitives' first byte
    uint32_t count = 0;  // of those slots; the string's length; the primitives

    bool IsPrimitiveArray() const { return kind == Object::Kind::Array && primElements; }
    bool HasSlots() const { return kind != Object::Kind::String && !primElements; }
    size_t ElementCount() const { return count; }
  };

  std::span<const uint8_t> bytes;
  std::vector<Node> nodes;
  std::vector<Slot> slots;
  std::vector<Meta> metas;
  std::vector<ArrayInfo> arrays;
  std::vector<int32_t> ints;
  Slot root;  // Null, or a resolved Ref

  std::string_view Text(const Node& n) const {
    return {reinterpret_cast<const char*>(bytes.data()) + n.first, n.count};
  }
  // The bits of a primitive array's element i.
  uint64_t PrimBits(const Node& n, size_t i) const {
    int size = PrimitiveSize(n.primitive);
    uint64_t bits = 0;
    std::memcpy(&bits, bytes.data() + n.first + i * static_cast<size_t>(size), static_cast<size_t>(size));
    return bits;  // little-endian host
  }
};

// Throws SerialError (ErrorKind::Serialization) for anything the reader refuses.
Parsed Parse(std::span<const uint8_t> bytes);
// The object graph of a parsed stream, from the slot `s` down.
Value GraphOf(const Parsed& p, const Parsed::Slot& s);

// A slot of a parsed stream, as the typed codecs read it (detail:: functions of Codec.h).
struct FlatView {
  const Parsed* p;
  const Parsed::Slot* s;
  bool IsNull() const { return s->kind == Parsed::Slot::Kind::Null; }
  bool IsPrimitive() const { return s->kind == Parsed::Slot::Kind::Primitive; }
  bool IsObject() const { return s->kind == Parsed::Slot::Kind::Ref; }
  Primitive Prim() const { return {s->type, s->bits}; }
  const Parsed::Node& Node() const { return p->nodes[s->node()]; }
};

}  // namespace engine::serial
