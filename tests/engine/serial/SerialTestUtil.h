// Builds byte streams by hand, record by record, for the serialiser's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace serialtest {

inline const std::string kInt32 =
    "System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline const std::string kGame = "Kelvarrow, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& i32(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  // LengthPrefixedString: 7-bit encoded length, UTF-8.
  Bytes& str(const std::string& s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    do {
      uint8_t c = n & 0x7f;
      n >>= 7;
      if (n) c |= 0x80;
      b.push_back(c);
    } while (n);
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& header(int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
  Bytes& end() { return u8(11); }
  // The game's library (id 2), written before the list that names it, then the class of a
  // List<type> (id 1) of game records: _items, _size, _version as Class, Primitive, Primitive.
  Bytes& gameListClass(const std::string& type) {
    return u8(12)
        .i32(2)
        .str(kGame)
        .u8(4)
        .i32(1)
        .str("System.Collections.Generic.List`1[[" + type + ", " + kGame + "]]")
        .i32(3)
        .str("_items")
        .str("_size")
        .str("_version")
        .u8(4)
        .u8(0)
        .u8(0)
        .str(type + "[]")
        .i32(2);
  }
};

}  // namespace serialtest
