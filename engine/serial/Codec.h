// Typed conversion between C++ values and serialised streams.
//
//   auto bytes = engine::serial::ToBytes(value);               // std::vector<uint8_t>
//   engine::serial::Result<T> r = engine::serial::FromBytes<T>(bytes);
//
// C++ type                         stored as
//   bool, int32_t, int64_t,          boxed System.Boolean / Int32 / Int64 / Single / Double
//   float, double                    ("m_value") at the top; plain primitives inside objects
//   std::string                      System.String
//   std::vector<T>                   System.Collections.Generic.List`1[[T]] (_items, _size, _version);
//                                    but a vector *field of a record* is a T[] array
//   OrderedMap<K, V> (or any map,    System.Collections.Generic.Dictionary`2[[K],[V]] (Version,
//   see MapLike)                     Comparer, HashSize, KeyValuePairs), pairs in entry order
//   a record (KV_SERIAL_RECORD)      its class, fields in declared order, under the game library
//   std::optional<T>,                T, or null; only these read a stored null
//   std::shared_ptr<T>
//
// Loading checks the stored type exactly: an int64 read as int32, a list of int64 read as a list
// of int32, a GameArgs read as a HeroLocalInfo are ErrorKind::InvalidCast; a malformed stream is
// ErrorKind::Serialization. Library names are not compared; members are found by name.
//
// A record type is a few declarative lines inside the class (default constructible):
//
//   struct HeroLocalInfo {
//     int32_t HeroID = 0;
//     int32_t firePowerLevel = 0;
//     ...
//     KV_SERIAL_RECORD(HeroLocalInfo, "Qz.HeroLocalInfo", HeroID, firePowerLevel, ...)
//   };
//
// (a nested class is named with "+": "Qz.PlayerInfo+GameLevelInfo"; a class in the global
// namespace by its bare name: "GameConf"). KV_SERIAL_RECORD_OUTSIDE does the same after the
// class, in its namespace, for a class one cannot edit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/serial/Error.h"
#include "engine/serial/Nrbf.h"
#include "engine/serial/OrderedMap.h"
#include "engine/serial/Value.h"

namespace engine::serial {

// Limits how far objects that the stream shares may expand while they are converted.
class DecodeContext {
 public:
  explicit DecodeContext(size_t budget) : budget_(budget) {}
  void Charge(size_t units) {
    if (units > budget_) throw SerialError(ErrorKind::Serialization, "the stream expands beyond its size");
    budget_ -= units;
  }

 private:
  size_t budget_;
};

namespace detail {

[[noreturn]] void ThrowCast(const std::string& message);
[[noreturn]] void ThrowBad(const std::string& message);
// What a slot holds, for messages: "null", "System.Int64", "a string", "an array".
std::string Describe(const Value& v);
// The class object in `v`, or an invalid cast naming `expected`.
const Object& ClassOf(const Value& v, const std::string& expected);
const Object& ArrayOf(const Value& v, const std::string& expected);
const Value& MemberOf(const Object& o, const char* name, int hint);
bool StartsWith(const std::string& s, const char* prefix);
// Bucket count of a dictionary that received `count` additions from empty.
int32_t HashSizeFor(size_t count);
std::shared_ptr<const ClassInfo> BoxInfo(PrimitiveType type);

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(kvSerialRecord(static_cast<const T*>(nullptr)))>> : std::true_type {};

}  // namespace detail

template <class T, class Enable = void>
struct Codec {
  static_assert(sizeof(T) == 0, "no serial codec for this type; declare it with KV_SERIAL_RECORD");
};

// "Name, Library" as in a generic argument.
template <class T>
std::string AssemblyQualifiedName() {
  std::string lib = Codec<T>::Library();
  return Codec<T>::FullName() + ", " + (lib.empty() ? std::string(kSystemLibrary) : lib);
}

// ---- primitives ------------------------------------------------------------------------------

template <class T, PrimitiveType P>
struct PrimitiveCodec {
  static constexpr bool kPrimitive = true;
  static constexpr PrimitiveType kType = P;
  static std::string FullName() { return ToString(P); }
  static std::string Library() { return {}; }
  static TypeInfo Member() { return TypeInfo::Prim(P); }
  static Primitive ToPrim(T v) {
    if constexpr (P == PrimitiveType::Boolean) return Primitive::Bool(v);
    if constexpr (P == PrimitiveType::Int32) return Primitive::Int32(v);
    if constexpr (P == PrimitiveType::Int64) return Primitive::Int64(v);
    if constexpr (P == PrimitiveType::Single) return Primitive::Float(v);
    if constexpr (P == PrimitiveType::Double) return Primitive::Double(v);
  }
  static T FromPrim(const Primitive& p) {
    if constexpr (P == PrimitiveType::Boolean) return p.AsBool();
    if constexpr (P == PrimitiveType::Int32) return p.AsInt32();
    if constexpr (P == PrimitiveType::Int64) return p.AsInt64();
    if constexpr (P == PrimitiveType::Single) return p.AsFloat();
    if constexpr (P == PrimitiveType::Double) return p.AsDouble();
  }
  static Value Encode(const T& v) { return Value::Of(ToPrim(v)); }
  static void Decode(const Value& v, DecodeContext& ctx, T& out) {
    ctx.Charge(1);
    if (!v.IsPrimitive() || v.prim.type != P)
      detail::ThrowCast(std::string("expected ") + ToString(P) + ", found " + detail::Describe(v));
    out = FromPrim(v.prim);
  }
};

template <>
struct Codec<bool> : PrimitiveCodec<bool, PrimitiveType::Boolean> {};
template <>
struct Codec<int32_t> : PrimitiveCodec<int32_t, PrimitiveType::Int32> {};
template <>
struct Codec<int64_t> : PrimitiveCodec<int64_t, PrimitiveType::Int64> {};
template <>
struct Codec<float> : PrimitiveCodec<float, PrimitiveType::Single> {};
template <>
struct Codec<double> : PrimitiveCodec<double, PrimitiveType::Double> {};

template <class T, class = void>
struct IsPrimitiveCodec : std::false_type {};
template <class T>
struct IsPrimitiveCodec<T, std::void_t<decltype(Codec<T>::kPrimitive)>>
    : std::bool_constant<Codec<T>::kPrimitive> {};

// ---- string ----------------------------------------------------------------------------------

template <>
struct Codec<std::string> {
  static std::string FullName() { return "System.String"; }
  static std::string Library() { return {}; }
  static TypeInfo Member() { return TypeInfo::Str(); }
  static Value Encode(const std::string& s) { return Value::Of(Object::String(s)); }
  static void Decode(const Value& v, DecodeContext& ctx, std::string& out) {
    if (!v.IsObject() || v.ref->kind != Object::Kind::String)
      detail::ThrowCast("expected System.String, found " + detail::Describe(v));
    ctx.Charge(1 + v.ref->text.size() / 16);
    out = v.ref->text;
  }
};

// ---- arrays (T[]) ----------------------------------------------------------------------------

template <class T>
struct ArrayCodec {
  static std::string FullName() { return Codec<T>::FullName() + "[]"; }
  static std::string Library() { return Codec<T>::Library(); }
  static TypeInfo Member() {
    if constexpr (IsPrimitiveCodec<T>::value) {
      return TypeInfo::PrimArray(Codec<T>::kType);
    } else if constexpr (std::is_same_v<T, std::string>) {
      return TypeInfo::StrArray();
    } else {
      std::string lib = Library();
      return lib.empty() ? TypeInfo::System(FullName()) : TypeInfo::Class(FullName(), lib);
    }
  }
  static Value Encode(const std::vector<T>& items) {
    if constexpr (IsPrimitiveCodec<T>::value) {
      std::vector<Primitive> prims;
      prims.reserve(items.size());
      for (const auto& v : items) prims.push_back(Codec<T>::ToPrim(v));
      return Value::Of(Object::PrimitiveArray(Codec<T>::kType, std::move(prims)));
    } else {
      std::vector<Value> values;
      values.reserve(items.size());
      for (const auto& v : items) values.push_back(Codec<T>::Encode(v));
      if constexpr (std::is_same_v<T, std::string>) {
        return Value::Of(Object::StringArray(std::move(values)));
      } else {
        return Value::Of(Object::TypedArray(Codec<T>::Member(), std::move(values)));
      }
    }
  }
  // The first `count` elements of an array object.
  static void DecodeElements(const Object& a, size_t count, DecodeContext& ctx, std::vector<T>& out) {
    out.clear();
    if constexpr (IsPrimitiveCodec<T>::value) {
      if (!a.IsPrimitiveArray() || a.element.primitive != Codec<T>::kType)
        detail::ThrowCast("expected an array of " + Codec<T>::FullName() + ", found an array of " +
                          (a.IsPrimitiveArray() ? ToString(a.element.primitive) : "objects"));
      ctx.Charge(count);
      out.reserve(count);
      for (size_t i = 0; i < count; ++i) out.push_back(Codec<T>::FromPrim(a.prims[i]));
    } else {
      if (a.IsPrimitiveArray())
        detail::ThrowCast("expected an array of " + Codec<T>::FullName() + ", found an array of " +
                          ToString(a.element.primitive));
      out.resize(count);
      for (size_t i = 0; i < count; ++i) Codec<T>::Decode(a.values[i], ctx, out[i]);
    }
  }
  static void Decode(const Value& v, DecodeContext& ctx, std::vector<T>& out) {
    const Object& a = detail::ArrayOf(v, FullName());
    DecodeElements(a, a.ElementCount(), ctx, out);
  }
};

// ---- List<T> ---------------------------------------------------------------------------------

template <class T>
struct Codec<std::vector<T>> {
  static std::string FullName() {
    return "System.Collections.Generic.List`1[[" + AssemblyQualifiedName<T>() + "]]";
  }
  static std::string Library() { return {}; }
  static TypeInfo Member() { return TypeInfo::System(FullName()); }
  static const std::shared_ptr<const ClassInfo>& Info() {
    static const std::shared_ptr<const ClassInfo> info = std::make_shared<const ClassInfo>(ClassInfo{
        FullName(),
        "",
        {"_items", "_size", "_version"},
        {ArrayCodec<T>::Member(), TypeInfo::Prim(PrimitiveType::Int32), TypeInfo::Prim(PrimitiveType::Int32)},
        true});
    return info;
  }
  static Value Encode(const std::vector<T>& items) {
    int32_t n = static_cast<int32_t>(items.size());
    return Value::Of(Object::Class(Info(), {ArrayCodec<T>::Encode(items), Value::Of(Primitive::Int32(n)),
                                            Value::Of(Primitive::Int32(n))}));
  }
  static void Decode(const Value& v, DecodeContext& ctx, std::vector<T>& out) {
    const Object& o = detail::ClassOf(v, FullName());
    if (!detail::StartsWith(o.cls->name, "System.Collections.Generic.List`1"))
      detail::ThrowCast("expected " + FullName() + ", found " + o.cls->name);
    const Value& size = detail::MemberOf(o, "_size", 1);
    if (!size.IsPrimitive() || size.prim.type != PrimitiveType::Int32)
      detail::ThrowBad("list size is not an Int32");
    int32_t n = size.prim.AsInt32();
    const Value& items = detail::MemberOf(o, "_items", 0);
    if (items.IsNull() && n == 0) {
      out.clear();
      return;
    }
    const Object& a = detail::ArrayOf(items, ArrayCodec<T>::FullName());
    if (n < 0 || static_cast<size_t>(n) > a.ElementCount())
      detail::ThrowBad("list size " + std::to_string(n) + " outside its array of " +
                       std::to_string(a.ElementCount()));
    ArrayCodec<T>::DecodeElements(a, static_cast<size_t>(n), ctx, out);
  }
};

// ---- Dictionary<K, V> ------------------------------------------------------------------------

// Any map with key_type, mapped_type, iteration over pairs and try_emplace(key) or Add(key, value)
// (std::map works too, but loses the stored order).
template <class M>
concept MapLike = requires(const M& m) {
  typename M::key_type;
  typename M::mapped_type;
  m.begin();
  m.end();
  m.size();
}
&&(
    requires(M& m, const typename M::key_type& k) { m.try_emplace(k); } ||
    requires(M & m, typename M::key_type k, typename M::mapped_type v) { m.Add(k, v); });

template <class M>
struct Codec<M, std::enable_if_t<MapLike<M> && !detail::IsRecord<M>::value>> {
  using Map = M;
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  static std::string Args() {
    return "[[" + AssemblyQualifiedName<K>() + "],[" + AssemblyQualifiedName<V>() + "]]";
  }
  static std::string FullName() { return "System.Collections.Generic.Dictionary`2" + Args(); }
  static std::string PairName() { return "System.Collections.Generic.KeyValuePair`2" + Args(); }
  static std::string ComparerName() {
    return "System.Collections.Generic.GenericEqualityComparer`1[[" + AssemblyQualifiedName<K>() + "]]";
  }
  static std::string Library() { return {}; }
  static TypeInfo Member() { return TypeInfo::System(FullName()); }

  static const std::shared_ptr<const ClassInfo>& Info(bool withPairs) {
    static const std::shared_ptr<const ClassInfo> full = std::make_shared<const ClassInfo>(
        ClassInfo{FullName(),
                  "",
                  {"Version", "Comparer", "HashSize", "KeyValuePairs"},
                  {TypeInfo::Prim(PrimitiveType::Int32), TypeInfo::System(ComparerName()),
                   TypeInfo::Prim(PrimitiveType::Int32), TypeInfo::System(PairName() + "[]")},
                  true});
    // A dictionary that never held an entry has no buckets and writes no pairs.
    static const std::shared_ptr<const ClassInfo> bare = std::make_shared<const ClassInfo>(
        ClassInfo{FullName(),
                  "",
                  {"Version", "Comparer", "HashSize"},
                  {TypeInfo::Prim(PrimitiveType::Int32), TypeInfo::System(ComparerName()),
                   TypeInfo::Prim(PrimitiveType::Int32)},
                  true});
    return withPairs ? full : bare;
  }
  static const std::shared_ptr<const ClassInfo>& ComparerInfo() {
    static const std::shared_ptr<const ClassInfo> info =
        std::make_shared<const ClassInfo>(ClassInfo{ComparerName(), "", {}, {}, true});
    return info;
  }
  static const std::shared_ptr<const ClassInfo>& PairInfo() {
    static const std::shared_ptr<const ClassInfo> info = std::make_shared<const ClassInfo>(
        ClassInfo{PairName(), "", {"key", "value"}, {Codec<K>::Member(), Codec<V>::Member()}, true});
    return info;
  }

  static Value Encode(const Map& m) {
    int32_t n = static_cast<int32_t>(m.size());
    Value comparer = Value::Of(Object::Class(ComparerInfo(), {}));
    if (m.size() == 0) {
      return Value::Of(Object::Class(
          Info(false), {Value::Of(Primitive::Int32(0)), comparer, Value::Of(Primitive::Int32(0))}));
    }
    std::vector<Value> pairs;
    pairs.reserve(m.size());
    for (const auto& kv : m) {
      auto pair = Object::Class(PairInfo(), {Codec<K>::Encode(kv.first), Codec<V>::Encode(kv.second)});
      pair->inlined = true;  // KeyValuePair is a value type
      pairs.push_back(Value::Of(std::move(pair)));
    }
    Value array = Value::Of(Object::TypedArray(TypeInfo::System(PairName()), std::move(pairs)));
    return Value::Of(
        Object::Class(Info(true), {Value::Of(Primitive::Int32(n)), comparer,
                                   Value::Of(Primitive::Int32(detail::HashSizeFor(m.size()))), array}));
  }

  static void Decode(const Value& v, DecodeContext& ctx, Map& out) {
    const Object& o = detail::ClassOf(v, FullName());
    if (!detail::StartsWith(o.cls->name, "System.Collections.Generic.Dictionary`2"))
      detail::ThrowCast("expected " + FullName() + ", found " + o.cls->name);
    out = Map();
    const Value& hashSize = detail::MemberOf(o, "HashSize", 2);
    if (!hashSize.IsPrimitive() || hashSize.prim.type != PrimitiveType::Int32 || hashSize.prim.AsInt32() < 0)
      detail::ThrowBad("dictionary HashSize is not a non-negative Int32");
    if (hashSize.prim.AsInt32() == 0) return;
    const Value& pairs = detail::MemberOf(o, "KeyValuePairs", 3);
    const Object& a = detail::ArrayOf(pairs, PairName() + "[]");
    if (a.IsPrimitiveArray()) detail::ThrowCast("dictionary pairs are primitives");
    for (const Value& p : a.values) {
      if (p.IsNull()) detail::ThrowBad("null entry among the dictionary pairs");
      const Object& pair = detail::ClassOf(p, PairName());
      K key{};
      Codec<K>::Decode(detail::MemberOf(pair, "key", 0), ctx, key);
      V value{};
      Codec<V>::Decode(detail::MemberOf(pair, "value", 1), ctx, value);
      bool added;
      if constexpr (requires { out.try_emplace(key, std::move(value)); }) {
        added = out.try_emplace(key, std::move(value)).second;
      } else {
        added = out.Add(key, std::move(value));
      }
      if (!added) detail::ThrowBad("the same key twice in a dictionary");
    }
  }
};

// ---- nullable references ---------------------------------------------------------------------

template <class T>
struct Codec<std::optional<T>> {
  static_assert(!IsPrimitiveCodec<T>::value, "a stored null is a reference; use it with objects only");
  static std::string FullName() { return Codec<T>::FullName(); }
  static std::string Library() { return Codec<T>::Library(); }
  static TypeInfo Member() { return Codec<T>::Member(); }
  static Value Encode(const std::optional<T>& v) { return v ? Codec<T>::Encode(*v) : Value::Null(); }
  static void Decode(const Value& v, DecodeContext& ctx, std::optional<T>& out) {
    if (v.IsNull()) {
      out.reset();
      return;
    }
    out.emplace();
    Codec<T>::Decode(v, ctx, *out);
  }
};

template <class T>
struct Codec<std::shared_ptr<T>> {
  using U = std::remove_const_t<T>;
  static_assert(!IsPrimitiveCodec<U>::value, "a stored null is a reference; use it with objects only");
  static std::string FullName() { return Codec<U>::FullName(); }
  static std::string Library() { return Codec<U>::Library(); }
  static TypeInfo Member() { return Codec<U>::Member(); }
  static Value Encode(const std::shared_ptr<T>& v) { return v ? Codec<U>::Encode(*v) : Value::Null(); }
  static void Decode(const Value& v, DecodeContext& ctx, std::shared_ptr<T>& out) {
    if (v.IsNull()) {
      out.reset();
      return;
    }
    auto made = std::make_shared<U>();
    Codec<U>::Decode(v, ctx, *made);
    out = std::move(made);
  }
};

// ---- records ---------------------------------------------------------------------------------

// A field of a record; its wire form is Codec<M>, except that a vector field is an array (T[]).
template <class M>
struct FieldCodec : Codec<M> {};
template <class T>
struct FieldCodec<std::vector<T>> : ArrayCodec<T> {};

template <class T, class M>
struct Field {
  const char* name;
  M T::*member;
};

template <class T, class... M>
struct RecordDesc {
  const char* typeName;
  const char* library;
  std::tuple<Field<T, M>...> fields;
};

template <class T, class... M>
constexpr RecordDesc<T, M...> MakeRecord(const char* typeName, Field<T, M>... fields) {
  return {typeName, kGameLibrary, std::tuple<Field<T, M>...>(fields...)};
}
template <class T, class M>
constexpr Field<T, M> MakeField(const char* name, M T::*member) {
  return {name, member};
}

template <class T>
struct Codec<T, std::enable_if_t<detail::IsRecord<T>::value>> {
  static auto Desc() { return kvSerialRecord(static_cast<const T*>(nullptr)); }
  static std::string FullName() { return Desc().typeName; }
  static std::string Library() { return Desc().library; }
  static TypeInfo Member() { return TypeInfo::Class(FullName(), Library()); }

  static const std::shared_ptr<const ClassInfo>& Info() {
    static const std::shared_ptr<const ClassInfo> info = [] {
      auto d = Desc();
      ClassInfo c;
      c.name = d.typeName;
      c.library = d.library;
      std::apply(
          [&](const auto&... f) {
            (c.memberNames.push_back(f.name), ...);
            (c.memberTypes.push_back(
                 FieldCodec<std::remove_cvref_t<decltype(std::declval<T&>().*(f.member))>>::Member()),
             ...);
          },
          d.fields);
      return std::make_shared<const ClassInfo>(std::move(c));
    }();
    return info;
  }

  static Value Encode(const T& v) {
    std::vector<Value> members;
    auto d = Desc();
    members.reserve(std::tuple_size_v<decltype(d.fields)>);
    std::apply(
        [&](const auto&... f) {
          (members.push_back(FieldCodec<std::remove_cvref_t<decltype(v.*(f.member))>>::Encode(v.*(f.member))),
           ...);
        },
        d.fields);
    return Value::Of(Object::Class(Info(), std::move(members)));
  }

  static void Decode(const Value& v, DecodeContext& ctx, T& out) {
    auto d = Desc();
    const Object& o = detail::ClassOf(v, d.typeName);
    ctx.Charge(1);
    if (o.cls->name != d.typeName)
      detail::ThrowCast(std::string("expected ") + d.typeName + ", found " + o.cls->name);
    int i = 0;
    std::apply(
        [&](const auto&... f) {
          ((FieldCodec<std::remove_cvref_t<decltype(out.*(f.member))>>::Decode(
               detail::MemberOf(o, f.name, i++), ctx, out.*(f.member))),
           ...);
        },
        d.fields);
  }
};

// ---- the top of a stream ---------------------------------------------------------------------

// The graph for a value; value types are boxed.
template <class T>
Value Encode(const T& v) {
  if constexpr (IsPrimitiveCodec<T>::value) {
    return Value::Of(Object::Class(detail::BoxInfo(Codec<T>::kType), {Codec<T>::Encode(v)}));
  } else {
    return Codec<T>::Encode(v);
  }
}

// A value from a graph; value types must be boxed of exactly their type. Throws SerialError.
template <class T>
T Decode(const Value& root, DecodeContext& ctx) {
  T out{};
  if constexpr (IsPrimitiveCodec<T>::value) {
    std::string name = Codec<T>::FullName();
    if (root.IsNull()) detail::ThrowCast("expected " + name + ", found null");
    const Object& box = detail::ClassOf(root, name);
    if (box.cls->name != name) detail::ThrowCast("expected " + name + ", found " + box.cls->name);
    Codec<T>::Decode(detail::MemberOf(box, "m_value", 0), ctx, out);
  } else {
    Codec<T>::Decode(root, ctx, out);
  }
  return out;
}

// The stream of a value. Throws SerialError (ErrorKind::Overflow) only for a text or a list
// beyond 2^31 - 1.
template <class T>
std::vector<uint8_t> ToBytes(const T& value) {
  return WriteStream(Encode(value));
}

template <class T>
Result<T> FromBytes(std::span<const uint8_t> bytes) {
  try {
    Document doc = ReadStream(bytes);
    DecodeContext ctx(16 * bytes.size() + 4096);
    return Decode<T>(doc.root, ctx);
  } catch (const SerialError& e) {
    return e.error();
  }
}

}  // namespace engine::serial

// ---- declaration macros ----------------------------------------------------------------------

#define KV_SERIAL_EXPAND_(x) x
#define KV_SERIAL_NTH_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, \
                       _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36,  \
                       _37, _38, _39, _40, N, ...)                                                           \
  N
#define KV_SERIAL_COUNT_(...)                                                                               \
  KV_SERIAL_EXPAND_(KV_SERIAL_NTH_(__VA_ARGS__, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, \
                                   25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, \
                                   6, 5, 4, 3, 2, 1))
#define KV_SERIAL_CAT_(a, b) KV_SERIAL_CAT2_(a, b)
#define KV_SERIAL_CAT2_(a, b) a##b
#define KV_SERIAL_F_(T, f) ::engine::serial::MakeField(#f, &T::f)
#define KV_SERIAL_F1_(T, f) KV_SERIAL_F_(T, f)
#define KV_SERIAL_F2_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F1_(T, __VA_ARGS__))
#define KV_SERIAL_F3_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F2_(T, __VA_ARGS__))
#define KV_SERIAL_F4_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F3_(T, __VA_ARGS__))
#define KV_SERIAL_F5_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F4_(T, __VA_ARGS__))
#define KV_SERIAL_F6_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F5_(T, __VA_ARGS__))
#define KV_SERIAL_F7_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F6_(T, __VA_ARGS__))
#define KV_SERIAL_F8_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F7_(T, __VA_ARGS__))
#define KV_SERIAL_F9_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F8_(T, __VA_ARGS__))
#define KV_SERIAL_F10_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F9_(T, __VA_ARGS__))
#define KV_SERIAL_F11_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F10_(T, __VA_ARGS__))
#define KV_SERIAL_F12_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F11_(T, __VA_ARGS__))
#define KV_SERIAL_F13_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F12_(T, __VA_ARGS__))
#define KV_SERIAL_F14_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F13_(T, __VA_ARGS__))
#define KV_SERIAL_F15_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F14_(T, __VA_ARGS__))
#define KV_SERIAL_F16_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F15_(T, __VA_ARGS__))
#define KV_SERIAL_F17_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F16_(T, __VA_ARGS__))
#define KV_SERIAL_F18_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F17_(T, __VA_ARGS__))
#define KV_SERIAL_F19_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F18_(T, __VA_ARGS__))
#define KV_SERIAL_F20_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F19_(T, __VA_ARGS__))
#define KV_SERIAL_F21_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F20_(T, __VA_ARGS__))
#define KV_SERIAL_F22_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F21_(T, __VA_ARGS__))
#define KV_SERIAL_F23_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F22_(T, __VA_ARGS__))
#define KV_SERIAL_F24_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F23_(T, __VA_ARGS__))
#define KV_SERIAL_F25_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F24_(T, __VA_ARGS__))
#define KV_SERIAL_F26_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F25_(T, __VA_ARGS__))
#define KV_SERIAL_F27_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F26_(T, __VA_ARGS__))
#define KV_SERIAL_F28_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F27_(T, __VA_ARGS__))
#define KV_SERIAL_F29_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F28_(T, __VA_ARGS__))
#define KV_SERIAL_F30_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F29_(T, __VA_ARGS__))
#define KV_SERIAL_F31_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F30_(T, __VA_ARGS__))
#define KV_SERIAL_F32_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F31_(T, __VA_ARGS__))
#define KV_SERIAL_F33_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F32_(T, __VA_ARGS__))
#define KV_SERIAL_F34_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F33_(T, __VA_ARGS__))
#define KV_SERIAL_F35_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F34_(T, __VA_ARGS__))
#define KV_SERIAL_F36_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F35_(T, __VA_ARGS__))
#define KV_SERIAL_F37_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F36_(T, __VA_ARGS__))
#define KV_SERIAL_F38_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F37_(T, __VA_ARGS__))
#define KV_SERIAL_F39_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F38_(T, __VA_ARGS__))
#define KV_SERIAL_F40_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F39_(T, __VA_ARGS__))
#define KV_SERIAL_FIELDS_(T, ...) \
  KV_SERIAL_EXPAND_(              \
      KV_SERIAL_CAT_(KV_SERIAL_F, KV_SERIAL_CAT_(KV_SERIAL_COUNT_(__VA_ARGS__), _))(T, __VA_ARGS__))

// Inside the class body: its wire name and its serialised fields, in declared order (up to 40).
#define KV_SERIAL_RECORD(Type, WireName, ...)                                                  \
  friend auto kvSerialRecord(const Type*) {                                                    \
    return ::engine::serial::MakeRecord<Type>(WireName, KV_SERIAL_FIELDS_(Type, __VA_ARGS__)); \
  }

// After the class, in the class's namespace; the fields must be public.
#define KV_SERIAL_RECORD_OUTSIDE(Type, WireName, ...)                                          \
  inline auto kvSerialRecord(const Type*) {                                                    \
    return ::engine::serial::MakeRecord<Type>(WireName, KV_SERIAL_FIELDS_(Type, __VA_ARGS__)); \
  }
