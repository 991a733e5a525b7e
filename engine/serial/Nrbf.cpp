#include "engine/serial/Nrbf.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine::serial {

namespace {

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

[[noreturn]] void Fail(const std::string& what) {
  throw SerialError(ErrorKind::Serialization, what);
}

bool HasOffsets(BinaryArrayType t) {
  return t == BinaryArrayType::SingleOffset || t == BinaryArrayType::JaggedOffset ||
         t == BinaryArrayType::RectangularOffset;
}

// ---------------------------------------------------------------------------------------------
// Writer

class StreamWriter {
 public:
  std::vector<uint8_t> Run(const Value& root) {
    if (root.IsNull()) {
      Header(0);
      Byte(kObjectNull);
      Byte(kMessageEnd);
      return std::move(out_);
    }
    if (!root.IsObject()) Fail("the root of a stream must be an object or null");
    const Object* top = root.ref.get();
    int32_t id = NewId();
    ids_[top] = id;
    if (top->kind == Object::Kind::String) strings_[top->text] = id;
    Header(id);
    queue_.push_back({top, id});
    while (!queue_.empty()) {
      auto [obj, objId] = queue_.front();
      queue_.pop_front();
      WriteObject(*obj, objId);
    }
    Byte(kMessageEnd);
    return std::move(out_);
  }

 private:
  int32_t NewId() {
    if (nextId_ == std::numeric_limits<int32_t>::max())
      throw SerialError(ErrorKind::Overflow, "too many objects");
    return nextId_++;
  }

  void Byte(uint8_t b) { out_.push_back(b); }
  void Int32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void String(const std::string& s) {
    if (s.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw SerialError(ErrorKind::Overflow, "string longer than 2147483647 bytes");
    uint32_t n = static_cast<uint32_t>(s.size());
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      if (n) b |= 0x80;
      out_.push_back(b);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void Raw(const Primitive& p) {
    int size = PrimitiveSize(p.type);
    if (size == 0) Fail(std::string("cannot write a primitive of type ") + ToString(p.type));
    for (int i = 0; i < size; ++i) out_.push_back(static_cast<uint8_t>(p.bits >> (8 * i)));
  }
  int32_t Count(size_t n) {
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw SerialError(ErrorKind::Overflow, "more than 2147483647 elements");
    return static_cast<int32_t>(n);
  }

  void Header(int32_t rootId) {
    Byte(kHeader);
    Int32(rootId);
    Int32(-1);
    Int32(1);
    Int32(0);
  }

  int32_t Library(const std::string& name) {
    auto it = libraries_.find(name);
    if (it != libraries_.end()) return it->second;
    int32_t id = NewId();
    libraries_[name] = id;
    Byte(kBinaryLibrary);
    Int32(id);
    String(name);
    return id;
  }

  void WriteObject(const Object& o, int32_t id) {
    switch (o.kind) {
      case Object::Kind::String:
        Byte(kBinaryObjectString);
        Int32(id);
        String(o.text);
        return;
      case Object::Kind::Class:
        return WriteClass(o, id);
      case Object::Kind::Array:
        return WriteArray(o, id);
    }
  }

  static std::string MetaKey(const ClassInfo& c) {
    std::string k = c.name;
    k += '\0';
    k += c.library;
    k += c.hasTypes ? '\1' : '\0';
    for (size_t i = 0; i < c.memberNames.size(); ++i) {
      k += '\0';
      k += c.memberNames[i];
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

  void TypeAdditional(const TypeInfo& t, const std::map<std::string, int32_t>& libs) {
    switch (t.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        Byte(static_cast<uint8_t>(t.primitive));
        break;
      case BinaryType::SystemClass:
        String(t.className);
        break;
      case BinaryType::Class:
        String(t.className);
        Int32(libs.at(t.library));
        break;
      default:
        break;
    }
  }

  void WriteClass(const Object& o, int32_t id) {
    if (!o.cls) Fail("class object without metadata");
    const ClassInfo& c = *o.cls;
    if (o.values.size() != c.memberNames.size())
      Fail("class " + c.name + ": member count differs from its values");
    if (c.hasTypes && c.memberTypes.size() != c.memberNames.size())
      Fail("class " + c.name + ": member types missing");
    std::string key = MetaKey(c);
    auto known = metadata_.find(key);
    if (known != metadata_.end()) {
      Byte(kClassWithId);
      Int32(id);
      Int32(known->second);
    } else {
      int32_t libId = c.library.empty() ? 0 : Library(c.library);
      if (c.hasTypes) {
        for (const TypeInfo& t : c.memberTypes) {
          if (t.binaryType == BinaryType::Class) Library(t.library);
        }
      }
      Byte(c.hasTypes ? (c.library.empty() ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes)
                      : (c.library.empty() ? kSystemClassWithMembers : kClassWithMembers));
      Int32(id);
      String(c.name);
      Int32(Count(c.memberNames.size()));
      for (const auto& n : c.memberNames) String(n);
      if (c.hasTypes) {
        for (const TypeInfo& t : c.memberTypes) Byte(static_cast<uint8_t>(t.binaryType));
        for (const TypeInfo& t : c.memberTypes) TypeAdditional(t, libraries_);
      }
      if (!c.library.empty()) Int32(libId);
      metadata_[key] = id;
    }
    for (size_t i = 0; i < o.values.size(); ++i) {
      const Value& v = o.values[i];
      if (c.hasTypes && c.memberTypes[i].binaryType == BinaryType::Primitive) {
        if (!v.IsPrimitive() || v.prim.type != c.memberTypes[i].primitive)
          Fail("member " + c.memberNames[i] + " of " + c.name + " does not hold a " +
               ToString(c.memberTypes[i].primitive));
        Raw(v.prim);
      } else {
        Slot(v);
      }
    }
  }

  void WriteArray(const Object& o, int32_t id) {
    switch (o.form) {
      case ArrayForm::SinglePrimitive: {
        PrimitiveType t = o.element.primitive;
        if (PrimitiveSize(t) == 0) Fail(std::string("cannot write an array of ") + ToString(t));
        Byte(kArraySinglePrimitive);
        Int32(id);
        Int32(Count(o.prims.size()));
        Byte(static_cast<uint8_t>(t));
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
        Elements(o.values);
        return;
      case ArrayForm::Binary: {
        if (o.lengths.empty()) Fail("array without a rank");
        if (HasOffsets(o.arrayType) && o.lowerBounds.size() != o.lengths.size()) Fail("array bounds missing");
        uint64_t total = 1;
        for (int32_t n : o.lengths) {
          if (n < 0) Fail("negative array length");
          total *= static_cast<uint64_t>(n);
          if (total > std::numeric_limits<uint32_t>::max()) Fail("array too long");
        }
        bool prim = o.element.binaryType == BinaryType::Primitive;
        if (total != (prim ? o.prims.size() : o.values.size()))
          Fail("array lengths differ from its elements");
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
        TypeAdditional(o.element, libraries_);
        if (prim) {
          for (const Primitive& p : o.prims) {
            if (p.type != o.element.primitive) Fail("array element of another primitive type");
            Raw(p);
          }
        } else {
          Elements(o.values);
        }
        return;
      }
    }
  }

  void Elements(const std::vector<Value>& values) {
    size_t i = 0;
    while (i < values.size()) {
      if (!values[i].IsNull()) {
        Slot(values[i++]);
        continue;
      }
      size_t run = 0;
      while (i < values.size() && values[i].IsNull()) ++run, ++i;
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
  }

  // A value in a place typed as an object, a string, a class or an array.
  void Slot(const Value& v) {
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
    auto known = ids_.find(o);
    if (known != ids_.end()) {
      Byte(kMemberReference);
      Int32(known->second);
      return;
    }
    if (o->kind == Object::Kind::String) {
      auto same = strings_.find(o->text);
      if (same != strings_.end()) {
        Byte(kMemberReference);
        Int32(same->second);
        return;
      }
      int32_t id = NewId();
      ids_[o] = id;
      strings_[o->text] = id;
      WriteObject(*o, id);
      return;
    }
    if (o->kind == Object::Kind::Class && o->inlined) {
      // A value type: no id of its own to refer to; the formatter numbers it after the next id.
      if (++inlineDepth_ > kMaxDepth) Fail("inline objects nested too deeply");
      WriteClass(*o, -nextId_);
      --inlineDepth_;
      return;
    }
    int32_t id = NewId();
    ids_[o] = id;
    Byte(kMemberReference);
    Int32(id);
    queue_.push_back({o, id});
  }

  std::vector<uint8_t> out_;
  int32_t nextId_ = 1;
  int inlineDepth_ = 0;
  std::unordered_map<const Object*, int32_t> ids_;
  std::unordered_map<std::string, int32_t> strings_;
  std::map<std::string, int32_t> libraries_;
  std::unordered_map<std::string, int32_t> metadata_;
  std::deque<std::pair<const Object*, int32_t>> queue_;
};

// ---------------------------------------------------------------------------------------------
// Reader

class StreamReader {
 public:
  explicit StreamReader(std::span<const uint8_t> data) : data_(data) {
    // Every slot but a run of nulls costs at least one byte; the slack covers the spare capacity
    // of lists.
    slotBudget_ = data.size() + 1024;
  }

  ~StreamReader() {
    // Break any reference cycle among what was read, so nothing leaks on failure.
    for (auto& o : all_) o->values.clear();
  }

  Document Run() {
    if (data_.empty()) Fail("empty stream");
    if (U8() != kHeader) Fail("the stream does not begin with a header record");
    int32_t rootId = I32();
    I32();  // header id
    int32_t major = I32();
    int32_t minor = I32();
    if (major != 1 || minor != 0)
      Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    bool sawNull = false;
    for (;;) {
      size_t at = pos_;
      uint8_t type = U8();
      if (type == kMessageEnd) break;
      switch (type) {
        case kBinaryLibrary:
          ReadLibrary();
          break;
        case kObjectNull:
          sawNull = true;
          break;
        case kClassWithId:
        case kSystemClassWithMembers:
        case kClassWithMembers:
        case kSystemClassWithMembersAndTypes:
        case kClassWithMembersAndTypes:
        case kBinaryObjectString:
        case kBinaryArray:
        case kArraySinglePrimitive:
        case kArraySingleObject:
        case kArraySingleString:
          ReadObject(type);
          break;
        case kMethodCall:
        case kMethodReturn:
          FailAt(at, "method call records are not supported");
        default:
          FailAt(at, "unexpected record type " + std::to_string(type));
      }
    }
    if (pos_ != data_.size()) Fail("data after the end of the stream");
    Resolve();
    Document doc;
    doc.sourceSize = data_.size();
    if (rootId == 0 || (sawNull && objects_.find(rootId) == objects_.end() && objects_.empty())) {
      doc.root = Value::Null();
    } else {
      auto it = objects_.find(rootId);
      if (it == objects_.end()) Fail("root object " + std::to_string(rootId) + " is missing");
      doc.root = Value::Of(it->second);
    }
    CheckShape();
    all_.clear();  // success: the graph is acyclic, ownership goes with the root
    return doc;
  }

 private:
  [[noreturn]] void FailAt(size_t at, const std::string& what) {
    Fail(what + " at byte " + std::to_string(at));
  }

  void Need(size_t n) {
    if (n > data_.size() - pos_) FailAt(pos_, "stream truncated");
  }
  size_t Remaining() const { return data_.size() - pos_; }

  uint8_t U8() {
    Need(1);
    return data_[pos_++];
  }
  int32_t I32() {
    Need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(v);
  }
  // A count that each item of which takes at least `minBytes` of what is left.
  int32_t CountOf(const char* what, size_t minBytes) {
    size_t at = pos_;
    int32_t n = I32();
    if (n < 0) FailAt(at, std::string("negative ") + what);
    if (minBytes > 0 && static_cast<size_t>(n) > Remaining() / minBytes)
      FailAt(at, std::string(what) + " longer than the stream");
    return n;
  }
  std::string Str() {
    size_t at = pos_;
    uint32_t n = 0;
    for (int i = 0;; ++i) {
      if (i == 5) FailAt(at, "bad string length");
      uint8_t b = U8();
      if (i == 4 && (b & 0xf8)) FailAt(at, "bad string length");
      n |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (n > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) FailAt(at, "negative string length");
    if (n > Remaining()) FailAt(at, "string longer than the stream");
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return s;
  }
  Primitive Raw(PrimitiveType t) {
    int size = PrimitiveSize(t);
    if (size == 0)
      FailAt(pos_, std::string("unsupported primitive type ") + std::to_string(static_cast<int>(t)));
    Need(static_cast<size_t>(size));
    uint64_t bits = 0;
    for (int i = 0; i < size; ++i) bits |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += static_cast<size_t>(size);
    return {t, bits};
  }
  PrimitiveType PrimType() {
    size_t at = pos_;
    uint8_t b = U8();
    PrimitiveType t = static_cast<PrimitiveType>(b);
    if (PrimitiveSize(t) == 0) FailAt(at, "unsupported primitive type " + std::to_string(b));
    return t;
  }
  void Charge(size_t slots) {
    if (slots > slotBudget_) FailAt(pos_, "more elements than the stream can hold");
    slotBudget_ -= slots;
  }

  void ReadLibrary() {
    int32_t id = I32();
    std::string name = Str();
    if (!libraries_.emplace(id, std::move(name)).second)
      FailAt(pos_, "library id " + std::to_string(id) + " used twice");
  }

  const std::string& LibraryName(int32_t id) {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) FailAt(pos_, "library " + std::to_string(id) + " was never declared");
    return it->second;
  }

  std::shared_ptr<Object> NewObject(Object::Kind kind) {
    auto o = std::make_shared<Object>();
    o->kind = kind;
    all_.push_back(o);
    return o;
  }

  void Register(int32_t id, const std::shared_ptr<Object>& o, size_t at) {
    if (id == 0) FailAt(at, "object id 0");
    if (id > 0) {
      if (!objects_.emplace(id, o).second) FailAt(at, "object id " + std::to_string(id) + " used twice");
    } else {
      objects_[id] = o;  // value types may share a negative id
    }
  }

  TypeInfo ReadTypeAdditional(BinaryType bt) {
    TypeInfo t;
    t.binaryType = bt;
    switch (bt) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        t.primitive = PrimType();
        break;
      case BinaryType::SystemClass:
        t.className = Str();
        break;
      case BinaryType::Class: {
        t.className = Str();
        t.library = LibraryName(I32());
        break;
      }
      default:
        break;
    }
    return t;
  }

  BinaryType ReadBinaryType() {
    size_t at = pos_;
    uint8_t b = U8();
    if (b > 7) FailAt(at, "unknown member type " + std::to_string(b));
    return static_cast<BinaryType>(b);
  }

  std::shared_ptr<Object> ReadObject(uint8_t type) {
    size_t at = pos_ - 1;
    if (++depth_ > kMaxDepth) FailAt(at, "records nested too deeply");
    std::shared_ptr<Object> o;
    switch (type) {
      case kBinaryObjectString: {
        o = NewObject(Object::Kind::String);
        int32_t id = I32();
        o->text = Str();
        Register(id, o, at);
        break;
      }
      case kClassWithId: {
        o = NewObject(Object::Kind::Class);
        int32_t id = I32();
        int32_t meta = I32();
        auto it = metadata_.find(meta);
        if (it == metadata_.end()) FailAt(at, "class metadata " + std::to_string(meta) + " is missing");
        o->cls = it->second;
        Register(id, o, at);
        ReadMembers(*o);
        break;
      }
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes: {
        o = NewObject(Object::Kind::Class);
        auto info = std::make_shared<ClassInfo>();
        int32_t id = I32();
        info->name = Str();
        int32_t n = CountOf("member count", 1);
        info->memberNames.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) info->memberNames.push_back(Str());
        info->hasTypes = type == kSystemClassWithMembersAndTypes || type == kClassWithMembersAndTypes;
        if (info->hasTypes) {
          std::vector<BinaryType> kinds;
          Need(static_cast<size_t>(n));
          for (int32_t i = 0; i < n; ++i) kinds.push_back(ReadBinaryType());
          for (BinaryType k : kinds) info->memberTypes.push_back(ReadTypeAdditional(k));
        }
        if (type == kClassWithMembers || type == kClassWithMembersAndTypes) {
          info->library = LibraryName(I32());
        }
        metadata_[id] = info;
        o->cls = info;
        Register(id, o, at);
        ReadMembers(*o);
        break;
      }
      case kArraySinglePrimitive: {
        o = NewObject(Object::Kind::Array);
        o->form = ArrayForm::SinglePrimitive;
        int32_t id = I32();
        int32_t n = CountOf("array length", 0);
        PrimitiveType t = PrimType();
        if (static_cast<size_t>(n) > Remaining() / static_cast<size_t>(PrimitiveSize(t)))
          FailAt(at, "array longer than the stream");
        o->element = TypeInfo::Prim(t);
        Register(id, o, at);
        o->prims.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) o->prims.push_back(Raw(t));
        break;
      }
      case kArraySingleObject:
      case kArraySingleString: {
        o = NewObject(Object::Kind::Array);
        o->form = type == kArraySingleObject ? ArrayForm::SingleObject : ArrayForm::SingleString;
        o->element = type == kArraySingleObject ? TypeInfo::Obj() : TypeInfo::Str();
        int32_t id = I32();
        int32_t n = CountOf("array length", 0);
        Register(id, o, at);
        ReadElements(*o, static_cast<size_t>(n));
        break;
      }
      case kBinaryArray: {
        o = NewObject(Object::Kind::Array);
        o->form = ArrayForm::Binary;
        int32_t id = I32();
        size_t typeAt = pos_;
        uint8_t at8 = U8();
        if (at8 > 5) FailAt(typeAt, "unknown array type " + std::to_string(at8));
        o->arrayType = static_cast<BinaryArrayType>(at8);
        int32_t rank = CountOf("array rank", 4);
        if (rank < 1 || rank > 32) FailAt(at, "bad array rank " + std::to_string(rank));
        uint64_t total = 1;
        for (int32_t i = 0; i < rank; ++i) {
          int32_t len = CountOf("array length", 0);
          o->lengths.push_back(len);
          total *= static_cast<uint64_t>(len);
          if (total > std::numeric_limits<uint32_t>::max()) FailAt(at, "array longer than the stream");
        }
        if (HasOffsets(o->arrayType)) {
          for (int32_t i = 0; i < rank; ++i) o->lowerBounds.push_back(I32());
        }
        o->element = ReadTypeAdditional(ReadBinaryType());
        Register(id, o, at);
        if (o->element.binaryType == BinaryType::Primitive) {
          if (total > Remaining() / static_cast<size_t>(PrimitiveSize(o->element.primitive)))
            FailAt(at, "array longer than the stream");
          o->prims.reserve(total);
          for (uint64_t i = 0; i < total; ++i) o->prims.push_back(Raw(o->element.primitive));
        } else {
          ReadElements(*o, total);
        }
        break;
      }
      default:
        FailAt(at, "unexpected record type " + std::to_string(type));
    }
    --depth_;
    return o;
  }

  void ReadMembers(Object& o) {
    const ClassInfo& c = *o.cls;
    size_t n = c.memberNames.size();
    Charge(n);
    o.values.resize(n);
    for (size_t i = 0; i < n; ++i) {
      if (c.hasTypes && c.memberTypes[i].binaryType == BinaryType::Primitive) {
        o.values[i] = Value::Of(Raw(c.memberTypes[i].primitive));
      } else {
        size_t run = 0;
        o.values[i] = ReadSlot(false, run);
      }
    }
  }

  void ReadElements(Object& o, size_t n) {
    Charge(n);
    o.values.resize(n);
    size_t i = 0;
    while (i < n) {
      size_t run = 0;
      size_t at = pos_;
      Value v = ReadSlot(true, run);
      if (run > 0) {
        if (run > n - i) FailAt(at, "more nulls than the array has room for");
        i += run;
      } else {
        o.values[i++] = std::move(v);
      }
    }
  }

  // One value in a place typed as an object, string, class or array. `run` gets the count of
  // a run of nulls (arrays only).
  Value ReadSlot(bool inArray, size_t& run) {
    for (;;) {
      size_t at = pos_;
      uint8_t type = U8();
      switch (type) {
        case kBinaryLibrary:
          ReadLibrary();
          continue;
        case kObjectNull:
          run = inArray ? 1 : 0;
          return Value::Null();
        case kObjectNullMultiple256:
        case kObjectNullMultiple: {
          if (!inArray) FailAt(at, "a run of nulls outside an array");
          int32_t n = type == kObjectNullMultiple256 ? U8() : I32();
          if (n < 1) FailAt(at, "bad count of nulls");
          run = static_cast<size_t>(n);
          return Value::Null();
        }
        case kMemberReference: {
          Value v;
          v.kind = Value::Kind::Ref;
          v.refId = I32();
          return v;
        }
        case kMemberPrimitiveTyped: {
          PrimitiveType t = PrimType();
          return Value::Of(Raw(t));
        }
        case kClassWithId:
        case kSystemClassWithMembers:
        case kClassWithMembers:
        case kSystemClassWithMembersAndTypes:
        case kClassWithMembersAndTypes: {
          auto o = ReadObject(type);
          o->inlined = true;
          return Value::Of(o);
        }
        case kBinaryObjectString:
        case kBinaryArray:
        case kArraySinglePrimitive:
        case kArraySingleObject:
        case kArraySingleString:
          return Value::Of(ReadObject(type));
        default:
          FailAt(at, "unexpected record type " + std::to_string(type));
      }
    }
  }

  void Resolve() {
    for (auto& o : all_) {
      for (Value& v : o->values) {
        if (v.kind != Value::Kind::Ref || v.ref) continue;
        auto it = objects_.find(v.refId);
        if (it == objects_.end()) Fail("reference to missing object " + std::to_string(v.refId));
        v.ref = it->second;
        it->second->inlined = false;  // referred to: an object of its own
      }
    }
  }

  // Refuses cycles and chains deeper than kMaxDepth, over every object read (an unreachable
  // cycle would otherwise keep itself alive).
  void CheckShape() {
    enum : uint8_t { kNew = 0, kOpen = 1, kDone = 2 };
    std::unordered_map<const Object*, int> height;
    struct Frame {
      Object* o;
      size_t next;
    };
    std::vector<Frame> stack;
    for (auto& start : all_) {
      if (start->mark != kNew) continue;
      start->mark = kOpen;
      stack.push_back({start.get(), 0});
      while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.o->values.size()) {
          const Value& v = f.o->values[f.next++];
          if (!v.IsObject()) continue;
          Object* child = v.ref.get();
          if (child->mark == kOpen) Fail("the stream's objects refer to each other in a cycle");
          if (child->mark == kNew) {
            child->mark = kOpen;
            stack.push_back({child, 0});
          }
          continue;
        }
        int h = 1;
        for (const Value& v : f.o->values) {
          if (v.IsObject()) h = std::max(h, height[v.ref.get()] + 1);
        }
        if (h > kMaxDepth) Fail("objects nested too deeply");
        height[f.o] = h;
        f.o->mark = kDone;
        stack.pop_back();
      }
    }
    for (auto& o : all_) o->mark = 0;
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  size_t slotBudget_ = 0;
  int depth_ = 0;
  std::unordered_map<int32_t, std::string> libraries_;
  std::unordered_map<int32_t, std::shared_ptr<const ClassInfo>> metadata_;
  std::unordered_map<int32_t, std::shared_ptr<Object>> objects_;
  std::vector<std::shared_ptr<Object>> all_;
};

}  // namespace

std::vector<uint8_t> WriteStream(const Value& root) {
  StreamWriter w;
  return w.Run(root);
}

Document ReadStream(std::span<const uint8_t> bytes) {
  StreamReader r(bytes);
  return r.Run();
}

Result<Document> TryReadStream(std::span<const uint8_t> bytes) {
  try {
    return ReadStream(bytes);
  } catch (const SerialError& e) {
    return e.error();
  }
}

}  // namespace engine::serial
