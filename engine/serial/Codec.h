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
//
// Saving writes the stream straight from the value (Writer.h) and loading reads the typed value
// straight from the parsed stream (Parsed.h); no object graph is made on the way. Encode and
// Decode give and take the object graph (Value.h) for the code that works on graphs.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/serial/Error.h"
#include "engine/serial/Nrbf.h"
#include "engine/serial/OrderedMap.h"
#include "engine/serial/Parsed.h"
#include "engine/serial/Value.h"
#include "engine/serial/Writer.h"

namespace engine::serial {

// Limits how far objects that the stream shares may expand while they are converted.
class DecodeContext {
 public:
  // The budget counts units, not bytes: a primitive slot or a record costs 1, a text 1 plus a
  // sixteenth of its length, a primitive array 1 per element read. FromBytes derives the starting
  // budget from the stream's length, and one context serves a whole load.
  explicit DecodeContext(size_t budget) : budget_(budget) {}
  // Compares before subtracting, since an unsigned budget would wrap round to a huge one. With 10
  // units left, Charge(11) throws and Charge(10) leaves 0.
  void Charge(size_t units) {
    if (units > budget_) throw SerialError(ErrorKind::Serialization, "the stream expands beyond its size");
    budget_ -= units;
  }

 private:
  // Units still to be spent; it only goes down.
  size_t budget_;
};

namespace detail {

// The decoders call ThrowCast when a slot holds another type than the one asked for, and ThrowBad
// when the type is right but its contents contradict each other, such as a list size beyond its
// array. Both are noreturn, so callers go on after the check as if it had passed.
[[noreturn]] void ThrowCast(const std::string& message);
[[noreturn]] void ThrowBad(const std::string& message);
// What a slot holds, for messages: "null", "System.Int64", "a string", "an array".
std::string Describe(const Value& v);
std::string Describe(const FlatView& v);
// Used to compare generic class names up to their arity only; the type arguments are left to the
// checks on the elements themselves.
bool StartsWith(std::string_view s, const char* prefix);
// Bucket count of a dictionary that received `count` additions from empty.
int32_t HashSizeFor(size_t count);
// Class description of the box round a top-level primitive. PutBox writes it as the head and then
// one raw value, so the description has to have that single member.
std::shared_ptr<const ClassInfo> BoxInfo(PrimitiveType type);

// Detects a record by whether an unqualified kvSerialRecord(const T*) can be called.
// Argument-dependent lookup finds the friend defined inside the class or the function in its
// namespace. The answer for a type is fixed once it is first asked, so the declaration macro must
// come before any use of the type's codec.
template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(kvSerialRecord(static_cast<const T*>(nullptr)))>> : std::true_type {};

// ---- reading a slot, whether of a graph (Value) or of a parsed stream (FlatView) ----
// An object of either: `const Object&` for a graph, FlatObject for a parsed stream.

struct FlatObject {
  // Borrowed pointers into one parsed stream: the Parsed must outlive every FlatObject and
  // FlatView made from it.
  const Parsed* p;
  const Parsed::Node* n;
};

inline bool IsNull(const Value& v) {
  return v.IsNull();
}
inline bool IsNull(const FlatView& v) {
  return v.IsNull();
}
// The type must match exactly; an Int32 slot does not pass for Int64, so no number is widened or
// narrowed while loading.
inline bool IsPrimitiveOf(const Value& v, PrimitiveType t) {
  return v.IsPrimitive() && v.prim.type == t;
}
inline bool IsPrimitiveOf(const FlatView& v, PrimitiveType t) {
  return v.IsPrimitive() && v.s->type == t;
}
inline Primitive PrimOf(const Value& v) {
  return v.prim;
}
// Meaningful only once IsPrimitiveOf has accepted the slot; the decoders check first and read
// afterwards.
inline Primitive PrimOf(const FlatView& v) {
  return v.Prim();
}
// The text of a string slot, or none.
inline const std::string* TextOf(const Value& v) {
  // Gives a pointer where the FlatView overload gives an optional. Both test false for a slot
  // without text and are dereferenced alike, which lets one string Decode serve graphs and parsed
  // streams.
  return v.IsObject() && v.ref->kind == Object::Kind::String ? &v.ref->text : nullptr;
}
inline std::optional<std::string_view> TextOf(const FlatView& v) {
  if (!v.IsObject() || v.Node().kind != Object::Kind::String) return std::nullopt;
  return v.p->Text(v.Node());
}

// The class object in `v`, or an invalid cast naming `expected`.
const Object& ClassOf(const Value& v, const std::string& expected);
// Comes back by value, while the graph overload returns a reference. Callers bind either to `const
// auto&`, which also keeps the returned FlatObject alive for the rest of the scope.
FlatObject ClassOf(const FlatView& v, const std::string& expected);
const Object& ArrayOf(const Value& v, const std::string& expected);
FlatObject ArrayOf(const FlatView& v, const std::string& expected);

inline const std::string& ClassName(const Object& o) {
  return o.cls->name;
}
// The class description is held once in the stream's metas table and shared by index, so many
// objects can lead to the same Meta.
inline std::string_view ClassName(const FlatObject& o) {
  return o.p->metas[o.n->meta].name;
}
// Callers pass as `hint` the place the member has in the order this header writes, for instance 1
// for a list's _size. The name decides which member is meant.
const Value& MemberOf(const Object& o, const char* name, int hint);
FlatView MemberOf(const FlatObject& o, const char* name, int hint);

// Member `index` of a dictionary pair: "key" (0) or "value" (1). A table's thousands of pairs
// share one class description; once it is seen to name them first, they are read by position.
inline constexpr char kPairFits = 0;
// A graph object has no shared Meta to mark, so the index serves merely as the hint and the name
// is looked up for each pair.
inline const Value& PairMember(const Object& o, const char* name, int index) {
  return MemberOf(o, name, index);
}
inline FlatView PairMember(const FlatObject& o, const char* name, int index) {
  const Parsed::Meta& meta = o.p->metas[o.n->meta];
  // The mark is the address of kPairFits, not its value. Being an inline variable it has one
  // address in the whole program, distinct from the tags that the record codecs put in the same
  // field.
  if (meta.fits != &kPairFits) {
    // Both names must stand first and in this order. Any other layout is left unmarked and goes
    // through the lookup by name, pair after pair.
    if (meta.memberNames.size() < 2 || meta.memberNames[0] != "key" || meta.memberNames[1] != "value")
      return MemberOf(o, name, index);
    meta.fits = &kPairFits;
  }
  // An object's members lie side by side in the slots table from `first` on: with first = 40 the
  // key is slot 40 and the value slot 41.
  return {o.p, &o.p->slots[o.n->first + static_cast<uint32_t>(index)]};
}

inline bool IsPrimitiveArray(const Object& a) {
  return a.IsPrimitiveArray();
}
inline bool IsPrimitiveArray(const FlatObject& a) {
  return a.n->IsPrimitiveArray();
}
inline PrimitiveType ElementPrimitive(const Object& a) {
  return a.element.primitive;
}
inline PrimitiveType ElementPrimitive(const FlatObject& a) {
  return a.n->primitive;
}
inline size_t ElementCount(const Object& a) {
  return a.ElementCount();
}
inline size_t ElementCount(const FlatObject& a) {
  return a.n->ElementCount();
}
inline const Primitive& PrimAt(const Object& a, size_t i) {
  return a.prims[i];
}
// The stream keeps the element type once for the whole array, so each element is put together from
// that type and its own bits.
inline Primitive PrimAt(const FlatObject& a, size_t i) {
  return {a.n->primitive, a.p->PrimBits(*a.n, i)};
}
inline const Value& ElementAt(const Object& a, size_t i) {
  return a.values[i];
}
// No range check here; callers keep i below ElementCount. For an array of objects `first` is an
// index into slots, whereas for a primitive array it is an offset into bytes.
inline FlatView ElementAt(const FlatObject& a, size_t i) {
  return {a.p, &a.p->slots[a.n->first + i]};
}

// Marks the element types that can be empty, for which the array writer gathers nulls into runs
// and PutRoot writes a null root.
template <class T>
struct IsNullable : std::false_type {};
template <class T>
struct IsNullable<std::optional<T>> : std::true_type {};
template <class T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};

}  // namespace detail

template <class T, class Enable = void>
struct Codec {
  // The condition depends on T, so it fails only when this primary template is really
  // instantiated, that is, for a type that none of the specialisations below takes.
  static_assert(sizeof(T) == 0, "no serial codec for this type; declare it with KV_SERIAL_RECORD");
};

// "Name, Library" as in a generic argument.
template <class T>
std::string AssemblyQualifiedName() {
  // An empty Library() stands for the system library, whose name has to be spelt out inside a
  // generic argument. So int32_t gives "System.Int32, " followed by kSystemLibrary.
  std::string lib = Codec<T>::Library();
  return Codec<T>::FullName() + ", " + (lib.empty() ? std::string(kSystemLibrary) : lib);
}

// Looking for kPrimitive instantiates Codec<T>, so asking this about a type without a codec stops
// at the static_assert above instead of answering false.
template <class T, class = void>
struct IsPrimitiveCodec : std::false_type {};
template <class T>
struct IsPrimitiveCodec<T, std::void_t<decltype(Codec<T>::kPrimitive)>>
    : std::bool_constant<Codec<T>::kPrimitive> {};

namespace detail {
// A codec's FullName, made once.
template <class C>
const std::string& NameOf() {
  // The names of nested generics are built by joining strings recursively. The decoders need the
  // expected name on every call, even when nothing is wrong, so it is built once per codec and
  // then handed out by reference.
  static const std::string name = C::FullName();
  return name;
}
template <class C>
const TypeInfo& MemberOfCodec() {
  // Kept for the same reason as the name: PutObject needs the element type for every array it
  // writes.
  static const TypeInfo member = C::Member();
  return member;
}

// A value in a member or element slot, as codec C writes it: a primitive in place, the rest through
// the codec's Put, or, for a codec that only builds a graph, its graph.
template <class C, class T>
void PutMember(Writer& w, const T& v) {
  // The branches are tried in this order because a primitive codec has no Put, only PutRaw.
  // FieldCodec inherits from the codec it stands for, so record fields are sorted here in the same
  // way as elements.
  if constexpr (requires { C::kPrimitive; }) {
    C::PutRaw(w, v);
  } else if constexpr (requires { C::Put(w, v); }) {
    C::Put(w, v);
  } else {
    w.GraphSlotKept(C::Encode(v));
  }
}

// A value of a slot, as codec C reads it; a codec that only reads graphs gets the graph of the slot.
template <class C, class V, class T>
void GetMember(const V& v, DecodeContext& ctx, T& out) {
  // The decoders in this header are templates over the slot type and take both kinds. A codec
  // whose Decode accepts only a Value does not compile with a FlatView, so it falls to the other
  // branch.
  if constexpr (requires { C::Decode(v, ctx, out); }) {
    C::Decode(v, ctx, out);
  } else {
    // Builds a graph of this one slot alone; the rest of the stream is still read straight from
    // its parsed form.
    C::Decode(GraphOf(*v.p, *v.s), ctx, out);
  }
}
}  // namespace detail

// ---- primitives ------------------------------------------------------------------------------

template <class T, PrimitiveType P>
struct PrimitiveCodec {
  // The marker that IsPrimitiveCodec and PutMember look for. Another codec with a member of this
  // name would be taken for a primitive and would need kType, ToPrim, FromPrim and PutRaw as well.
  static constexpr bool kPrimitive = true;
  static constexpr PrimitiveType kType = P;
  // Bytes of one value in the stream: 1 for Boolean, 4 for Int32 and Single, 8 for Int64 and
  // Double. PutRaw passes it on, so a new primitive type of another width needs its own case here.
  static constexpr int kSize = P == PrimitiveType::Boolean                                 ? 1
                               : (P == PrimitiveType::Int32 || P == PrimitiveType::Single) ? 4
                                                                                           : 8;
  static std::string FullName() { return ToString(P); }
  static std::string Library() { return {}; }
  static TypeInfo Member() { return TypeInfo::Prim(P); }
  // For each of the five types exactly one branch survives compilation. A PrimitiveType without a
  // branch would leave the function with no return, so this and FromPrim must grow together.
  static Primitive ToPrim(T v) {
    if constexpr (P == PrimitiveType::Boolean) return Primitive::Bool(v);
    if constexpr (P == PrimitiveType::Int32) return Primitive::Int32(v);
    if constexpr (P == PrimitiveType::Int64) return Primitive::Int64(v);
    if constexpr (P == PrimitiveType::Single) return Primitive::Float(v);
    if constexpr (P == PrimitiveType::Double) return Primitive::Double(v);
  }
  // Does not look at p's type; Decode and CheckElements have compared it with P beforehand.
  static T FromPrim(const Primitive& p) {
    if constexpr (P == PrimitiveType::Boolean) return p.AsBool();
    if constexpr (P == PrimitiveType::Int32) return p.AsInt32();
    if constexpr (P == PrimitiveType::Int64) return p.AsInt64();
    if constexpr (P == PrimitiveType::Single) return p.AsFloat();
    if constexpr (P == PrimitiveType::Double) return p.AsDouble();
  }
  static Value Encode(const T& v) { return Value::Of(ToPrim(v)); }
  // Writes the bits alone, with no type mark. The reader knows the type from the class description
  // or the array head written earlier, so the value must come exactly where that head promises it.
  static void PutRaw(Writer& w, T v) { w.Bits(ToPrim(v).bits, kSize); }
  template <class V>
  static void Decode(const V& v, DecodeContext& ctx, T& out) {
    // Charged for each slot read, so an object that many slots refer to is paid for again each
    // time it is converted.
    ctx.Charge(1);
    if (!detail::IsPrimitiveOf(v, P))
      detail::ThrowCast(std::string("expected ") + ToString(P) + ", found " + detail::Describe(v));
    out = FromPrim(detail::PrimOf(v));
  }
};

// The match is on the exact C++ type. An int16_t or a uint32_t finds no codec and ends at the
// primary template's static_assert.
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

// ---- string ----------------------------------------------------------------------------------

template <>
struct Codec<std::string> {
  // Strings have a codec of their own rather than a primitive one: they are objects in the stream,
  // so a std::optional<std::string> is allowed where a std::optional<int32_t> is not.
  static std::string FullName() { return "System.String"; }
  static std::string Library() { return {}; }
  static TypeInfo Member() { return TypeInfo::Str(); }
  static Value Encode(const std::string& s) { return Value::Of(Object::String(s)); }
  static void Put(Writer& w, const std::string& s) { w.StringSlot(s); }
  static void PutRoot(Writer& w, const std::string& s) { w.RootString(s); }
  template <class V>
  static void Decode(const V& v, DecodeContext& ctx, std::string& out) {
    // A pointer for a graph, an optional view for a parsed stream. A slot that holds anything but
    // a string gives none, so a null is refused here as well.
    auto text = detail::TextOf(v);
    if (!text) detail::ThrowCast("expected System.String, found " + detail::Describe(v));
    // Paid by length because one stored string may be copied into many values: 160 bytes cost 11
    // units, 15 bytes cost 1. The charge comes before the copy, so an exhausted budget stops the
    // load before the text is allocated.
    ctx.Charge(1 + text->size() / 16);
    // Copies the text, so the result does not depend on the parsed stream.
    out = *text;
  }
};

// ---- arrays (T[]) ----------------------------------------------------------------------------

template <class T>
struct ArrayCodec {
  // The element goes by its codec's own name, so an array of int32_t is "System.Int32[]" and an
  // array whose elements are vectors is an array of List`1.
  static std::string FullName() { return Codec<T>::FullName() + "[]"; }
  static std::string Library() { return Codec<T>::Library(); }
  // The member type must agree with the kind of array that Encode and PutObject produce. The three
  // cases are therefore split in the same way in all of them: primitives, strings, then everything
  // else.
  static TypeInfo Member() {
    if constexpr (IsPrimitiveCodec<T>::value) {
      return TypeInfo::PrimArray(Codec<T>::kType);
    } else if constexpr (std::is_same_v<T, std::string>) {
      return TypeInfo::StrArray();
    } else {
      std::string lib = Library();
      // An element without a library of its own is a system type, and so is its array. For a
      // record the array carries the record's library: "Qz.HeroLocalInfo[]".
      return lib.empty() ? TypeInfo::System(FullName()) : TypeInfo::Class(FullName(), lib);
    }
  }
  // Builds the graph form of what PutObject writes directly; a change to the layout of one has to
  // be made in the other. Here nulls are plain null Values, with no runs to count.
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

  // Any sized sequence of T (a vector, a std::array).
  template <class C>
  static void Put(Writer& w, const C& items) {
    // The writer receives the address of the sequence and a function to write it with, not a copy.
    // The sequence must stay alive and unmoved until the writer is done with it, so never pass a
    // temporary.
    w.DeferredSlot(&items, &PutErased<C>);
  }
  template <class C>
  static void PutObject(Writer& w, const C& items, int32_t id) {
    // Each head announces items.size() elements, and exactly that many must follow, with a run of
    // nulls counting for its full length.
    if constexpr (IsPrimitiveCodec<T>::value) {
      w.PrimitiveArrayHead(id, Codec<T>::kType, items.size());
      for (const auto& v : items) Codec<T>::PutRaw(w, v);
    } else if constexpr (std::is_same_v<T, std::string>) {
      w.StringArrayHead(id, items.size());
      for (const auto& v : items) w.StringSlot(v);
    } else {
      w.TypedArrayHead(id, detail::MemberOfCodec<Codec<T>>(), items.size());
      // Nulls met since the last written element. For [null, null, a, null] the output is a run of
      // 2, then a, then a run of 1.
      size_t nulls = 0;
      for (const auto& v : items) {
        if constexpr (detail::IsNullable<T>::value) {
          if (!v) {
            ++nulls;
            continue;
          }
          // The pending run must go out before the element, or the element would land in the place
          // of the first null.
          if (nulls) w.NullRun(nulls);
          nulls = 0;
        }
        detail::PutMember<Codec<T>>(w, v);
      }
      // Nulls at the end have no later element to push them out; without this the array would be
      // short of its announced size.
      if (nulls) w.NullRun(nulls);
    }
  }
  // Gives the erased pointer its type back. C is fixed when Put takes the function's address, so
  // pointer and function always belong together. As a plain function pointer it needs no
  // allocation.
  template <class C>
  static void PutErased(Writer& w, const void* items, int32_t id) {
    PutObject(w, *static_cast<const C*>(items), id);
  }

  // An array of T's element type, or an invalid cast.
  template <class A>
  static void CheckElements(const A& a) {
    // A primitive array has one type for all its elements, so a single comparison settles it, even
    // when the array is empty. For other types this only rules out primitive arrays; each element
    // is then checked by its own codec as it is read.
    if constexpr (IsPrimitiveCodec<T>::value) {
      if (!detail::IsPrimitiveArray(a) || detail::ElementPrimitive(a) != Codec<T>::kType)
        detail::ThrowCast("expected an array of " + Codec<T>::FullName() + ", found an array of " +
                          (detail::IsPrimitiveArray(a) ? ToString(detail::ElementPrimitive(a)) : "objects"));
    } else {
      if (detail::IsPrimitiveArray(a))
        detail::ThrowCast("expected an array of " + Codec<T>::FullName() + ", found an array of " +
                          ToString(detail::ElementPrimitive(a)));
    }
  }

  // An array of exactly n elements into out[0..n); another length is an invalid cast.
  template <class V>
  static void DecodeFixed(const V& v, DecodeContext& ctx, T* out, size_t n) {
    auto a = detail::ArrayOf(v, detail::NameOf<ArrayCodec>());
    CheckElements(a);
    size_t count = detail::ElementCount(a);
    // Tested before anything is written to `out`, which has room for just n elements.
    if (count != n)
      detail::ThrowCast("expected an array of " + std::to_string(n) + " entries, found " +
                        std::to_string(count));
    if constexpr (IsPrimitiveCodec<T>::value) {
      ctx.Charge(count);
      // Only a parsed stream holds the elements as packed bytes; a graph holds separate
      // Primitives. bool is left out so that a stored byte becomes a bool through AsBool instead
      // of being copied raw into a bool's storage.
      if constexpr (std::is_same_v<decltype(a), detail::FlatObject> && !std::is_same_v<T, bool>) {
        // For a primitive array `first` is a byte offset: three int32_t at first = 200 are the 12
        // bytes from 200 to 211. The test on count keeps memcpy from being called for an empty
        // array, where `out` may be null.
        if (count) std::memcpy(out, a.p->bytes.data() + a.n->first, count * sizeof(T));
      } else {
        for (size_t i = 0; i < count; ++i) out[i] = Codec<T>::FromPrim(detail::PrimAt(a, i));
      }
    } else {
      for (size_t i = 0; i < count; ++i) detail::GetMember<Codec<T>>(detail::ElementAt(a, i), ctx, out[i]);
    }
  }

  // The first `count` elements of an array object.
  template <class A>
  static void DecodeElements(const A& a, size_t count, DecodeContext& ctx, std::vector<T>& out) {
    // Starts from an empty vector, so nothing from an earlier value remains in the elements that
    // are decoded in place below. If decoding fails part way, the old contents are gone.
    out.clear();
    CheckElements(a);
    if constexpr (IsPrimitiveCodec<T>::value) {
      // Charged before the vector grows, so a count beyond the budget throws before memory is
      // taken for it.
      ctx.Charge(count);
      if constexpr (std::is_same_v<A, detail::FlatObject> && !std::is_same_v<T, bool>) {
        // In place in the stream, little-endian as the host.
        out.resize(count);
        // The copy relies on T having the stored width, which holds for the four types that get
        // here: 4 bytes for int32_t and float, 8 for int64_t and double.
        if (count) std::memcpy(out.data(), a.p->bytes.data() + a.n->first, count * sizeof(T));
      } else {
        // Taken for graphs and for bool. std::vector<bool> packs its bits and has no data() to
        // copy into.
        out.reserve(count);
        for (size_t i = 0; i < count; ++i) out.push_back(Codec<T>::FromPrim(detail::PrimAt(a, i)));
      }
    } else {
      // Elements are default constructed first and then filled in place, so T must be default
      // constructible. The count was checked against the stored array by the caller.
      out.resize(count);
      for (size_t i = 0; i < count; ++i) detail::GetMember<Codec<T>>(detail::ElementAt(a, i), ctx, out[i]);
    }
  }
  template <class V>
  static void Decode(const V& v, DecodeContext& ctx, std::vector<T>& out) {
    // Reads the whole array. A list calls DecodeElements itself, because its array may be longer
    // than the list.
    auto a = detail::ArrayOf(v, detail::NameOf<ArrayCodec>());
    DecodeElements(a, detail::ElementCount(a), ctx, out);
  }
};

// ---- List<T> ---------------------------------------------------------------------------------

template <class T>
struct Codec<std::vector<T>> {
  // Recursive through the element: a std::vector<std::vector<int32_t>> names List`1 whose argument
  // is again List`1 of System.Int32, each argument followed by its library.
  static std::string FullName() {
    return "System.Collections.Generic.List`1[[" + AssemblyQualifiedName<T>() + "]]";
  }
  static std::string Library() { return {}; }
  static TypeInfo Member() { return TypeInfo::System(FullName()); }
  // Encode and PutErased must supply the members in this order, since the stream holds their
  // values without names beside them. The static is built once per T and shared by every list of
  // that type.
  static const std::shared_ptr<const ClassInfo>& Info() {
    static const std::shared_ptr<const ClassInfo> info = std::make_shared<const ClassInfo>(ClassInfo{
        FullName(),
        "",
        {"_items", "_size", "_version"},
        {ArrayCodec<T>::Member(), TypeInfo::Prim(PrimitiveType::Int32), TypeInfo::Prim(PrimitiveType::Int32)},
        true});
    return info;
  }
  // _version gets the same number as _size. The array is made exactly as long as the list, with no
  // spare capacity.
  static Value Encode(const std::vector<T>& items) {
    int32_t n = static_cast<int32_t>(items.size());
    return Value::Of(Object::Class(Info(), {ArrayCodec<T>::Encode(items), Value::Of(Primitive::Int32(n)),
                                            Value::Of(Primitive::Int32(n))}));
  }
  static void Put(Writer& w, const std::vector<T>& items) { w.DeferredSlot(&items, &PutErased); }
  static void PutRoot(Writer& w, const std::vector<T>& items) { w.Root(&items, &PutErased); }
  // Head, array, size, version: the order of Info's members. The array is an object of its own and
  // goes through its own deferred slot, while the two numbers are written in place.
  static void PutErased(Writer& w, const void* v, int32_t id) {
    const auto& items = *static_cast<const std::vector<T>*>(v);
    int32_t n = static_cast<int32_t>(items.size());
    w.ClassHead(*Info(), id);
    ArrayCodec<T>::Put(w, items);
    w.Int32(n);
    w.Int32(n);
  }
  template <class V>
  static void Decode(const V& v, DecodeContext& ctx, std::vector<T>& out) {
    const auto& o = detail::ClassOf(v, detail::NameOf<Codec>());
    // Compares only the part before the type arguments. A list of another element type passes here
    // and is caught through its _items, by CheckElements or by the elements' codecs.
    if (!detail::StartsWith(detail::ClassName(o), "System.Collections.Generic.List`1"))
      detail::ThrowCast("expected " + detail::NameOf<Codec>() + ", found " +
                        std::string(detail::ClassName(o)));
    // Read before _items, because the size decides whether a null array is acceptable and how much
    // of the array counts.
    const auto& size = detail::MemberOf(o, "_size", 1);
    if (!detail::IsPrimitiveOf(size, PrimitiveType::Int32)) detail::ThrowBad("list size is not an Int32");
    int32_t n = detail::PrimOf(size).AsInt32();
    const auto& items = detail::MemberOf(o, "_items", 0);
    // A null array is read as an empty list when the size is 0. With any other size it goes on to
    // ArrayOf.
    if (detail::IsNull(items) && n == 0) {
      out.clear();
      return;
    }
    auto a = detail::ArrayOf(items, detail::NameOf<ArrayCodec<T>>());
    // A list's array may have spare room: _size 3 over 4 slots reads three elements and ignores
    // the fourth. The sign is tested first, because a negative n cast to size_t would turn into a
    // huge number.
    if (n < 0 || static_cast<size_t>(n) > detail::ElementCount(a))
      detail::ThrowBad("list size " + std::to_string(n) + " outside its array of " +
                       std::to_string(detail::ElementCount(a)));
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

// A class that is declared a record and also looks like a map goes to the record codec. Without
// the second condition both specialisations would match and the choice would be ambiguous.
template <class M>
struct Codec<M, std::enable_if_t<MapLike<M> && !detail::IsRecord<M>::value>> {
  using Map = M;
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  // The dictionary and its pairs have the same arguments, so both names are built from this. A map
  // from int32_t to std::string gives System.Int32 and System.String, each with its library.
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

  // Two layouts of the same class, differing in the last member. Whoever picks one must write just
  // as many members: PutErased uses the same `any` for the description and for the pairs.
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
  // The comparer has no members, so its head is the whole object.
  static const std::shared_ptr<const ClassInfo>& ComparerInfo() {
    static const std::shared_ptr<const ClassInfo> info =
        std::make_shared<const ClassInfo>(ClassInfo{ComparerName(), "", {}, {}, true});
    return info;
  }
  // The key comes before the value here, and this is the layout that PairMember recognises and
  // then reads by position.
  static const std::shared_ptr<const ClassInfo>& PairInfo() {
    static const std::shared_ptr<const ClassInfo> info = std::make_shared<const ClassInfo>(
        ClassInfo{PairName(), "", {"key", "value"}, {Codec<K>::Member(), Codec<V>::Member()}, true});
    return info;
  }
  // Needed for every pair that is decoded, so the name is not joined anew inside the loop.
  static const std::string& CachedPairName() {
    static const std::string name = PairName();
    return name;
  }
  static const std::string& CachedPairsName() {
    static const std::string name = PairName() + "[]";
    return name;
  }
  static const TypeInfo& PairElement() {
    static const TypeInfo element = TypeInfo::System(PairName());
    return element;
  }

  // The graph counterpart of PutErased, PutComparer and PutPairs together. Version is the number
  // of entries, as if each had been added once.
  static Value Encode(const Map& m) {
    int32_t n = static_cast<int32_t>(m.size());
    Value comparer = Value::Of(Object::Class(ComparerInfo(), {}));
    // An empty map uses the three-member description and a HashSize of 0, which Decode takes as
    // the sign that there are no pairs to look for.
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

  static void Put(Writer& w, const Map& m) { w.DeferredSlot(&m, &PutErased); }
  static void PutRoot(Writer& w, const Map& m) { w.Root(&m, &PutErased); }
  static void PutErased(Writer& w, const void* v, int32_t id) {
    const Map& m = *static_cast<const Map*>(v);
    bool any = m.size() > 0;
    // Must agree with the condition on the pairs below: a description with KeyValuePairs needs its
    // slot written, and one without it must not get one.
    w.ClassHead(*Info(any), id);
    w.Int32(static_cast<int32_t>(m.size()));  // Version
    // The comparer holds nothing from the map, so there is no value to point to; PutComparer
    // ignores its pointer.
    w.DeferredSlot(nullptr, &PutComparer);
    w.Int32(detail::HashSizeFor(m.size()));
    if (any) w.DeferredSlot(&m, &PutPairs);
  }
  static void PutComparer(Writer& w, const void*, int32_t id) { w.ClassHead(*ComparerInfo(), id); }
  // Pairs go out in the map's iteration order, and Decode adds them in stored order. An
  // insertion-ordered map therefore comes back in the same order, while std::map sorts by key.
  static void PutPairs(Writer& w, const void* v, int32_t id) {
    const Map& m = *static_cast<const Map*>(v);
    w.TypedArrayHead(id, PairElement(), m.size());
    const ClassInfo& pair = *PairInfo();
    for (const auto& kv : m) {
      w.InlineBegin(pair);  // KeyValuePair is a value type
      // The key and the value must be written between InlineBegin and InlineEnd, in the order of
      // PairInfo's members.
      detail::PutMember<Codec<K>>(w, kv.first);
      detail::PutMember<Codec<V>>(w, kv.second);
      w.InlineEnd();
    }
  }

  template <class S>
  static void Decode(const S& v, DecodeContext& ctx, Map& out) {
    const auto& o = detail::ClassOf(v, detail::NameOf<Codec>());
    // As with lists, only the name up to the arity is compared; the key and value types are
    // enforced by their codecs pair by pair.
    if (!detail::StartsWith(detail::ClassName(o), "System.Collections.Generic.Dictionary`2"))
      detail::ThrowCast("expected " + detail::NameOf<Codec>() + ", found " +
                        std::string(detail::ClassName(o)));
    // Discards what the map held, so loading replaces and does not merge. It follows the class
    // check, so a slot of the wrong class leaves the map untouched.
    out = Map();
    const auto& hashSize = detail::MemberOf(o, "HashSize", 2);
    if (!detail::IsPrimitiveOf(hashSize, PrimitiveType::Int32) || detail::PrimOf(hashSize).AsInt32() < 0)
      detail::ThrowBad("dictionary HashSize is not a non-negative Int32");
    // This must come before the lookup of KeyValuePairs, because a dictionary written empty has no
    // such member.
    if (detail::PrimOf(hashSize).AsInt32() == 0) return;
    const auto& pairs = detail::MemberOf(o, "KeyValuePairs", 3);
    auto a = detail::ArrayOf(pairs, CachedPairsName());
    if (detail::IsPrimitiveArray(a)) detail::ThrowCast("dictionary pairs are primitives");
    // Done only for maps that offer reserve; std::map does not and simply skips it.
    if constexpr (requires { out.reserve(size_t{}); }) out.reserve(detail::ElementCount(a));
    for (size_t i = 0, n = detail::ElementCount(a); i < n; ++i) {
      const auto& p = detail::ElementAt(a, i);
      if (detail::IsNull(p)) detail::ThrowBad("null entry among the dictionary pairs");
      const auto& pair = detail::ClassOf(p, CachedPairName());
      // A fresh key for each pair, so nothing of the previous key can remain in fields or
      // elements.
      K key{};
      detail::GetMember<Codec<K>>(detail::PairMember(pair, "key", 0), ctx, key);
      bool added;
      if constexpr (requires {
                      out.Place();
                      out.Keep(key);
                    }) {
        // A map that keeps its values in a block of its own has them decoded in place.
        detail::GetMember<Codec<V>>(detail::PairMember(pair, "value", 1), ctx, out.Place());
        // The value is already in the place that Place() gave; Keep joins the key to it and
        // reports whether the key was new.
        added = out.Keep(key);
      } else {
        V value{};
        detail::GetMember<Codec<V>>(detail::PairMember(pair, "value", 1), ctx, value);
        // try_emplace leaves the first value alone when the key exists and says so in `.second`.
        // Add is expected to return a result that converts to bool in the same sense.
        if constexpr (requires { out.try_emplace(key, std::move(value)); })
          added = out.try_emplace(key, std::move(value)).second;
        else
          added = out.Add(key, std::move(value));
      }
      // A repeated key fails the whole load; neither the first nor the last value is quietly
      // preferred.
      if (!added) detail::ThrowBad("the same key twice in a dictionary");
    }
  }
};

// ---- nullable references ---------------------------------------------------------------------

template <class T>
struct Codec<std::optional<T>> {
  // Boxed primitives aside, a primitive lies in place in its slot and has no way to be null, so an
  // optional number is refused at compile time.
  static_assert(!IsPrimitiveCodec<T>::value, "a stored null is a reference; use it with objects only");
  // Name, library and member type are those of T, so T and std::optional<T> have the same wire
  // form. A field can change from one to the other without changing how present values are stored.
  static std::string FullName() { return Codec<T>::FullName(); }
  static std::string Library() { return Codec<T>::Library(); }
  static TypeInfo Member() { return Codec<T>::Member(); }
  static Value Encode(const std::optional<T>& v) { return v ? Codec<T>::Encode(*v) : Value::Null(); }
  // Writes a single null for an empty value. Inside arrays PutObject deals with empties before it
  // comes here, so that neighbouring nulls can share one run.
  static void Put(Writer& w, const std::optional<T>& v) {
    if (v)
      detail::PutMember<Codec<T>>(w, *v);
    else
      w.NullSlot();
  }
  template <class V>
  static void Decode(const V& v, DecodeContext& ctx, std::optional<T>& out) {
    if (detail::IsNull(v)) {
      out.reset();
      return;
    }
    // A newly built T replaces any earlier one before decoding, so no old state shows through.
    out.emplace();
    detail::GetMember<Codec<T>>(v, ctx, *out);
  }
};

template <class T>
struct Codec<std::shared_ptr<T>> {
  using U = std::remove_const_t<T>;
  // U is T without const, since a std::shared_ptr<const Row> is written and read with Row's codec.
  static_assert(!IsPrimitiveCodec<U>::value, "a stored null is a reference; use it with objects only");
  static std::string FullName() { return Codec<U>::FullName(); }
  static std::string Library() { return Codec<U>::Library(); }
  static TypeInfo Member() { return Codec<U>::Member(); }
  static Value Encode(const std::shared_ptr<T>& v) { return v ? Codec<U>::Encode(*v) : Value::Null(); }
  static void Put(Writer& w, const std::shared_ptr<T>& v) {
    if (v)
      detail::PutMember<Codec<U>>(w, *v);
    else
      w.NullSlot();
  }
  template <class V>
  static void Decode(const V& v, DecodeContext& ctx, std::shared_ptr<T>& out) {
    if (detail::IsNull(v)) {
      out.reset();
      return;
    }
    // Each slot gets an object of its own: two slots that refer to one stored object load as two
    // separate copies, each charged to the budget. The object is filled as a non-const U and
    // assigned at the end, so a failed load leaves `out` as it was.
    auto made = std::make_shared<U>();
    detail::GetMember<Codec<U>>(v, ctx, *made);
    out = std::move(made);
  }
};

// ---- records ---------------------------------------------------------------------------------

// A field of a record; its wire form is Codec<M>, except that a vector field is an array (T[]).
template <class M>
struct FieldCodec : Codec<M> {};
// Applies to a field whose type is directly a vector. In std::vector<std::vector<int32_t>> the
// outer one is an array and the inner ones are lists; a std::optional<std::vector<T>> field also
// stays a List`1.
template <class T>
struct FieldCodec<std::vector<T>> : ArrayCodec<T> {};

template <class T, class M>
struct Field {
  // The wire name, borrowed and not copied; MakeField is given a string literal by the macros.
  const char* name;
  M T::*member;
};

// The field types are kept in the tuple, so each field's codec is chosen at compile time. The
// order of the tuple is the order on the wire.
template <class T, class... M>
struct RecordDesc {
  const char* typeName;
  const char* library;
  std::tuple<Field<T, M>...> fields;
};

template <class T, class... M>
constexpr RecordDesc<T, M...> MakeRecord(const char* typeName, Field<T, M>... fields) {
  // Every record made here belongs to kGameLibrary; the macros offer no way to name another
  // library.
  return {typeName, kGameLibrary, std::tuple<Field<T, M>...>(fields...)};
}
template <class T, class M>
constexpr Field<T, M> MakeField(const char* name, M T::*member) {
  return {name, member};
}

template <class T>
struct Codec<T, std::enable_if_t<detail::IsRecord<T>::value>> {
  // The null pointer is never followed; its type alone picks the right kvSerialRecord.
  static auto Desc() { return kvSerialRecord(static_cast<const T*>(nullptr)); }
  static std::string FullName() { return Desc().typeName; }
  static std::string Library() { return Desc().library; }
  static TypeInfo Member() { return TypeInfo::Class(FullName(), Library()); }

  // Two passes over the same fields, names first and then types, keep entry i of both lists on the
  // same field. Types come from FieldCodec, as they do in Encode and PutErased, so the description
  // matches what is written.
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

  // Members are taken in declared order, which the comma fold guarantees, so they line up with
  // Info().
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

  // The description is this record's class and names exactly its fields, in their order.
  static bool FitsInOrder(const Parsed::Meta& meta) {
    auto d = Desc();
    // The count is compared before any name, which keeps the index below within memberNames.
    if (meta.name != d.typeName || meta.memberNames.size() != std::tuple_size_v<decltype(d.fields)>)
      return false;
    size_t i = 0;
    // Stops at the first name that differs. A stream that stores (firePowerLevel, HeroID) for a
    // record declared (HeroID, firePowerLevel) fails at the first field and is read by name
    // instead.
    return std::apply([&](const auto&... f) { return ((meta.memberNames[i++] == f.name) && ...); }, d.fields);
  }

  static void Put(Writer& w, const T& v) { w.DeferredSlot(&v, &PutErased); }
  static void PutRoot(Writer& w, const T& v) { w.Root(&v, &PutErased); }
  // Writes the head and then each field in declared order. Primitives are written in place, the
  // others through their own codec's Put.
  static void PutErased(Writer& w, const void* p, int32_t id) {
    const T& v = *static_cast<const T*>(p);
    w.ClassHead(*Info(), id);
    std::apply(
        [&](const auto&... f) {
          (detail::PutMember<FieldCodec<std::remove_cvref_t<decltype(v.*(f.member))>>>(w, v.*(f.member)),
           ...);
        },
        Desc().fields);
  }

  template <class V>
  static void Decode(const V& v, DecodeContext& ctx, T& out) {
    auto d = Desc();
    const auto& o = detail::ClassOf(v, detail::NameOf<Codec>());
    // One unit for the record itself, besides what its fields charge, so that even a record stored
    // once but referred to many times uses up the budget.
    ctx.Charge(1);
    if constexpr (std::is_same_v<V, FlatView>) {
      // A table holds thousands of rows under one class description: once it is found to name
      // this record's fields in their order, its rows are read by position.
      static const char kFits = 0;
      // The mark lives in the Meta, which is written through a const reference as a cache. kFits
      // is a separate static for each record type, so a mark left by another type does not match.
      const Parsed::Meta& meta = o.p->metas[o.n->meta];
      // The name comparison runs once for a description that fits. One that does not fit stays
      // unmarked and is compared again for each row.
      if (meta.fits != &kFits && FitsInOrder(meta)) meta.fits = &kFits;
      if (meta.fits == &kFits) {
        // Fields take consecutive slots: with first = 120 and three fields, slots 120, 121 and
        // 122. The comma fold runs from left to right, so each slot++ goes with its own field.
        const Parsed::Slot* slot = &o.p->slots[o.n->first];
        std::apply(
            [&](const auto&... f) {
              ((detail::GetMember<FieldCodec<std::remove_cvref_t<decltype(out.*(f.member))>>>(
                   FlatView{o.p, slot++}, ctx, out.*(f.member))),
               ...);
            },
            d.fields);
        return;
      }
    }
    // The class must match in full here, unlike the generic collections. The fast path above needs
    // no such test, since FitsInOrder has already compared the name.
    if (detail::ClassName(o) != d.typeName)
      detail::ThrowCast(std::string("expected ") + d.typeName + ", found " +
                        std::string(detail::ClassName(o)));
    // The declared position serves as the hint for each lookup. Stored members that no field names
    // are not looked at, so a stream with extra members can still be read.
    int i = 0;
    std::apply(
        [&](const auto&... f) {
          ((detail::GetMember<FieldCodec<std::remove_cvref_t<decltype(out.*(f.member))>>>(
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
    // A root slot has to hold an object, so a primitive is wrapped in its box with the value as
    // the single member. Within objects Codec<T>::Encode leaves it bare.
    return Value::Of(Object::Class(detail::BoxInfo(Codec<T>::kType), {Codec<T>::Encode(v)}));
  } else {
    return Codec<T>::Encode(v);
  }
}

namespace detail {
// Has the signature the writer expects of an object function, so a boxed primitive can be the root
// like any other object.
template <class T>
void PutBox(Writer& w, const void* v, int32_t id) {
  static const std::shared_ptr<const ClassInfo> box = BoxInfo(Codec<T>::kType);
  w.ClassHead(*box, id);
  Codec<T>::PutRaw(w, *static_cast<const T*>(v));
}

// The root of a stream for a value: a boxed primitive, null, or the value's object.
template <class C, class T>
void PutRoot(Writer& w, const T& v) {
  // Primitives are tested first because their codecs have neither PutRoot nor Put. The last branch
  // takes codecs that only know how to build a graph.
  if constexpr (IsPrimitiveCodec<T>::value) {
    w.Root(&v, &PutBox<T>);
  } else if constexpr (IsNullable<T>::value) {
    // Unwraps one level and calls itself with the inner value, so an optional or shared pointer at
    // the root leaves no trace in the stream unless it is empty.
    if (!v)
      w.RootNull();
    else
      PutRoot<Codec<std::remove_const_t<std::remove_reference_t<decltype(*v)>>>>(w, *v);
  } else if constexpr (requires { C::PutRoot(w, v); }) {
    C::PutRoot(w, v);
  } else {
    w.RootGraphKept(C::Encode(v));
  }
}

// A value from the root of a stream; value types must be boxed of exactly their type.
template <class T, class V>
T DecodeRoot(const V& root, DecodeContext& ctx) {
  T out{};
  if constexpr (IsPrimitiveCodec<T>::value) {
    const std::string& name = NameOf<Codec<T>>();
    // Null is tested apart so that the message names it; a primitive at the root has no null form.
    if (IsNull(root)) ThrowCast("expected " + name + ", found null");
    const auto& box = ClassOf(root, name);
    // Compares the box's full class name, so a stream holding a System.Int64 is refused for
    // int32_t before its value is read. Decode then checks the type of m_value once more.
    if (ClassName(box) != name) ThrowCast("expected " + name + ", found " + std::string(ClassName(box)));
    Codec<T>::Decode(MemberOf(box, "m_value", 0), ctx, out);
  } else {
    // The other types need no unwrapping: the root slot is decoded as a member slot would be, and
    // a null root is accepted by the nullable codecs.
    GetMember<Codec<T>>(root, ctx, out);
  }
  return out;
}
}  // namespace detail

// A value from a graph; value types must be boxed of exactly their type. Throws SerialError.
template <class T>
T Decode(const Value& root, DecodeContext& ctx) {
  return detail::DecodeRoot<T>(root, ctx);
}

// The stream of a value. Throws SerialError (ErrorKind::Overflow) only for a text or a list
// beyond 2^31 - 1.
template <class T>
std::vector<uint8_t> ToBytes(const T& value) {
  // The writer may hold pointers into `value` until Finish returns, which is sound because the
  // caller's object outlives this call.
  Writer w;
  detail::PutRoot<Codec<T>>(w, value);
  return w.Finish();
}

template <class T>
Result<T> FromBytes(std::span<const uint8_t> bytes) {
  try {
    Parsed p = Parse(bytes);
    // The budget grows with the input: a stream of 1000 bytes gets 20096 units. The constant part
    // leaves room for very short streams.
    DecodeContext ctx(16 * bytes.size() + 4096);
    return detail::DecodeRoot<T>(FlatView{&p, &p.root}, ctx);
  } catch (const SerialError& e) {
    return e.error();
  }
}

}  // namespace engine::serial

// ---- declaration macros ----------------------------------------------------------------------

#define KV_SERIAL_EXPAND_(x) x
// Yields its 41st argument, whatever follows it.
#define KV_SERIAL_NTH_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, \
                       _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36,  \
                       _37, _38, _39, _40, N, ...)                                                           \
  N
// The arguments push the falling numbers to the right, so the 41st place shows how many there are:
// with 3 fields it is the 38th number of 40, 39, ..., which is 3. It works for 1 to 40 arguments.
// The expand step makes preprocessors that pass __VA_ARGS__ on as a single argument split it
// again.
#define KV_SERIAL_COUNT_(...)                                                                               \
  KV_SERIAL_EXPAND_(KV_SERIAL_NTH_(__VA_ARGS__, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, \
                                   25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, \
                                   6, 5, 4, 3, 2, 1))
// The extra level lets a and b expand before they are pasted; ## alone would join the text of the
// unexpanded macro calls.
#define KV_SERIAL_CAT_(a, b) KV_SERIAL_CAT2_(a, b)
#define KV_SERIAL_CAT2_(a, b) a##b
// The field's C++ name is also its wire name, so renaming a serialised field changes the stream
// and stops older streams from matching.
#define KV_SERIAL_F_(T, f) ::engine::serial::MakeField(#f, &T::f)
#define KV_SERIAL_F1_(T, f) KV_SERIAL_F_(T, f)
// Each step handles the first field and passes the rest to the step below, down to F1, which ends
// the chain. Macros cannot call themselves, hence one per count.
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
// The top of the ladder. Allowing more fields means extending the steps, the parameters of
// KV_SERIAL_NTH_ and the numbers in KV_SERIAL_COUNT_ together.
#define KV_SERIAL_F40_(T, f, ...) KV_SERIAL_F_(T, f), KV_SERIAL_EXPAND_(KV_SERIAL_F39_(T, __VA_ARGS__))
// Builds the name of the step from the count: three fields give 3, then 3_, then KV_SERIAL_F3_,
// which is called with the type and the fields.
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
