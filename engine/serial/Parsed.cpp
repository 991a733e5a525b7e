/*
 * Reads a binary record stream into the flat tables of a Parsed, then builds the linked object
 * graph from them on request. Reader goes through the bytes once, front to back: ReadObject makes
 * a node, ReadMembers and ReadElements fill its slots, and ReadSlot calls ReadObject again for
 * inline records. References stay raw ids until Resolve, which must run before CheckShape because
 * the cycle and depth checks follow node indexes. GraphMaker turns nodes into shared Objects,
 * children first, and relies on those checks: a cycle would keep its walk from ending.
 */
#include "engine/serial/Parsed.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/serial/Nrbf.h"
#include "engine/serial/Writer.h"

namespace engine::serial {

// I32 and Raw need this too: both copy stream bytes straight into an integer.
static_assert(std::endian::native == std::endian::little, "primitive arrays are read in place");

namespace {

using W = Writer;

[[noreturn]] void Fail(const std::string& what) {
  throw SerialError(ErrorKind::Serialization, what);
}

// Arrays of these types carry one lower bound per dimension, right after the lengths.
bool HasOffsets(BinaryArrayType t) {
  return t == BinaryArrayType::SingleOffset || t == BinaryArrayType::JaggedOffset ||
         t == BinaryArrayType::RectangularOffset;
}

// Object ids to objects: a table for the small positive and negative ids a stream normally holds,
// a map for the rest.
class IdTable {
 public:
  // Ids whose magnitude is below `limit` are looked up by index, the rest in far_. Without the
  // limit a tiny stream with an id near two billion would force a table of that size.
  explicit IdTable(size_t limit) : limit_(limit) {}
  // False when a positive id is taken already; a negative one (value types share them) is replaced.
  bool Put(int32_t id, uint32_t node) {
    // The pointer is good only until the next call that makes a slot, since the tables may move as
    // they grow. Slot has already counted a new id here.
    uint32_t* at = Slot(id, true);
    if (*at != kNone && id > 0) return false;
    *at = node;
    return true;
  }
  bool Find(int32_t id, uint32_t& node) {
    uint32_t* at = Slot(id, false);
    if (!at || *at == kNone) return false;
    node = *at;
    return true;
  }
  // Tells Run whether the stream held no object at all.
  bool Empty() const { return count_ == 0; }

 private:
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
  uint32_t* Slot(int32_t id, bool make) {
    // The id is widened before it is negated, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    uint64_t mag = id > 0 ? static_cast<uint64_t>(id) : static_cast<uint64_t>(-static_cast<int64_t>(id));
    if (mag < limit_) {
      auto& v = id > 0 ? pos_ : neg_;
      if (mag >= v.size()) {
        if (!make) return nullptr;
        // At least doubling keeps rising ids cheap: id 5 in an empty table makes 6 entries, id 6
        // then makes 12. New entries hold kNone, which marks an id not yet taken.
        v.resize(std::max<size_t>(mag + 1, v.size() * 2), kNone);
      }
      if (make && v[mag] == kNone) ++count_;
      return &v[mag];
    }
    auto it = far_.find(id);
    if (it == far_.end()) {
      if (!make) return nullptr;
      ++count_;
      it = far_.emplace(id, kNone).first;
    }
    return &it->second;
  }
  size_t limit_;
  size_t count_ = 0;
  std::vector<uint32_t> pos_, neg_;
  std::unordered_map<int32_t, uint32_t> far_;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data), ids_(data.size() + 64) {
    // Every slot but a run of nulls costs at least one byte; the slack covers the spare capacity
    // of lists.
    slotBudget_ = data.size() + 1024;
    // Nodes keep offsets into these bytes instead of copies of their text and primitive arrays, so
    // the caller's buffer has to outlive the returned Parsed.
    p_.bytes = data;
    // Room for what a stream of this size usually holds (untouched room costs no pages).
    p_.nodes.reserve(data.size() / 16 + 8);
    p_.slots.reserve(data.size() / 4 + 8);
  }

  // Can be called once per Reader, as the tables are moved out at the end. The root is looked up
  // after the last record, because its id may belong to an object anywhere in the stream.
  Parsed Run() {
    if (data_.empty()) Fail("empty stream");
    // Offsets into the stream are 32-bit.
    if (data_.size() > std::numeric_limits<uint32_t>::max()) Fail("stream longer than 4 GiB");
    if (U8() != W::kHeader) Fail("the stream does not begin with a header record");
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
      if (type == W::kMessageEnd) break;
      switch (type) {
        case W::kBinaryLibrary:
          ReadLibrary();
          break;
        case W::kObjectNull:
          // A null at the top level takes no id, so it is only noted here; whether it is the root
          // is decided after the loop.
          sawNull = true;
          break;
        case W::kClassWithId:
        case W::kSystemClassWithMembers:
        case W::kClassWithMembers:
        case W::kSystemClassWithMembersAndTypes:
        case W::kClassWithMembersAndTypes:
        case W::kBinaryObjectString:
        case W::kBinaryArray:
        case W::kArraySinglePrimitive:
        case W::kArraySingleObject:
        case W::kArraySingleString:
          ReadObject(type);
          break;
        case W::kMethodCall:
        case W::kMethodReturn:
          FailAt(at, "method call records are not supported");
        default:
          FailAt(at, "unexpected record type " + std::to_string(type));
      }
    }
    if (pos_ != data_.size()) Fail("data after the end of the stream");
    Resolve();
    uint32_t top = 0;
    bool found = rootId != 0 && ids_.Find(rootId, top);
    // Root id 0 means null. So does a stream with another root id that holds a null record and no
    // object: id 1, one null, end. If objects were read but none has the root id, the stream is
    // refused.
    if (rootId == 0 || (sawNull && !found && ids_.Empty())) {
      p_.root = Parsed::Slot{};
    } else {
      if (!found) Fail("root object " + std::to_string(rootId) + " is missing");
      p_.root.kind = Parsed::Slot::Kind::Ref;
      p_.root.resolved = true;
      p_.root.ref = top;
    }
    CheckShape();
    return std::move(p_);
  }

 private:
  [[noreturn]] void FailAt(size_t at, const std::string& what) {
    Fail(what + " at byte " + std::to_string(at));
  }

  // pos_ is at most the size, so the subtraction cannot wrap, whereas pos_ + n could for a huge n.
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
    std::memcpy(&v, data_.data() + pos_, 4);
    pos_ += 4;
    return static_cast<int32_t>(v);
  }
  // A count that each item of which takes at least `minBytes` of what is left.
  int32_t CountOf(const char* what, size_t minBytes) {
    size_t at = pos_;
    int32_t n = I32();
    if (n < 0) FailAt(at, std::string("negative ") + what);
    // Dividing what is left avoids the overflow that n * minBytes could meet. With minBytes 0 the
    // count is only checked for its sign, and the caller has to bound it.
    if (minBytes > 0 && static_cast<size_t>(n) > Remaining() / minBytes)
      FailAt(at, std::string(what) + " longer than the stream");
    return n;
  }
  // The length comes seven bits to a byte, lowest first, with the top bit set while more follow:
  // 0xAC 0x02 gives 44 + (2 << 7) = 300. The result is a view of the stream, not a copy.
  std::string_view Str() {
    size_t at = pos_;
    uint32_t n = 0;
    for (int i = 0;; ++i) {
      if (i == 5) FailAt(at, "bad string length");
      uint8_t b = U8();
      // Four bytes have given 28 bits, so the fifth may add only three: 31 bits reach the largest
      // signed 32-bit length. The mask also refuses a further continuation bit.
      if (i == 4 && (b & 0xf8)) FailAt(at, "bad string length");
      n |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (n > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) FailAt(at, "negative string length");
    if (n > Remaining()) FailAt(at, "string longer than the stream");
    std::string_view s(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return s;
  }
  // A value shorter than eight bytes leaves the upper bits zero and is not sign-extended: a
  // two-byte 0xFF 0xFF is kept as 65535, and its type tells how to read it.
  uint64_t Raw(PrimitiveType t) {
    int size = PrimitiveSize(t);
    if (size == 0)
      FailAt(pos_, std::string("unsupported primitive type ") + std::to_string(static_cast<int>(t)));
    Need(static_cast<size_t>(size));
    uint64_t bits = 0;
    std::memcpy(&bits, data_.data() + pos_, static_cast<size_t>(size));
    pos_ += static_cast<size_t>(size);
    return bits;
  }
  PrimitiveType PrimType() {
    size_t at = pos_;
    uint8_t b = U8();
    PrimitiveType t = static_cast<PrimitiveType>(b);
    // Refusing size 0 here also lets the array code divide by the element size without a test of
    // its own.
    if (PrimitiveSize(t) == 0) FailAt(at, "unsupported primitive type " + std::to_string(b));
    return t;
  }
  // The budget is shared by the whole stream. A 100-byte stream gets 1124 slots, so an array that
  // claims a million elements is refused before memory is taken, even if a run of nulls would fill
  // it in a few bytes.
  void Charge(size_t slots) {
    if (slots > slotBudget_) FailAt(pos_, "more elements than the stream can hold");
    slotBudget_ -= slots;
  }

  void ReadLibrary() {
    int32_t id = I32();
    std::string_view name = Str();
    // A class or type can name a library only after its record was read, since LibraryName looks
    // it up at once.
    if (!libraries_.emplace(id, name).second)
      FailAt(pos_, "library id " + std::to_string(id) + " used twice");
  }

  std::string_view LibraryName(int32_t id) {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) FailAt(pos_, "library " + std::to_string(id) + " was never declared");
    return it->second;
  }

  // Returns an index, not a reference, because p_.nodes may move when a nested record adds its own
  // node. Indexes follow read order, so an inline child has a higher one than its parent; Resolve
  // builds on that.
  uint32_t NewNode(Object::Kind kind) {
    p_.nodes.emplace_back();
    p_.nodes.back().kind = kind;
    return static_cast<uint32_t>(p_.nodes.size() - 1);
  }
  Parsed::Node& N(uint32_t i) { return p_.nodes[i]; }

  void Register(int32_t id, uint32_t node, size_t at) {
    if (id == 0) FailAt(at, "object id 0");
    if (!ids_.Put(id, node)) FailAt(at, "object id " + std::to_string(id) + " used twice");
  }

  // Reads what follows the kind byte: a primitive type, a class name, or a class name with a
  // library id. The other kinds are complete without more bytes, and none are read for them.
  Parsed::Type ReadTypeAdditional(BinaryType bt) {
    Parsed::Type t;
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

  uint32_t MetaOf(int32_t metaId, size_t at) {
    // Remembers the last class found, so a run of objects of one class skips the map. ReadObject
    // drops the entry when its id gets new metadata.
    if (metaId == lastMetaId_ && haveLastMeta_) return lastMeta_;
    auto it = metadata_.find(metaId);
    if (it == metadata_.end()) FailAt(at, "class metadata " + std::to_string(metaId) + " is missing");
    lastMetaId_ = metaId;
    lastMeta_ = it->second;
    haveLastMeta_ = true;
    return it->second;
  }

  // Expects the record type byte to be consumed already, hence the step back for the position in
  // messages. The node is made before its contents are read, and its id is registered before its
  // members, so parents come first in the tables. depth_ is not restored on failure, as an
  // exception ends the read.
  uint32_t ReadObject(uint8_t type) {
    size_t at = pos_ - 1;
    if (++depth_ > kMaxDepth) FailAt(at, "records nested too deeply");
    uint32_t o = 0;
    switch (type) {
      case W::kBinaryObjectString: {
        o = NewNode(Object::Kind::String);
        int32_t id = I32();
        std::string_view text = Str();
        N(o).first = static_cast<uint32_t>(text.data() - reinterpret_cast<const char*>(data_.data()));
        N(o).count = static_cast<uint32_t>(text.size());
        Register(id, o, at);
        break;
      }
      case W::kClassWithId: {
        o = NewNode(Object::Kind::Class);
        int32_t id = I32();
        int32_t meta = I32();
        // The class must have been described earlier in the stream; a later description does not
        // count.
        N(o).meta = MetaOf(meta, at);
        Register(id, o, at);
        ReadMembers(o);
        break;
      }
      case W::kSystemClassWithMembers:
      case W::kClassWithMembers:
      case W::kSystemClassWithMembersAndTypes:
      case W::kClassWithMembersAndTypes: {
        o = NewNode(Object::Kind::Class);
        Parsed::Meta info;
        int32_t id = I32();
        info.name = Str();
        // Each member has at least the length byte of its name, which bounds the count before room
        // is reserved.
        int32_t n = CountOf("member count", 1);
        info.memberNames.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) info.memberNames.push_back(Str());
        info.hasTypes = type == W::kSystemClassWithMembersAndTypes || type == W::kClassWithMembersAndTypes;
        if (info.hasTypes) {
          // The kinds of all members come first and their details after, so the kinds are held
          // back. For a primitive and a class member the order is kind, kind, primitive type,
          // class name, library id.
          std::vector<BinaryType> kinds;
          Need(static_cast<size_t>(n));
          kinds.reserve(static_cast<size_t>(n));
          for (int32_t i = 0; i < n; ++i) kinds.push_back(ReadBinaryType());
          info.memberTypes.reserve(static_cast<size_t>(n));
          for (BinaryType k : kinds) info.memberTypes.push_back(ReadTypeAdditional(k));
        }
        // The system variants carry no library id, so for them the library name stays empty.
        if (type == W::kClassWithMembers || type == W::kClassWithMembersAndTypes) {
          info.library = LibraryName(I32());
        }
        p_.metas.push_back(std::move(info));
        uint32_t meta = static_cast<uint32_t>(p_.metas.size() - 1);
        metadata_[id] = meta;
        // A negative id may be used again with another class. The map entry was just replaced, and
        // the remembered one would otherwise still lead to the old metadata.
        if (id == lastMetaId_) haveLastMeta_ = false;
        N(o).meta = meta;
        Register(id, o, at);
        ReadMembers(o);
        break;
      }
      case W::kArraySinglePrimitive: {
        o = NewNode(Object::Kind::Array);
        N(o).form = ArrayForm::SinglePrimitive;
        int32_t id = I32();
        // The element size is not known until the type is read, so the length is checked against
        // the rest of the stream two steps later.
        int32_t n = CountOf("array length", 0);
        PrimitiveType t = PrimType();
        size_t size = static_cast<size_t>(PrimitiveSize(t));
        if (static_cast<size_t>(n) > Remaining() / size) FailAt(at, "array longer than the stream");
        N(o).primElements = true;
        N(o).primitive = t;
        Register(id, o, at);
        // The elements stay in the stream: `first` is a byte offset here, not a slot index as it
        // is for nodes with slots.
        N(o).first = static_cast<uint32_t>(pos_);
        N(o).count = static_cast<uint32_t>(n);
        pos_ += static_cast<size_t>(n) * size;
        break;
      }
      case W::kArraySingleObject:
      case W::kArraySingleString: {
        o = NewNode(Object::Kind::Array);
        N(o).form = type == W::kArraySingleObject ? ArrayForm::SingleObject : ArrayForm::SingleString;
        int32_t id = I32();
        // The length may exceed the bytes left, since one record can stand for a long run of
        // nulls. The slot budget bounds it instead.
        int32_t n = CountOf("array length", 0);
        Register(id, o, at);
        ReadElements(o, static_cast<size_t>(n));
        break;
      }
      case W::kBinaryArray: {
        o = NewNode(Object::Kind::Array);
        N(o).form = ArrayForm::Binary;
        int32_t id = I32();
        size_t typeAt = pos_;
        uint8_t at8 = U8();
        if (at8 > 5) FailAt(typeAt, "unknown array type " + std::to_string(at8));
        N(o).arrayType = static_cast<BinaryArrayType>(at8);
        Parsed::ArrayInfo info;
        // Each dimension has a four-byte length, which bounds the rank by what is left.
        int32_t rank = CountOf("array rank", 4);
        if (rank < 1 || rank > 32) FailAt(at, "bad array rank " + std::to_string(rank));
        info.rank = static_cast<uint32_t>(rank);
        info.lengthsFirst = static_cast<uint32_t>(p_.ints.size());
        uint64_t total = 1;
        for (int32_t i = 0; i < rank; ++i) {
          int32_t len = CountOf("array length", 0);
          p_.ints.push_back(len);
          // The product stays at or below 2^32 - 1 between steps and a length is below 2^31, so 64
          // bits cannot overflow. 3 by 4 gives 12; 65536 by 65536 is refused; a zero length makes
          // the array empty.
          total *= static_cast<uint64_t>(len);
          if (total > std::numeric_limits<uint32_t>::max()) FailAt(at, "array longer than the stream");
        }
        if (HasOffsets(N(o).arrayType)) {
          info.hasBounds = true;
          // The bounds lie right behind the lengths in the same table. With rank 2 and
          // lengthsFirst 10, the lengths are at 10 and 11 and the bounds at 12 and 13; Make reads
          // them back by this layout.
          for (int32_t i = 0; i < rank; ++i) p_.ints.push_back(I32());
        }
        info.element = ReadTypeAdditional(ReadBinaryType());
        p_.arrays.push_back(info);
        N(o).meta = static_cast<uint32_t>(p_.arrays.size() - 1);
        Register(id, o, at);
        // Primitive elements are packed without record bytes and stay in the stream; elements of
        // another kind each come as a record and need slots.
        if (info.element.binaryType == BinaryType::Primitive) {
          size_t size = static_cast<size_t>(PrimitiveSize(info.element.primitive));
          if (total > Remaining() / size) FailAt(at, "array longer than the stream");
          N(o).primElements = true;
          N(o).primitive = info.element.primitive;
          N(o).first = static_cast<uint32_t>(pos_);
          N(o).count = static_cast<uint32_t>(total);
          pos_ += static_cast<size_t>(total) * size;
        } else {
          ReadElements(o, static_cast<size_t>(total));
        }
        break;
      }
      default:
        FailAt(at, "unexpected record type " + std::to_string(type));
    }
    --depth_;
    return o;
  }

  // Slots are taken before the members are read: an inline member takes slots of its own after them.
  uint32_t TakeSlots(size_t n) {
    // Charged before the resize, so a false length fails without allocating. The new slots start
    // as nulls.
    Charge(n);
    size_t first = p_.slots.size();
    p_.slots.resize(first + n);
    return static_cast<uint32_t>(first);
  }

  void ReadMembers(uint32_t o) {
    const Parsed::Meta& c = p_.metas[N(o).meta];
    size_t n = c.memberNames.size();
    uint32_t first = TakeSlots(n);
    N(o).first = first;
    N(o).count = static_cast<uint32_t>(n);
    // The metadata may move as an inline member adds its own: looked up again after such a member.
    const uint32_t m = N(o).meta;
    // Without type information every member comes as a full record, so a null pointer sends them
    // all to ReadSlot.
    const Parsed::Type* types = c.hasTypes ? c.memberTypes.data() : nullptr;
    for (size_t i = 0; i < n; ++i) {
      // A member declared primitive is stored as bare bytes, with no record type in front.
      if (types && types[i].binaryType == BinaryType::Primitive) {
        PrimitiveType t = types[i].primitive;
        uint64_t bits = Raw(t);
        Parsed::Slot& s = p_.slots[first + i];
        s.kind = Parsed::Slot::Kind::Primitive;
        s.type = t;
        s.bits = bits;
      } else {
        size_t run = 0;
        // Held in a local and stored through a fresh index, because an inline member may have
        // grown p_.slots. The reference `c` may be stale by then as well and is not used again.
        Parsed::Slot v = ReadSlot(false, run);
        p_.slots[first + i] = v;
        const Parsed::Meta& meta = p_.metas[m];
        types = meta.hasTypes ? meta.memberTypes.data() : nullptr;
      }
    }
  }

  void ReadElements(uint32_t o, size_t n) {
    uint32_t first = TakeSlots(n);
    N(o).first = first;
    N(o).count = static_cast<uint32_t>(n);
    size_t i = 0;
    while (i < n) {
      size_t run = 0;
      size_t at = pos_;
      // A run of nulls only moves the index on, as the slots are null already. With five elements,
      // a reference, a run of three and a string take i from 0 to 1, 4 and 5.
      Parsed::Slot v = ReadSlot(true, run);
      if (run > 0) {
        if (run > n - i) FailAt(at, "more nulls than the array has room for");
        i += run;
      } else {
        p_.slots[first + i++] = v;
      }
    }
  }

  // Holds the node index itself, so Resolve does no id lookup for it. That matters for negative
  // ids, which a later object may have taken over.
  static Parsed::Slot RefTo(uint32_t node) {
    Parsed::Slot s;
    s.kind = Parsed::Slot::Kind::Ref;
    s.resolved = true;
    s.ref = node;
    return s;
  }

  // One value in a place typed as an object, string, class or array. `run` gets the count of
  // a run of nulls (arrays only).
  Parsed::Slot ReadSlot(bool inArray, size_t& run) {
    for (;;) {
      size_t at = pos_;
      uint8_t type = U8();
      switch (type) {
        case W::kBinaryLibrary:
          // A library record may stand before the value that needs it; it fills no slot, so the
          // loop goes on to the next record.
          ReadLibrary();
          continue;
        case W::kObjectNull:
          run = inArray ? 1 : 0;
          return {};
        case W::kObjectNullMultiple256:
        case W::kObjectNullMultiple: {
          if (!inArray) FailAt(at, "a run of nulls outside an array");
          int32_t n = type == W::kObjectNullMultiple256 ? U8() : I32();
          if (n < 1) FailAt(at, "bad count of nulls");
          run = static_cast<size_t>(n);
          return {};
        }
        case W::kMemberReference: {
          Parsed::Slot v;
          v.kind = Parsed::Slot::Kind::Ref;
          // Holds the id, not a node index, as the object may come later in the stream. `resolved`
          // stays false until Resolve swaps one for the other.
          v.ref = static_cast<uint32_t>(I32());
          unresolved_ = true;
          return v;
        }
        case W::kMemberPrimitiveTyped: {
          Parsed::Slot v;
          v.kind = Parsed::Slot::Kind::Primitive;
          v.type = PrimType();
          v.bits = Raw(v.type);
          return v;
        }
        case W::kClassWithId:
        case W::kSystemClassWithMembers:
        case W::kClassWithMembers:
        case W::kSystemClassWithMembersAndTypes:
        case W::kClassWithMembersAndTypes: {
          uint32_t o = ReadObject(type);
          // Marks an object written in place. Resolve clears the mark if a reference leads to the
          // object as well.
          N(o).inlined = true;
          return RefTo(o);
        }
        case W::kBinaryObjectString:
        case W::kBinaryArray:
        case W::kArraySinglePrimitive:
        case W::kArraySingleObject:
        case W::kArraySingleString:
          return RefTo(ReadObject(type));
        default:
          FailAt(at, "unexpected record type " + std::to_string(type));
      }
    }
  }

  // Resolves the references, from the last object read back to the first. On the way each object
  // gets its height (1 + its highest child's) as long as every reference leads to an object read
  // later, as an inline object always is: then there is no cycle and CheckShape needs no walk of
  // its own. A missing object is named as a pass in read order would meet it first.
  void Resolve() {
    if (!unresolved_) return;
    heights_.assign(p_.nodes.size(), 0);
    const Parsed::Slot* missing = nullptr;
    // Going backwards means that the height of a child with a higher index is final when its
    // parent needs it. A leaf has height 1 and an object that refers to it 2.
    for (uint32_t o = static_cast<uint32_t>(p_.nodes.size()); o-- > 0;) {
      const Parsed::Node& n = p_.nodes[o];
      int h = 1;
      for (uint32_t i = n.first; n.HasSlots() && i < n.first + n.count; ++i) {
        Parsed::Slot& v = p_.slots[i];
        if (v.kind != Parsed::Slot::Kind::Ref) continue;
        if (!v.resolved) {
          uint32_t node = 0;
          if (!ids_.Find(v.refId(), node)) {
            missing = &v;  // slots lie in read order: the last one found is the first read
            continue;
          }
          v.ref = node;
          v.resolved = true;
          p_.nodes[node].inlined = false;  // referred to: an object of its own
        }
        // Equality covers an object that refers to itself. Once this is set the heights are
        // incomplete, and CheckShape computes them anew.
        if (v.node() <= o)
          backward_ = true;
        else
          h = std::max(h, heights_[v.node()] + 1);
      }
      heights_[o] = h;
      tooDeep_ = tooDeep_ || h > kMaxDepth;
    }
    if (missing) Fail("reference to missing object " + std::to_string(missing->refId()));
  }

  // Refuses cycles and chains deeper than kMaxDepth, over every object read (an unreachable
  // cycle would otherwise keep itself alive in a graph).
  void CheckShape() {
    // No reference: the objects nest inline only, a tree no deeper than ReadObject allowed.
    if (!unresolved_) return;
    if (!backward_) {
      if (tooDeep_) Fail("objects nested too deeply");
      return;
    }
    enum : uint8_t { kNew = 0, kOpen = 1, kDone = 2 };
    std::vector<int>& height = heights_;
    height.assign(p_.nodes.size(), 0);
    struct Frame {
      uint32_t o;
      uint32_t next;
      uint32_t end;
    };
    auto frameOf = [&](uint32_t o) {
      const Parsed::Node& n = p_.nodes[o];
      // For a node without slots `first` is no slot index, so it gets an empty range.
      return n.HasSlots() ? Frame{o, n.first, n.first + n.count} : Frame{o, 0, 0};
    };
    std::vector<Frame> stack;
    // Depth-first walk with its own stack, started from each node not yet visited. kOpen marks
    // nodes on the current path and kDone those with a final height, so an object shared by two
    // parents is walked once.
    for (uint32_t start = 0; start < p_.nodes.size(); ++start) {
      if (p_.nodes[start].mark != kNew) continue;
      p_.nodes[start].mark = kOpen;
      stack.push_back(frameOf(start));
      while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.end) {
          const Parsed::Slot& v = p_.slots[f.next++];
          if (v.kind != Parsed::Slot::Kind::Ref) continue;
          Parsed::Node& child = p_.nodes[v.node()];
          // An open child is an ancestor of the current node. If A refers to B and B to A, A is
          // still open when B's slot is read.
          if (child.mark == kOpen) Fail("the stream's objects refer to each other in a cycle");
          if (child.mark == kNew) {
            child.mark = kOpen;
            // The push may move the stack and leave `f` dangling; the loop takes a new reference
            // on its next round.
            stack.push_back(frameOf(v.node()));
          }
          continue;
        }
        // f.next has run to the end, so the range is made afresh for a second pass. Each child is
        // done by now and has its height.
        Frame done = frameOf(f.o);
        int h = 1;
        for (uint32_t i = done.next; i < done.end; ++i) {
          const Parsed::Slot& v = p_.slots[i];
          if (v.kind == Parsed::Slot::Kind::Ref) h = std::max(h, height[v.node()] + 1);
        }
        if (h > kMaxDepth) Fail("objects nested too deeply");
        height[done.o] = h;
        p_.nodes[done.o].mark = kDone;
        stack.pop_back();
      }
    }
    // The marks are part of the nodes handed to the caller, so they go back to 0.
    for (auto& n : p_.nodes) n.mark = 0;
  }

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  // Slots that may still be handed out.
  size_t slotBudget_ = 0;
  int depth_ = 0;
  bool unresolved_ = false;  // a reference was read
  bool backward_ = false;    // one leads to an object read before its referrer (or to itself)
  bool tooDeep_ = false;     // a chain longer than kMaxDepth, when !backward_
  std::vector<int> heights_;
  Parsed p_;
  IdTable ids_;
  std::unordered_map<int32_t, std::string_view> libraries_;
  // Class descriptions by the id of the object that brought them, as indexes into p_.metas.
  std::unordered_map<int32_t, uint32_t> metadata_;
  int32_t lastMetaId_ = 0;
  uint32_t lastMeta_ = 0;
  bool haveLastMeta_ = false;
};

// ---- the graph of a parsed stream ----

class GraphMaker {
 public:
  // Both tables run parallel to the parsed ones and start empty. An entry, once made, is handed
  // out again, so two references to one node give the same Object.
  explicit GraphMaker(const Parsed& p) : p_(p), objects_(p.nodes.size()), infos_(p.metas.size()) {}

  // A Ref slot must be resolved, as those of a finished Parse are.
  Value Of(const Parsed::Slot& s) {
    switch (s.kind) {
      case Parsed::Slot::Kind::Null:
        return Value::Null();
      case Parsed::Slot::Kind::Primitive:
        return Value::Of(Primitive{s.type, s.bits});
      case Parsed::Slot::Kind::Ref:
        break;
    }
    return Value::Of(ObjectOf(s.node()));
  }

 private:
  // Copies the names, so the graph does not depend on the input buffer.
  static TypeInfo TypeOf(const Parsed::Type& t) {
    return {t.binaryType, t.primitive, std::string(t.className), std::string(t.library)};
  }

  // Makes the description on first use; objects with the same metadata share it.
  const std::shared_ptr<const ClassInfo>& InfoOf(uint32_t meta) {
    auto& info = infos_[meta];
    if (!info) {
      const Parsed::Meta& m = p_.metas[meta];
      auto c = std::make_shared<ClassInfo>();
      c->name = m.name;
      c->library = m.library;
      c->hasTypes = m.hasTypes;
      for (auto n : m.memberNames) c->memberNames.emplace_back(n);
      for (const auto& t : m.memberTypes) c->memberTypes.push_back(TypeOf(t));
      info = std::move(c);
    }
    return info;
  }

  // Iterative over the nodes below, so a deep (but accepted) chain needs no deep recursion.
  std::shared_ptr<Object> ObjectOf(uint32_t top) {
    if (objects_[top]) return objects_[top];
    std::vector<uint32_t> order;  // children before parents
    std::vector<std::pair<uint32_t, bool>> stack{{top, false}};
    while (!stack.empty()) {
      auto [n, expanded] = stack.back();
      stack.pop_back();
      // A node reached through several parents can be on the stack more than once; later entries
      // find it made.
      if (objects_[n]) continue;
      if (expanded) {
        Make(n);
        continue;
      }
      // Goes back under its children, so it surfaces again when they are made. For A with child B
      // the steps are: expand A, expand B, make B, make A.
      stack.push_back({n, true});
      const Parsed::Node& node = p_.nodes[n];
      if (!node.HasSlots()) continue;
      for (uint32_t i = node.first; i < node.first + node.count; ++i) {
        const Parsed::Slot& v = p_.slots[i];
        if (v.kind == Parsed::Slot::Kind::Ref && !objects_[v.node()]) stack.push_back({v.node(), false});
      }
    }
    return objects_[top];
  }

  // Expects every object that this node refers to to be in objects_ already, which the order in
  // ObjectOf ensures.
  void Make(uint32_t n) {
    if (objects_[n]) return;
    const Parsed::Node& node = p_.nodes[n];
    auto o = std::make_shared<Object>();
    o->kind = node.kind;
    o->inlined = node.inlined;
    switch (node.kind) {
      case Object::Kind::String:
        o->text = std::string(p_.Text(node));
        break;
      case Object::Kind::Class:
        o->cls = InfoOf(node.meta);
        break;
      case Object::Kind::Array:
        o->form = node.form;
        o->arrayType = node.arrayType;
        if (node.form == ArrayForm::Binary) {
          const Parsed::ArrayInfo& a = p_.arrays[node.meta];
          o->element = TypeOf(a.element);
          o->lengths.assign(p_.ints.begin() + a.lengthsFirst, p_.ints.begin() + a.lengthsFirst + a.rank);
          if (a.hasBounds)
            o->lowerBounds.assign(p_.ints.begin() + a.lengthsFirst + a.rank,
                                  p_.ints.begin() + a.lengthsFirst + 2 * a.rank);
        } else if (node.form == ArrayForm::SinglePrimitive) {
          o->element = TypeInfo::Prim(node.primitive);
        } else {
          o->element = node.form == ArrayForm::SingleObject ? TypeInfo::Obj() : TypeInfo::Str();
        }
        if (node.primElements) {
          o->prims.reserve(node.count);
          for (uint32_t i = 0; i < node.count; ++i)
            o->prims.push_back({node.primitive, p_.PrimBits(node, i)});
        }
        break;
    }
    if (node.HasSlots()) {
      o->values.reserve(node.count);
      for (uint32_t i = node.first; i < node.first + node.count; ++i) {
        const Parsed::Slot& v = p_.slots[i];
        // References are taken from the table, so Of sees only nulls and primitives here and does
        // not recurse.
        o->values.push_back(v.kind == Parsed::Slot::Kind::Ref ? Value::Of(objects_[v.node()]) : Of(v));
      }
    }
    objects_[n] = std::move(o);
  }

  const Parsed& p_;
  std::vector<std::shared_ptr<Object>> objects_;
  std::vector<std::shared_ptr<const ClassInfo>> infos_;
};

}  // namespace

// Throws SerialError on the first thing wrong; no partial result is returned.
Parsed Parse(std::span<const uint8_t> bytes) {
  Reader r(bytes);
  return r.Run();
}

// Takes a slot of `p`, the root or one further down, and builds just what it reaches. Each call
// starts with an empty table, so objects reached by two calls are built twice and not shared.
Value GraphOf(const Parsed& p, const Parsed::Slot& s) {
  GraphMaker m(p);
  return m.Of(s);
}

}  // namespace engine::serial
