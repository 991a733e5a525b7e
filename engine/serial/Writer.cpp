/*
 * Appends binary records to one growing byte buffer. For a non-null root, an id is taken, the
 * header written and the root queued; Finish then drains the queue, and each callback may queue
 * further objects. Ids are given out at first mention, so a reference can precede the record it
 * points to. Tables of numbered objects, strings, libraries and class descriptions decide between
 * a full record and a short back reference. A writer serves one stream: one root call first,
 * Finish last, since nothing resets the tables.
 */
#include "engine/serial/Writer.h"

#include <limits>

#include "engine/serial/Nrbf.h"

namespace engine::serial {

namespace {

// A throw can leave half a record in out_, so the writer is of no use for further output
// afterwards.
[[noreturn]] void Fail(const std::string& what) {
  throw SerialError(ErrorKind::Serialization, what);
}

bool HasOffsets(BinaryArrayType t) {
  return t == BinaryArrayType::SingleOffset || t == BinaryArrayType::JaggedOffset ||
         t == BinaryArrayType::RectangularOffset;
}

// What makes two class descriptions the same metadata.
std::string MetaKey(const ClassInfo& c) {
  // The zero bytes keep neighbouring names apart: members "ab", "c" and "a", "bc" give different
  // keys. Member order and types count too, so a class seen with other member types is described
  // anew.
  std::string k = c.name;
  k += '\0';
  k += c.library;
  k += c.hasTypes ? '\1' : '\0';
  for (size_t i = 0; i < c.memberNames.size(); ++i) {
    k += '\0';
    k += c.memberNames[i];
    // Without hasTypes the type list may be shorter than the names or empty.
    if (i < c.memberTypes.size()) {
      const TypeInfo& t = c.memberTypes[i];
      k += '\0';
      k += static_cast<char>(t.binaryType);
      k += static_cast<char>(t.primitive);
      k += t.className;
      k += '\0';
      k += t.library;
    }
  }
  return k;
}

// Has the WriteFn shape so that a root string can wait in the queue; the pointer is to a
// string_view, not to the characters.
void WriteStringObject(Writer& w, const void* text, int32_t id) {
  w.Byte(Writer::kBinaryObjectString);
  w.Int32(id);
  w.Text(*static_cast<const std::string_view*>(text));
}

}  // namespace

// ---- the stream ----

void Writer::Header(int32_t rootId) {
  Byte(kHeader);
  Int32(rootId);
  // After the root id come the header id and the format's major and minor version, 1 and 0.
  Int32(-1);
  Int32(1);
  Int32(0);
}

void Writer::Root(const void* value, WriteFn write) {
  int32_t id = NewId();
  Header(id);
  queue_.push_back({value, write, id});
}

void Writer::RootString(std::string_view text) {
  int32_t id = NewId();
  // Registered up front, so an equal string met later refers back to the root. The map keeps a
  // key's address when it grows, which keeps the queued pointer valid, but only a view is stored:
  // the caller's characters must last until Finish.
  strings_.emplace(text, id);
  Header(id);
  // The view lives in strings_ (its key) until Finish.
  queue_.push_back({&strings_.find(text)->first, &WriteStringObject, id});
}

void Writer::RootNull() {
  // Root id 0 stands for no object, so no id is used and nothing is queued. Finish then gives 19
  // bytes: 17 of header, the null and the end record.
  Header(0);
  Byte(kObjectNull);
}

void Writer::RootGraph(const Value& root) {
  if (root.IsNull()) return RootNull();
  if (!root.IsObject()) Fail("the root of a stream must be an object or null");
  const Object* top = root.ref.get();
  int32_t id = NewId();
  // Numbered before anything is written, so a cycle leading back to the root becomes a reference.
  // Only raw pointers are kept, so the graph must outlive Finish.
  ids_[top] = id;
  if (top->kind == Object::Kind::String) strings_.emplace(top->text, id);
  Header(id);
  queue_.push_back({top, &WriteGraphObject, id});
}

std::vector<uint8_t> Writer::Finish() {
  while (next_ < queue_.size()) {
    // Taken by copy, because the callback may push to queue_ and move its storage. The size is
    // read again on each pass for the same reason.
    Pending p = queue_[next_++];
    p.write(*this, p.value, p.id);
  }
  Byte(kMessageEnd);
  return std::move(out_);
}

// ---- parts ----

int32_t Writer::NewId() {
  // The last id given out is 2147483646, so the increment cannot overflow and -nextId_ can always
  // be formed.
  if (nextId_ == std::numeric_limits<int32_t>::max())
    throw SerialError(ErrorKind::Overflow, "too many objects");
  return nextId_++;
}

int32_t Writer::Count(size_t n) {
  if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw SerialError(ErrorKind::Overflow, "more than 2147483647 elements");
  return static_cast<int32_t>(n);
}

void Writer::Text(std::string_view s) {
  if (s.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw SerialError(ErrorKind::Overflow, "string longer than 2147483647 bytes");
  uint32_t n = static_cast<uint32_t>(s.size());
  // The length goes out seven bits at a time, lowest first, with the high bit set while more
  // follow: 300 becomes AC 02. The loop body runs at least once, so an empty string still writes a
  // single 0 byte.
  do {
    uint8_t b = n & 0x7f;
    n >>= 7;
    if (n) b |= 0x80;
    out_.push_back(b);
  } while (n);
  out_.insert(out_.end(), s.begin(), s.end());
}

void Writer::Raw(const Primitive& p) {
  int size = PrimitiveSize(p.type);
  if (size == 0) Fail(std::string("cannot write a primitive of type ") + ToString(p.type));
  Bits(p.bits, size);
}

// On first use this writes a whole record at the current position, so callers must call it before
// the first byte of the record that needs the library. Later calls only look the id up.
int32_t Writer::Library(const std::string& name) {
  auto it = libraries_.find(name);
  if (it != libraries_.end()) return it->second;
  int32_t id = NewId();
  libraries_.emplace(name, id);
  Byte(kBinaryLibrary);
  Int32(id);
  Text(name);
  return id;
}

void Writer::TypeAdditional(const TypeInfo& t) {
  switch (t.binaryType) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
      Byte(static_cast<uint8_t>(t.primitive));
      break;
    case BinaryType::SystemClass:
      Text(t.className);
      break;
    case BinaryType::Class:
      Text(t.className);
      // The library must already be registered; at() throws for an unknown name. ClassHead,
      // TypedArrayHead and GraphArray therefore call Library beforehand.
      Int32(libraries_.at(t.library));
      break;
    default:
      break;
  }
}

void Writer::ClassHead(const ClassInfo& c, int32_t id) {
  if (c.hasTypes && c.memberTypes.size() != c.memberNames.size())
    Fail("class " + c.name + ": member types missing");
  // The pointer lookup avoids building the key again. It relies on each ClassInfo staying alive
  // and unchanged for the whole stream, since an address is taken to mean the same description.
  auto byInfo = metaByInfo_.find(&c);
  if (byInfo == metaByInfo_.end()) {
    auto byKey = metaByKey_.find(MetaKey(c));
    if (byKey != metaByKey_.end()) byInfo = metaByInfo_.emplace(&c, byKey->second).first;
  }
  if (byInfo != metaByInfo_.end()) {
    // The object's own id comes first, then the id of the object whose record described the class.
    Byte(kClassWithId);
    Int32(id);
    Int32(byInfo->second);
    return;
  }
  // All libraries, the class's own and those of its member types, are written before the record's
  // first byte; afterwards they would land in the middle of it.
  int32_t libId = c.library.empty() ? 0 : Library(c.library);
  if (c.hasTypes) {
    for (const TypeInfo& t : c.memberTypes) {
      if (t.binaryType == BinaryType::Class) Library(t.library);
    }
  }
  Byte(c.hasTypes ? (c.library.empty() ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes)
                  : (c.library.empty() ? kSystemClassWithMembers : kClassWithMembers));
  Int32(id);
  Text(c.name);
  Int32(Count(c.memberNames.size()));
  for (const auto& n : c.memberNames) Text(n);
  if (c.hasTypes) {
    // Two loops on purpose: the type bytes of all members come first, then the extra information
    // of all members.
    for (const TypeInfo& t : c.memberTypes) Byte(static_cast<uint8_t>(t.binaryType));
    for (const TypeInfo& t : c.memberTypes) TypeAdditional(t);
  }
  if (!c.library.empty()) Int32(libId);
  // The id of this first object doubles as the metadata id that later ClassWithId records name.
  // For an inline object it is negative.
  metaByKey_.emplace(MetaKey(c), id);
  metaByInfo_.emplace(&c, id);
}

// Expects at least one null. One takes 1 byte, 2 to 255 take 2 bytes, and longer runs take 5, so
// 300 nulls cost 5 bytes.
void Writer::NullRun(size_t run) {
  if (run == 1) {
    Byte(kObjectNull);
  } else if (run < 256) {
    Byte(kObjectNullMultiple256);
    Byte(static_cast<uint8_t>(run));
  } else {
    Byte(kObjectNullMultiple);
    Int32(Count(run));
  }
}

void Writer::StringSlot(std::string_view text) {
  // Strings are matched by content, not address. As the table holds views, the text must stay
  // alive until Finish.
  auto same = strings_.find(text);
  if (same != strings_.end()) {
    Byte(kMemberReference);
    Int32(same->second);
    return;
  }
  int32_t id = NewId();
  strings_.emplace(text, id);
  Byte(kBinaryObjectString);
  Int32(id);
  Text(text);
}

// Each call makes a new object, even for a value passed before; unlike GraphSlot, nothing here
// looks for an earlier id.
void Writer::DeferredSlot(const void* value, WriteFn write) {
  int32_t id = NewId();
  Byte(kMemberReference);
  Int32(id);
  queue_.push_back({value, write, id});
}

void Writer::InlineBegin(const ClassInfo& c) {
  if (++inlineDepth_ > kMaxDepth) Fail("inline objects nested too deeply");
  // The negative id does not use up the counter: with 7 next, the object is written as -7 and 7 is
  // still free to give out.
  ClassHead(c, -nextId_);
}

void Writer::TypedArrayHead(int32_t id, const TypeInfo& element, size_t n) {
  // Counted before any output, so an oversized array fails without leaving a partial record.
  int32_t count = Count(n);
  if (element.binaryType == BinaryType::Class) Library(element.library);
  Byte(kBinaryArray);
  Int32(id);
  Byte(static_cast<uint8_t>(BinaryArrayType::Single));
  // The rank, followed by the length of that one dimension.
  Int32(1);
  Int32(count);
  Byte(static_cast<uint8_t>(element.binaryType));
  TypeAdditional(element);
}

void Writer::PrimitiveArrayHead(int32_t id, PrimitiveType type, size_t n) {
  Byte(kArraySinglePrimitive);
  Int32(id);
  Int32(Count(n));
  Byte(static_cast<uint8_t>(type));
}

void Writer::StringArrayHead(int32_t id, size_t n) {
  Byte(kArraySingleString);
  Int32(id);
  Int32(Count(n));
}

// ---- graphs ----

void Writer::WriteGraphObject(Writer& w, const void* o, int32_t id) {
  w.GraphObject(*static_cast<const Object*>(o), id);
}

void Writer::GraphObject(const Object& o, int32_t id) {
  switch (o.kind) {
    case Object::Kind::String:
      Byte(kBinaryObjectString);
      Int32(id);
      Text(o.text);
      return;
    case Object::Kind::Class:
      return GraphClass(o, id);
    case Object::Kind::Array:
      return GraphArray(o, id);
  }
}

void Writer::GraphClass(const Object& o, int32_t id) {
  if (!o.cls) Fail("class object without metadata");
  const ClassInfo& c = *o.cls;
  // Checked before ClassHead, which promises the reader exactly this many members.
  if (o.values.size() != c.memberNames.size())
    Fail("class " + c.name + ": member count differs from its values");
  ClassHead(c, id);
  for (size_t i = 0; i < o.values.size(); ++i) {
    const Value& v = o.values[i];
    // The class head has already told the reader the type, so only the bits follow: a 4-byte value
    // takes 4 bytes here, against 6 in a typed slot. The type must match exactly, or the reader
    // would misread everything after it.
    if (c.hasTypes && c.memberTypes[i].binaryType == BinaryType::Primitive) {
      if (!v.IsPrimitive() || v.prim.type != c.memberTypes[i].primitive)
        Fail("member " + c.memberNames[i] + " of " + c.name + " does not hold a " +
             ToString(c.memberTypes[i].primitive));
      Raw(v.prim);
    } else {
      GraphSlot(v);
    }
  }
}

void Writer::GraphArray(const Object& o, int32_t id) {
  switch (o.form) {
    case ArrayForm::SinglePrimitive: {
      PrimitiveType t = o.element.primitive;
      if (PrimitiveSize(t) == 0) Fail(std::string("cannot write an array of ") + ToString(t));
      PrimitiveArrayHead(id, t, o.prims.size());
      for (const Primitive& p : o.prims) {
        if (p.type != t) Fail("array element of another primitive type");
        Raw(p);
      }
      return;
    }
    case ArrayForm::SingleObject:
    case ArrayForm::SingleString:
      Byte(o.form == ArrayForm::SingleObject ? kArraySingleObject : kArraySingleString);
      Int32(id);
      Int32(Count(o.values.size()));
      GraphElements(o.values);
      return;
    case ArrayForm::Binary: {
      if (o.lengths.empty()) Fail("array without a rank");
      if (HasOffsets(o.arrayType) && o.lowerBounds.size() != o.lengths.size()) Fail("array bounds missing");
      // Checked after each factor: total is then below 2^32 and the next length below 2^31, so the
      // 64-bit product cannot wrap. Lengths 2 and 3 require 6 elements; a zero length requires
      // none.
      uint64_t total = 1;
      for (int32_t n : o.lengths) {
        if (n < 0) Fail("negative array length");
        total *= static_cast<uint64_t>(n);
        if (total > std::numeric_limits<uint32_t>::max()) Fail("array too long");
      }
      bool prim = o.element.binaryType == BinaryType::Primitive;
      // Primitive elements are held in prims, all others in values.
      if (total != (prim ? o.prims.size() : o.values.size())) Fail("array lengths differ from its elements");
      if (o.element.binaryType == BinaryType::Class) Library(o.element.library);
      Byte(kBinaryArray);
      Int32(id);
      Byte(static_cast<uint8_t>(o.arrayType));
      Int32(Count(o.lengths.size()));
      for (int32_t n : o.lengths) Int32(n);
      if (HasOffsets(o.arrayType)) {
        for (int32_t b : o.lowerBounds) Int32(b);
      }
      Byte(static_cast<uint8_t>(o.element.binaryType));
      TypeAdditional(o.element);
      if (prim) {
        for (const Primitive& p : o.prims) {
          if (p.type != o.element.primitive) Fail("array element of another primitive type");
          Raw(p);
        }
      } else {
        GraphElements(o.values);
      }
      return;
    }
  }
}

// Folds neighbouring nulls into one record: a, null, null, b becomes a slot, a run of 2 and a
// slot. Null class members are not folded; each gets its own record through GraphSlot.
void Writer::GraphElements(const std::vector<Value>& values) {
  size_t i = 0;
  while (i < values.size()) {
    if (!values[i].IsNull()) {
      GraphSlot(values[i++]);
      continue;
    }
    size_t run = 0;
    while (i < values.size() && values[i].IsNull()) ++run, ++i;
    NullRun(run);
  }
}

void Writer::GraphSlot(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null:
      Byte(kObjectNull);
      return;
    case Value::Kind::Primitive:
      Byte(kMemberPrimitiveTyped);
      Byte(static_cast<uint8_t>(v.prim.type));
      Raw(v.prim);
      return;
    case Value::Kind::Ref:
      break;
  }
  if (!v.ref) Fail("unresolved reference");
  const Object* o = v.ref.get();
  // Identity is tried first, which covers shared objects and cycles.
  auto known = ids_.find(o);
  if (known != ids_.end()) {
    Byte(kMemberReference);
    Int32(known->second);
    return;
  }
  if (o->kind == Object::Kind::String) {
    // Another string object with equal text shares the first one's id, so the reader gets one
    // string for both.
    auto same = strings_.find(o->text);
    if (same != strings_.end()) {
      Byte(kMemberReference);
      Int32(same->second);
      return;
    }
    int32_t id = NewId();
    ids_[o] = id;
    strings_.emplace(o->text, id);
    GraphObject(*o, id);
    return;
  }
  if (o->kind == Object::Kind::Class && o->inlined) {
    // A value type: no id of its own to refer to; the formatter numbers it after the next id.
    if (++inlineDepth_ > kMaxDepth) Fail("inline objects nested too deeply");
    // Without an entry in ids_, every mention writes the object out in full. This path recurses
    // instead of queueing, hence the depth limit, which also ends a cycle of inlined objects.
    GraphClass(*o, -nextId_);
    --inlineDepth_;
    return;
  }
  int32_t id = NewId();
  // Recorded before the object is written, so it is queued once however many slots refer to it.
  ids_[o] = id;
  Byte(kMemberReference);
  Int32(id);
  queue_.push_back({o, &WriteGraphObject, id});
}

}  // namespace engine::serial
