// The object graph of one serialised stream, as the [MS-NRBF] binary format describes it:
// objects (strings, classes with named members, arrays) linked by references, and primitive
// values inline. The reader produces it, the writer consumes it; the typed conversions of
// Codec.h build and take it apart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::serial {

// Library (assembly) names of the system types and of ours.
inline constexpr const char* kSystemLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr const char* kGameLibrary =
    "Kelvarrow, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// PrimitiveTypeEnumeration. Char and Decimal (variable-length forms) are not supported.
enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// Size in bytes of a supported fixed-size primitive, 0 for the others.
int PrimitiveSize(PrimitiveType type);
const char* ToString(PrimitiveType type);

// BinaryTypeEnumeration: how a member's type is described.
enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// A member's or an array element's declared type.
struct TypeInfo {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive, PrimitiveArray
  std::string className;                           // SystemClass, Class
  std::string library;                             // Class

  static TypeInfo Prim(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
  static TypeInfo PrimArray(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }
  static TypeInfo Str() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
  static TypeInfo Obj() { return {BinaryType::Object, PrimitiveType::Int32, {}, {}}; }
  static TypeInfo StrArray() { return {BinaryType::StringArray, PrimitiveType::Int32, {}, {}}; }
  static TypeInfo ObjArray() { return {BinaryType::ObjectArray, PrimitiveType::Int32, {}, {}}; }
  static TypeInfo System(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
  }
  static TypeInfo Class(std::string name, std::string library) {
    return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(library)};
  }
  bool operator==(const TypeInfo&) const = default;
};

// A class's metadata: shared by every object of the class in a stream.
struct ClassInfo {
  std::string name;     // namespace-qualified: "Qz.HeroLocalInfo", "System.Int32"
  std::string library;  // empty for a system class (written without a library record)
  std::vector<std::string> memberNames;
  std::vector<TypeInfo> memberTypes;  // empty when !hasTypes
  bool hasTypes = true;

  int IndexOf(const std::string& member) const;
  bool operator==(const ClassInfo&) const = default;
};

// A primitive value: its type and its little-endian bits (floats as their bit patterns, so a
// NaN compares equal to itself after a round trip).
struct Primitive {
  PrimitiveType type = PrimitiveType::Int32;
  uint64_t bits = 0;

  static Primitive Bool(bool v) { return {PrimitiveType::Boolean, v ? 1u : 0u}; }
  static Primitive Int32(int32_t v) { return {PrimitiveType::Int32, static_cast<uint32_t>(v)}; }
  static Primitive Int64(int64_t v) { return {PrimitiveType::Int64, static_cast<uint64_t>(v)}; }
  static Primitive Float(float v);
  static Primitive Double(double v);

  bool AsBool() const { return bits != 0; }
  int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
  int64_t AsInt64() const { return static_cast<int64_t>(bits); }
  float AsFloat() const;
  double AsDouble() const;
  bool operator==(const Primitive&) const = default;
};

struct Object;

// One slot: a member of a class, an element of an array, or the root.
struct Value {
  enum class Kind : uint8_t { Null, Primitive, Ref };
  Kind kind = Kind::Null;
  Primitive prim;               // Kind::Primitive
  std::shared_ptr<Object> ref;  // Kind::Ref (set once the reader resolved it)
  int32_t refId = 0;            // Kind::Ref while unresolved (reader only)

  static Value Null() { return {}; }
  static Value Of(Primitive p) { return {Kind::Primitive, p, nullptr, 0}; }
  static Value Of(std::shared_ptr<Object> o) { return {Kind::Ref, {}, std::move(o), 0}; }

  bool IsNull() const { return kind == Kind::Null; }
  bool IsPrimitive() const { return kind == Kind::Primitive; }
  bool IsObject() const { return kind == Kind::Ref && ref != nullptr; }
};

// How an array was recorded; the writer records it the same way.
enum class ArrayForm : uint8_t { SinglePrimitive, SingleObject, SingleString, Binary };

// BinaryArrayTypeEnumeration.
enum class BinaryArrayType : uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

struct Object {
  enum class Kind : uint8_t { String, Class, Array };
  Kind kind = Kind::Class;

  // String
  std::string text;

  // Class. `inlined` marks a value-type object (a struct such as KeyValuePair): written in
  // place where it is used, never referred to.
  std::shared_ptr<const ClassInfo> cls;
  bool inlined = false;

  // Class members (one per member name) or array elements (flattened, row-major) that are not
  // primitives; `prims` holds the elements of an array of primitives.
  std::vector<Value> values;
  std::vector<Primitive> prims;

  // Array
  ArrayForm form = ArrayForm::SingleObject;
  BinaryArrayType arrayType = BinaryArrayType::Single;
  std::vector<int32_t> lengths;      // Binary: one per rank
  std::vector<int32_t> lowerBounds;  // Binary with an offset type
  TypeInfo element;                  // element type (Binary; PrimitiveArray for SinglePrimitive)

  // Reader bookkeeping (cycle search).
  uint8_t mark = 0;

  static std::shared_ptr<Object> String(std::string s);
  static std::shared_ptr<Object> Class(std::shared_ptr<const ClassInfo> cls, std::vector<Value> members);
  static std::shared_ptr<Object> PrimitiveArray(PrimitiveType type, std::vector<Primitive> elements);
  static std::shared_ptr<Object> StringArray(std::vector<Value> elements);
  static std::shared_ptr<Object> ObjectArray(std::vector<Value> elements);
  // A one-dimensional array of a typed element (BinaryArray): records, structs, lists.
  static std::shared_ptr<Object> TypedArray(TypeInfo element, std::vector<Value> elements);

  bool IsArray() const { return kind == Kind::Array; }
  bool IsPrimitiveArray() const {
    return kind == Kind::Array &&
           (form == ArrayForm::SinglePrimitive ||
            (form == ArrayForm::Binary && element.binaryType == BinaryType::Primitive));
  }
  size_t ElementCount() const { return IsPrimitiveArray() ? prims.size() : values.size(); }
  // The member of that name, or null when the class has none.
  const Value* Member(const std::string& name) const;
};

// Structural equality of two graphs (object identity and ids are not compared).
bool Equal(const Value& a, const Value& b);

}  // namespace engine::serial
