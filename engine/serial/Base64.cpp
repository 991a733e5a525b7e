/*
 * Converts bytes to Base64 text and back through 24-bit groups, where three bytes and four six-bit
 * digits share one integer. The decoding table is built at compile time from the encoding
 * alphabet, so both directions agree. Encoding has no error result, while decoding stops at the
 * first problem it meets and returns no partial output.
 */
#include "engine/serial/Base64.h"

#include <array>

namespace engine::serial {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Entries outside the alphabet are -1, '=' included. The loop stops at 64 so that the string's
// closing NUL stays invalid.
constexpr std::array<int8_t, 256> MakeTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  return t;
}
constexpr auto kTable = MakeTable();

Error Bad(const std::string& what, size_t at) {
  return {ErrorKind::Format, "invalid Base64 text: " + what + " at character " + std::to_string(at)};
}

}  // namespace

// Both directions write into a buffer sized up front, four characters (three bytes) at a time.
std::string Base64Encode(std::span<const uint8_t> bytes) {
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. The '=' fill leaves
  // the tail below only its digits to write.
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  char* o = out.data();
  const uint8_t* b = bytes.data();
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3, o += 4) {
    uint32_t v = (uint32_t{b[i]} << 16) | (uint32_t{b[i + 1]} << 8) | b[i + 2];
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    o[2] = kAlphabet[(v >> 6) & 63];
    o[3] = kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest == 1) {
    uint32_t v = uint32_t{b[i]} << 16;
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
  } else if (rest == 2) {
    uint32_t v = (uint32_t{b[i]} << 16) | (uint32_t{b[i + 1]} << 8);
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    o[2] = kAlphabet[(v >> 6) & 63];
  }
  return out;
}

Result<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return Bad("length is not a multiple of 4", text.size());
  if (text.empty()) return std::vector<uint8_t>{};
  // Reads the last two characters, so the empty text must have returned already.
  int pad = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<uint8_t> out(text.size() / 4 * 3 - static_cast<size_t>(pad));
  uint8_t* o = out.data();
  const auto* t = reinterpret_cast<const uint8_t*>(text.data());
  size_t full = text.size() - 4;  // every group but the last has no padding
  for (size_t i = 0; i < full; i += 4, o += 3) {
    int32_t a = kTable[t[i]], b = kTable[t[i + 1]], c = kTable[t[i + 2]], d = kTable[t[i + 3]];
    // One negative lookup sets the sign bit of the whole OR, so a good group costs a single test.
    if ((a | b | c | d) < 0) {
      for (size_t k = 0; k < 4; ++k)
        if (kTable[t[i + k]] < 0)
          return Bad(t[i + k] == '=' ? "misplaced padding" : "character outside the alphabet", i + k);
    }
    uint32_t v = (static_cast<uint32_t>(a) << 18) | (static_cast<uint32_t>(b) << 12) |
                 (static_cast<uint32_t>(c) << 6) | static_cast<uint32_t>(d);
    o[0] = static_cast<uint8_t>(v >> 16);
    o[1] = static_cast<uint8_t>(v >> 8);
    o[2] = static_cast<uint8_t>(v);
  }
  // The last group, with its padding.
  size_t i = full;
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) {
    uint8_t ch = t[i + static_cast<size_t>(k)];
    if (k >= 4 - pad) {
      v <<= 6;
      continue;
    }
    int8_t d = kTable[ch];
    if (d < 0)
      return Bad(ch == '=' ? "misplaced padding" : "character outside the alphabet",
                 i + static_cast<size_t>(k));
    v = (v << 6) | static_cast<uint32_t>(d);
  }
  // The dropped low bytes must be zero, so each byte sequence has one accepted text: "QQ==" gives
  // v = 0x410000 and passes, "QR==" gives 0x411000 and fails.
  if ((pad == 1 && (v & 0xff)) || (pad == 2 && (v & 0xffff)))
    return Bad("non-zero bits before the padding", i);
  o[0] = static_cast<uint8_t>(v >> 16);
  if (pad < 2) o[1] = static_cast<uint8_t>(v >> 8);
  if (pad < 1) o[2] = static_cast<uint8_t>(v);
  return out;
}

}  // namespace engine::serial
