/*
 * Checks and reads decoded values in two forms: a graph of shared objects (Value, Object) and
 * views into the flat tables of a Parsed (FlatView, FlatObject). For either form, ClassOf or
 * ArrayOf first narrows a value to the wanted kind, then MemberOf picks a member out of a class. A
 * value of the wrong kind throws a cast error, a missing member a serialization error. The rest
 * sizes hash tables and describes boxed primitives.
 */
#include "engine/serial/Codec.h"

#include <array>
#include <cstring>
#include <limits>

namespace engine::serial::detail {

void ThrowCast(const std::string& message) {
  throw SerialError(ErrorKind::InvalidCast, message);
}
void ThrowBad(const std::string& message) {
  throw SerialError(ErrorKind::Serialization, message);
}

// Gives the name used in cast error messages, so it must cope with whatever value failed the
// check, a null reference included.
std::string Describe(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Primitive:
      return ToString(v.prim.type);
    case Value::Kind::Ref:
      break;
  }
  if (!v.ref) return "an unresolved reference";
  switch (v.ref->kind) {
    case Object::Kind::String:
      return "System.String";
    case Object::Kind::Class:
      return v.ref->cls ? v.ref->cls->name : "a class";
    case Object::Kind::Array:
      return "an array";
  }
  return "an object";
}

std::string Describe(const FlatView& v) {
  switch (v.s->kind) {
    case Parsed::Slot::Kind::Null:
      return "null";
    case Parsed::Slot::Kind::Primitive:
      return ToString(v.s->type);
    case Parsed::Slot::Kind::Ref:
      break;
  }
  const Parsed::Node& n = v.Node();
  switch (n.kind) {
    case Object::Kind::String:
      return "System.String";
    case Object::Kind::Class:
      return std::string(v.p->metas[n.meta].name);
    case Object::Kind::Array:
      return "an array";
  }
  return "an object";
}

// The order of the tests matters, as v.ref is read only once IsObject has held. Requiring cls here
// lets MemberOf use it unchecked. The result refers to the object v points to and does not keep it
// alive.
const Object& ClassOf(const Value& v, const std::string& expected) {
  if (!v.IsObject() || v.ref->kind != Object::Kind::Class || !v.ref->cls)
    ThrowCast("expected " + expected + ", found " + Describe(v));
  return *v.ref;
}

// The returned pair points into the same Parsed as the view, so it is usable only while that
// Parsed is alive and its nodes stay put.
FlatObject ClassOf(const FlatView& v, const std::string& expected) {
  if (!v.IsObject() || v.Node().kind != Object::Kind::Class)
    ThrowCast("expected " + expected + ", found " + Describe(v));
  return {v.p, &v.Node()};
}

const Object& ArrayOf(const Value& v, const std::string& expected) {
  if (!v.IsObject() || v.ref->kind != Object::Kind::Array)
    ThrowCast("expected " + expected + ", found " + Describe(v));
  return *v.ref;
}

FlatObject ArrayOf(const FlatView& v, const std::string& expected) {
  if (!v.IsObject() || v.Node().kind != Object::Kind::Array)
    ThrowCast("expected " + expected + ", found " + Describe(v));
  return {v.p, &v.Node()};
}

// The hint is the position where the caller expects the member. It is trusted only if the name
// there matches, so a wrong or negative hint costs a lookup by name but cannot return another
// member.
const Value& MemberOf(const Object& o, const char* name, int hint) {
  const auto& names = o.cls->memberNames;
  if (hint >= 0 && static_cast<size_t>(hint) < names.size() && static_cast<size_t>(hint) < o.values.size() &&
      names[static_cast<size_t>(hint)] == name)
    return o.values[static_cast<size_t>(hint)];
  const Value* v = o.Member(name);
  if (!v) ThrowBad(std::string("member ") + name + " of " + o.cls->name + " is missing");
  return *v;
}

FlatView MemberOf(const FlatObject& o, const char* name, int hint) {
  const Parsed::Meta& c = o.p->metas[o.n->meta];
  int i = hint;
  if (i < 0 || static_cast<size_t>(i) >= c.memberNames.size() ||
      c.memberNames[static_cast<size_t>(i)] != name)
    i = c.IndexOf(name);
  // A class's members occupy consecutive slots from n->first. Checking against the node's own
  // count keeps a name known to the meta from reaching into slots beyond this object.
  if (i < 0 || static_cast<uint32_t>(i) >= o.n->count)
    ThrowBad(std::string("member ") + name + " of " + std::string(c.name) + " is missing");
  return {o.p, &o.p->slots[o.n->first + static_cast<uint32_t>(i)]};
}

// substr clamps to the text's length, so a text shorter than the prefix compares unequal.
bool StartsWith(std::string_view s, const char* prefix) {
  return s.substr(0, std::strlen(prefix)) == prefix;
}

namespace {

// The bucket counts the system's hash tables grow through.
constexpr std::array<int32_t, 72> kPrimes = {
    3,       7,       11,      17,      23,      29,     37,      47,      59,      71,      89,
    107,     131,     163,     197,     239,     293,    353,     431,     521,     631,     761,
    919,     1103,    1327,    1597,    1931,    2333,   2801,    3371,    4049,    4861,    5839,
    7013,    8419,    10103,   12143,   14591,   17519,  21023,   25229,   30293,   36353,   43627,
    52361,   62851,   75431,   90523,   108631,  130363, 156437,  187751,  225307,  270371,  324449,
    389357,  467237,  560689,  672827,  807403,  968897, 1162687, 1395263, 1674319, 2009191, 2411033,
    2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

bool IsPrime(int64_t n) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  for (int64_t d = 3; d * d <= n; d += 2) {
    if (n % d == 0) return false;
  }
  return true;
}

// Returns a value no smaller than min, which the growth loop in HashSizeFor relies on to end. Past
// the table it tries odd numbers only, passing over primes that are one above a multiple of 101.
int64_t GetPrime(int64_t min) {
  for (int32_t p : kPrimes) {
    if (p >= min) return p;
  }
  for (int64_t i = min | 1; i < std::numeric_limits<int32_t>::max(); i += 2) {
    if (IsPrime(i) && (i - 1) % 101 != 0) return i;
  }
  return min;
}

}  // namespace

// Replays growth from 3 instead of taking the nearest prime, so the size matches a table filled
// step by step: a count of 10 goes 3, 7 (from 6), 17 (from 14), never stopping at 11.
int32_t HashSizeFor(size_t count) {
  if (count == 0) return 0;
  int64_t size = 3;
  while (static_cast<int64_t>(count) > size) size = GetPrime(2 * size);
  return static_cast<int32_t>(size);
}

// Describes a boxed primitive as a class with the single member "m_value". The five types below
// share one instance each across calls; other types get a new one every time, so don't compare
// these pointers to tell types apart.
std::shared_ptr<const ClassInfo> BoxInfo(PrimitiveType type) {
  auto make = [](PrimitiveType t) {
    return std::make_shared<const ClassInfo>(
        ClassInfo{ToString(t), "", {"m_value"}, {TypeInfo::Prim(t)}, true});
  };
  static const auto boolean = make(PrimitiveType::Boolean);
  static const auto int32 = make(PrimitiveType::Int32);
  static const auto int64 = make(PrimitiveType::Int64);
  static const auto single = make(PrimitiveType::Single);
  static const auto dbl = make(PrimitiveType::Double);
  switch (type) {
    case PrimitiveType::Boolean:
      return boolean;
    case PrimitiveType::Int32:
      return int32;
    case PrimitiveType::Int64:
      return int64;
    case PrimitiveType::Single:
      return single;
    case PrimitiveType::Double:
      return dbl;
    default:
      return make(type);
  }
}

}  // namespace engine::serial::detail
