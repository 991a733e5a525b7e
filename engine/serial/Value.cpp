/*
 * Builds, queries and compares the in-memory graph of a serialised stream, and names its error and
 * primitive kinds for messages. The factories fill only the fields that go with one kind of object
 * and leave the rest at their defaults, so code that reads an object must look at its kind, and
 * for an array its form, first. Primitives travel as raw bits in a 64-bit field, and comparison
 * works on those bits. Equality walks two graphs in step, alternating between slots and the
 * objects they refer to.
 */
#include "engine/serial/Value.h"

#include <cstring>
#include <set>
#include <utility>

#include "engine/serial/Error.h"

namespace engine::serial {

const char* ToString(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Format:
      return "format error";
    case ErrorKind::Serialization:
      return "serialization error";
    case ErrorKind::InvalidCast:
      return "invalid cast";
    case ErrorKind::Overflow:
      return "overflow";
    case ErrorKind::Io:
      return "i/o error";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "error";
}

int PrimitiveSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    // Char, Decimal, Null and String end here. Zero means no fixed size, so check for it before
    // dividing by the result or stepping through bytes with it.
    default:
      return 0;
  }
}

const char* ToString(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
      return "System.Boolean";
    case PrimitiveType::Byte:
      return "System.Byte";
    case PrimitiveType::Char:
      return "System.Char";
    case PrimitiveType::Decimal:
      return "System.Decimal";
    case PrimitiveType::Double:
      return "System.Double";
    case PrimitiveType::Int16:
      return "System.Int16";
    case PrimitiveType::Int32:
      return "System.Int32";
    case PrimitiveType::Int64:
      return "System.Int64";
    case PrimitiveType::SByte:
      return "System.SByte";
    case PrimitiveType::Single:
      return "System.Single";
    case PrimitiveType::TimeSpan:
      return "System.TimeSpan";
    case PrimitiveType::DateTime:
      return "System.DateTime";
    case PrimitiveType::UInt16:
      return "System.UInt16";
    case PrimitiveType::UInt32:
      return "System.UInt32";
    case PrimitiveType::UInt64:
      return "System.UInt64";
    case PrimitiveType::Null:
      return "Null";
    case PrimitiveType::String:
      return "System.String";
  }
  return "unknown primitive";
}

// A linear search where the first match wins if a name occurs twice; -1 means not found.
int ClassInfo::IndexOf(const std::string& member) const {
  for (size_t i = 0; i < memberNames.size(); ++i) {
    if (memberNames[i] == member) return static_cast<int>(i);
  }
  return -1;
}

Primitive Primitive::Float(float v) {
  uint32_t b;
  // Copies the bit pattern rather than converting the number: 1.0f becomes 0x3F800000. Widening
  // then leaves the upper 32 bits zero, which equality relies on because it compares all 64.
  std::memcpy(&b, &v, 4);
  return {PrimitiveType::Single, b};
}

Primitive Primitive::Double(double v) {
  uint64_t b;
  std::memcpy(&b, &v, 8);
  return {PrimitiveType::Double, b};
}

float Primitive::AsFloat() const {
  uint32_t b = static_cast<uint32_t>(bits);
  float v;
  std::memcpy(&v, &b, 4);
  return v;
}

double Primitive::AsDouble() const {
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

std::shared_ptr<Object> Object::String(std::string s) {
  auto o = std::make_shared<Object>();
  o->kind = Kind::String;
  o->text = std::move(s);
  return o;
}

std::shared_ptr<Object> Object::Class(std::shared_ptr<const ClassInfo> cls, std::vector<Value> members) {
  auto o = std::make_shared<Object>();
  o->kind = Kind::Class;
  o->cls = std::move(cls);
  o->values = std::move(members);
  return o;
}

// The elements go into `prims`, not `values`, because ElementCount reads `prims` for this form.
// Their own types are not checked against `type`.
std::shared_ptr<Object> Object::PrimitiveArray(PrimitiveType type, std::vector<Primitive> elements) {
  auto o = std::make_shared<Object>();
  o->kind = Kind::Array;
  o->form = ArrayForm::SinglePrimitive;
  o->element = TypeInfo::Prim(type);
  o->prims = std::move(elements);
  return o;
}

std::shared_ptr<Object> Object::StringArray(std::vector<Value> elements) {
  auto o = std::make_shared<Object>();
  o->kind = Kind::Array;
  o->form = ArrayForm::SingleString;
  o->element = TypeInfo::Str();
  o->values = std::move(elements);
  return o;
}

std::shared_ptr<Object> Object::ObjectArray(std::vector<Value> elements) {
  auto o = std::make_shared<Object>();
  o->kind = Kind::Array;
  o->form = ArrayForm::SingleObject;
  o->element = TypeInfo::Obj();
  o->values = std::move(elements);
  return o;
}

std::shared_ptr<Object> Object::TypedArray(TypeInfo element, std::vector<Value> elements) {
  auto o = std::make_shared<Object>();
  o->kind = Kind::Array;
  o->form = ArrayForm::Binary;
  o->arrayType = BinaryArrayType::Single;
  // The length must be taken before `elements` is moved from below. Three elements give lengths
  // {3}.
  o->lengths = {static_cast<int32_t>(elements.size())};
  o->element = std::move(element);
  o->values = std::move(elements);
  return o;
}

// The result points into `values`, so it lasts only while the object lives and that vector is not
// reallocated. The size test covers an object with fewer values than its class has names.
const Value* Object::Member(const std::string& name) const {
  if (kind != Kind::Class || !cls) return nullptr;
  int i = cls->IndexOf(name);
  if (i < 0 || static_cast<size_t>(i) >= values.size()) return nullptr;
  return &values[static_cast<size_t>(i)];
}

namespace {

struct Comparer {
  // Pairs already assumed equal: shared sub-graphs are compared once, and a cycle ends the
  // descent instead of recursing for ever.
  std::set<std::pair<const Object*, const Object*>> seen;

  bool Values(const Value& a, const Value& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case Value::Kind::Null:
        return true;
      case Value::Kind::Primitive:
        return a.prim == b.prim;
      case Value::Kind::Ref:
        // Unresolved references match only when both are unresolved and carry the same id.
        if (!a.ref || !b.ref) return a.ref == b.ref && a.refId == b.refId;
        return Objects(*a.ref, *b.ref);
    }
    return false;
  }

  bool Objects(const Object& a, const Object& b) {
    // The pair is recorded before its contents are compared, so a cycle that returns here stops.
    // Answering true is sound because a mismatch anywhere makes the whole comparison false.
    if (!seen.insert({&a, &b}).second) return true;
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case Object::Kind::String:
        return a.text == b.text;
      case Object::Kind::Class:
        if (!a.cls || !b.cls || !(*a.cls == *b.cls)) return false;
        break;
      case Object::Kind::Array:
        if (a.form != b.form || !(a.element == b.element) || a.prims != b.prims) return false;
        // Shape needs its own test: 2x3 and 3x2 arrays both flatten to six elements.
        if (a.form == ArrayForm::Binary &&
            (a.arrayType != b.arrayType || a.lengths != b.lengths || a.lowerBounds != b.lowerBounds))
          return false;
        break;
    }
    if (a.values.size() != b.values.size()) return false;
    for (size_t i = 0; i < a.values.size(); ++i) {
      if (!Values(a.values[i], b.values[i])) return false;
    }
    return true;
  }
};

}  // namespace

bool Equal(const Value& a, const Value& b) {
  // A new Comparer for each call, since `seen` holds raw addresses that later objects could reuse.
  Comparer c;
  return c.Values(a, b);
}

}  // namespace engine::serial
