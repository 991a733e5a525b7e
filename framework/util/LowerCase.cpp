/*
 * Lower-cases UTF-8 text in one pass. ASCII is handled directly; other characters go through
 * Decode, the run table behind Lower, and Encode when the code point changed. A length of 0 from
 * Decode marks bytes to be copied as they are.
 */
#include "framework/util/LowerCase.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace BaseFramework {
namespace {

struct Run {
  char32_t first, last;
  int32_t delta;
  uint8_t stride;
};

// Must be in ascending order of first and without overlap: Lower searches it by halves and looks
// at just one run.
constexpr Run kRuns[] = {
#include "framework/util/LowerCaseRuns.inc"
};

char32_t Lower(char32_t c) {
  auto it = std::upper_bound(std::begin(kRuns), std::end(kRuns), c,
                             [](char32_t v, const Run& r) { return v < r.first; });
  if (it == std::begin(kRuns)) return c;
  const Run& r = *std::prev(it);
  // With a stride of 2, a run from 0x100 maps 0x102 but leaves 0x103 alone, as 3 % 2 is not 0.
  if (c > r.last || (c - r.first) % r.stride != 0) return c;
  return static_cast<char32_t>(static_cast<int32_t>(c) + r.delta);
}

// The code point at text[i] and its length in bytes; 0 as the length for a malformed sequence.
char32_t Decode(std::string_view text, size_t i, size_t& length) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  length = 0;
  if (n == 0 || i + n > text.size()) return 0;
  // Keeps the payload bits of the lead byte, five, four or three for n of 2, 3 or 4. C3 89 gives
  // 3, then 3 * 64 + 9 = 0xC9.
  char32_t c = b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Over-long forms, surrogates and values past the last code point are not UTF-8.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMin[n] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  length = n;
  return c;
}

void Encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string Utf8ToLower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
      ++i;
      continue;
    }
    size_t length = 0;
    char32_t cp = Decode(text, i, length);
    if (length == 0) {
      // Moving on by a single byte lets decoding pick up again at the next well-formed character.
      out.push_back(c);
      ++i;
      continue;
    }
    char32_t lower = Lower(cp);
    if (lower == cp)
      out.append(text.substr(i, length));
    else
      Encode(lower, out);
    // Advances by the source length, since the lower-case form may take a different number of
    // bytes.
    i += length;
  }
  return out;
}

}  // namespace BaseFramework
