/*
 * Checks the Base64 codec and the insertion-ordered map of the serial code. Base64 is tested with
 * short known pairs, a round trip of every byte value and a list of malformed texts. The map is
 * tested first on a small case worked by hand, then with thousands of pseudo-random operations
 * mirrored in a simple model, whose slot order the map's keys must match at the end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/serial/Base64.h"
#include "engine/serial/OrderedMap.h"

namespace {

using namespace engine::serial;

std::vector<uint8_t> B(std::string_view s) {
  return {s.begin(), s.end()};
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  std::pair<const char*, const char*> cases[] = {{"", ""},
                                                 {"f", "Zg=="},
                                                 {"fo", "Zm8="},
                                                 {"foo", "Zm9v"},
                                                 {"foob", "Zm9vYg=="},
                                                 {"fooba", "Zm9vYmE="},
                                                 {"foobar", "Zm9vYmFy"}};
  for (auto [plain, text] : cases) {
    EXPECT_EQ(Base64Encode(B(plain)), text);
    EXPECT_EQ(Base64Decode(text).value(), B(plain)) << text;
  }
  // All 256 byte values in order also produce both symbols outside letters and digits, + and /,
  // which the short words above never do.
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  std::string text = Base64Encode(all);
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  EXPECT_EQ(Base64Decode(text).value(), all);
}

TEST(Base64, StrictDecodeRefusesMalformedText) {
  // Besides wrong lengths, stray characters and misplaced padding, leftover bits must be zero:
  // "Zh==" decodes to one byte, but h is 33, binary 100001, and its low four bits are not all
  // clear. "Zm9=" fails likewise on its last two bits.
  const char* bad[] = {"Zg=",      "Zg",   "Zm9v\n", "Zm 9v", "Zm9-",  "Zm9_",       "=Zm9",
                       "Zg==Zm9v", "Z===", "Zh==",   "Zm9=",  "Zm8=A", "\xc3\xa9Zg="};
  for (const char* text : bad) {
    auto r = Base64Decode(text);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error().kind, ErrorKind::Format) << text;
  }
}

TEST(OrderedMap, EnumeratesLikeTheSystemDictionary) {
  OrderedMap<int, int> m;
  for (int k : {5, 1, 9, 3}) m[k] = k;
  EXPECT_EQ(m.keys(), (std::vector<int>{5, 1, 9, 3}));
  m[1] = 10;  // assignment keeps the place
  EXPECT_EQ(m.erase(9), 1u);
  EXPECT_EQ(m.erase(9), 0u);
  m.erase(5);
  // New keys take the freed slots, the one freed last first.
  m[7] = 7;
  // 9 was erased from slot 2 and then 5 from slot 0, so 7 takes slot 0, 8 takes slot 2, and 2
  // finds none free and is appended.
  m[8] = 8;
  m[2] = 2;
  EXPECT_EQ(m.keys(), (std::vector<int>{7, 1, 8, 3, 2}));
  EXPECT_EQ(m.at(1), 10);
  EXPECT_THROW(m.at(42), std::out_of_range);
  EXPECT_FALSE(m.contains(5));
  EXPECT_EQ(m.size(), 5u);
  OrderedMap<int, int> same{{7, 7}, {1, 10}, {8, 8}, {3, 3}, {2, 2}};
  EXPECT_EQ(m, same);
  // Same pairs with the first two swapped: equality depends on order too.
  OrderedMap<int, int> reordered{{1, 10}, {7, 7}, {8, 8}, {3, 3}, {2, 2}};
  EXPECT_FALSE(m == reordered);
}

TEST(OrderedMap, ManyAddsAndErasesKeepLookupsAndOrder) {
  // Against a plain model of the same rules: slots in order, an add takes the slot freed last.
  std::vector<std::optional<std::pair<int, int>>> slots;
  std::vector<size_t> freed;
  auto modelFind = [&](int k) -> std::optional<std::pair<int, int>>* {
    for (auto& s : slots)
      if (s && s->first == k) return &s;
    return nullptr;
  };
  OrderedMap<int, int> m;
  uint32_t seed = 12345;
  // The fixed seed makes every run repeat the same operations. The shift drops the low bits, which
  // are the least random ones in a generator of this kind.
  auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  size_t live = 0;
  for (int op = 0; op < 20000; ++op) {
    int k = static_cast<int>(next() % 300) * 16;  // keys sharing their low bits
    if (next() % 3 == 0) {
      auto* s = modelFind(k);
      ASSERT_EQ(m.erase(k), s ? 1u : 0u) << op;
      if (s) {
        // The index comes from the pointer's distance to the start of the vector. The emptied slot
        // stays in place, so later slots keep their positions.
        freed.push_back(static_cast<size_t>(s - slots.data()));
        s->reset();
        --live;
      }
    } else {
      bool added = m.try_emplace(k, op).second;
      // The model is asked before it receives the key; after the update below it would always find
      // it. When the key exists, both sides keep the old value.
      ASSERT_EQ(added, modelFind(k) == nullptr) << op;
      if (added) {
        if (freed.empty()) {
          slots.emplace_back(std::pair(k, op));
        } else {
          slots[freed.back()] = std::pair(k, op);
          freed.pop_back();
        }
        ++live;
      }
    }
    ASSERT_EQ(m.size(), live);
    // Looks up an unrelated key after each operation, so damage to other entries shows at once.
    int probe = static_cast<int>(next() % 300) * 16;
    auto* s = modelFind(probe);
    auto it = m.find(probe);
    ASSERT_EQ(it != m.end(), s != nullptr) << op;
    if (s) EXPECT_EQ(it->second, (*s)->second);
  }
  std::vector<int> keys;
  for (const auto& s : slots)
    if (s) keys.push_back(s->first);
  EXPECT_EQ(m.keys(), keys);
  // The copy must keep its keys when the original is cleared.
  OrderedMap<int, int> copy = m;
  m.clear();
  EXPECT_TRUE(m.empty());
  EXPECT_FALSE(m.contains(keys.empty() ? 0 : keys.front()));
  EXPECT_EQ(copy.keys(), keys);
}

}  // namespace
