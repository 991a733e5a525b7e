// Save and load of a save-sized map (as Base64 text, the form the store keeps) beside a nlohmann-json
// round trip of the same map, and of a table-file-sized table of rows beside the same rows through
// nlohmann-json; measured in turns (bench/SideBySide.h).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "bench/SideBySide.h"
#include "engine/serial/Base64.h"
#include "engine/serial/Codec.h"

namespace {

using namespace engine::serial;

// A row shaped like the largest level table: 24 columns of every kind, plus two arrays.
struct BenchRow {
  // The defaults below are the row's data: Table500 changes only gameID and limitedCondition, so
  // the other fields go through both formats with these values.
  int32_t gameID = 0, chapter = 1, level = 1, rowBlockInterval = 2, blockInterval = 3, blockIntervalDec = 4,
          blockIntervalLimit = 5, laserInterval = 6, levelJuiceTotal = 7;
  float dropHpProbability = 0.1f, dropSpeedProbability = 0.2f;
  int32_t fruitRule = 1, spFruitRule = 2, fruitRulePer = 3;
  float fruitDamage = 1.5f;
  int32_t techType = 0, difficultDegree = 1, gameMode = 2, levelUpScore = 100;
  std::string limitedCondition = "1:10|2:20";
  int32_t earnings = 10, bonusEarnings = 20, poisonDamagePer = 5, minFireInterval = 3;
  // Parentheses matter here: (25, 7) makes 25 elements of value 7, while braces would make the two
  // elements 25 and 7.
  std::vector<int32_t> patternComs = std::vector<int32_t>(25, 7);
  std::vector<double> weights = {0.5, 1.5, 2.5, 3.5};
  bool operator==(const BenchRow&) const = default;
  // Keep this list and the nlohmann one below naming the same fields. A field left out of one
  // would not be written on that side, and the two figures would no longer cover the same data.
  KV_SERIAL_RECORD(BenchRow, "GameConf", gameID, chapter, level, rowBlockInterval, blockInterval,
                   blockIntervalDec, blockIntervalLimit, laserInterval, levelJuiceTotal, dropHpProbability,
                   dropSpeedProbability, fruitRule, spFruitRule, fruitRulePer, fruitDamage, techType,
                   difficultDegree, gameMode, levelUpScore, limitedCondition, earnings, bonusEarnings,
                   poisonDamagePer, minFireInterval, patternComs, weights)
};
// The macro defines free to_json and from_json functions that nlohmann finds by argument-dependent
// lookup, so it has to stay in the namespace of BenchRow. Its from_json throws when a listed field
// is absent.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(BenchRow, gameID, chapter, level, rowBlockInterval, blockInterval,
                                   blockIntervalDec, blockIntervalLimit, laserInterval, levelJuiceTotal,
                                   dropHpProbability, dropSpeedProbability, fruitRule, spFruitRule,
                                   fruitRulePer, fruitDamage, techType, difficultDegree, gameMode,
                                   levelUpScore, limitedCondition, earnings, bonusEarnings, poisonDamagePer,
                                   minFireInterval, patternComs, weights)

using IntMap = OrderedMap<int32_t, int32_t>;
using Table = OrderedMap<int32_t, BenchRow>;

// The values change between iterations, so no cache can answer.
IntMap Map100(int32_t salt) {
  // With salt 2, entry i = 10 is key 1010 with value 32.
  IntMap m;
  for (int32_t i = 0; i < 100; ++i) m[1000 + i] = i * 3 + salt;
  return m;
}

// Keys run from 1001 to 1500. The row number is appended to the condition text, "1:10|2:200" for
// the first row and "1:10|2:20499" for the last, so the strings differ in content and length.
Table Table500() {
  Table t;
  for (int32_t i = 0; i < 500; ++i) {
    BenchRow r;
    r.gameID = 1001 + i;
    r.limitedCondition += std::to_string(i);
    t[r.gameID] = r;
  }
  return t;
}

// The JSON form: an array of [key, value] pairs, kept in order.
template <class M>
std::string JsonOf(const M& m) {
  // Pairs are used because a JSON object takes only string names, while these keys are integers.
  nlohmann::json j = nlohmann::json::array();
  for (const auto& [k, v] : m) j.push_back(nlohmann::json::array({k, v}));
  return j.dump();
}
template <class M>
M FromJson(const std::string& text) {
  // Reverses JsonOf: e[0] is the key and e[1] the value, each converted to the map's own type.
  // Malformed text or a wrong type throws.
  M m;
  for (const auto& e : nlohmann::json::parse(text))
    m.try_emplace(e[0].get<typename M::key_type>(), e[1].get<typename M::mapped_type>());
  return m;
}

void BM_SaveAndLoadMap100(benchmark::State& state) {
  // Both bodies raise the same salt, so neither side works on a map the other has just handled.
  int32_t salt = 0;
  // Stays false after the first mismatch; the verdict is given once, after the run.
  bool same = true;
  bench::SideBySide(
      state,
      [&] {
        IntMap m = Map100(++salt);
        std::string text = Base64Encode(ToBytes(m));                // save
        auto back = FromBytes<IntMap>(Base64Decode(text).value());  // load
        // ok() is tested first so that value() is read only from a successful load. Building and
        // comparing the map happen in both bodies, so they weigh on both sides.
        same = same && back.ok() && back.value() == m;
      },
      [&] {
        IntMap m = Map100(++salt);
        std::string text = JsonOf(m);
        IntMap back = FromJson<IntMap>(text);
        same = same && back == m;
      });
  if (!same) state.SkipWithError("a round trip lost the map");
}
// Manual time is needed because the body has no timing loop of its own: SideBySide receives the
// state and runs both callables.
BENCHMARK(BM_SaveAndLoadMap100)->UseManualTime();

// The two halves alone (no baseline of their own: the JSON figure is the round trip's).
void BM_SaveMap100(benchmark::State& state) {
  // Built once outside the loop, so only serialising and encoding are timed.
  auto m = Map100(1);
  for (auto _ : state) benchmark::DoNotOptimize(Base64Encode(ToBytes(m)));
}
BENCHMARK(BM_SaveMap100);

void BM_LoadMap100(benchmark::State& state) {
  // The text is prepared before the loop; the timed part is the decoding and the rebuilding of the
  // map.
  std::string text = Base64Encode(ToBytes(Map100(1)));
  for (auto _ : state) {
    auto bytes = Base64Decode(text);
    benchmark::DoNotOptimize(FromBytes<IntMap>(bytes.value()));
  }
}
BENCHMARK(BM_LoadMap100);

void BM_SaveTable500(benchmark::State& state) {
  auto t = Table500();
  size_t size = 0;
  bench::SideBySide(
      state,
      [&] {
        auto bytes = ToBytes(t);
        // The table does not change, so the size left by the last run holds for the whole
        // benchmark.
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
      },
      [&] { benchmark::DoNotOptimize(JsonOf(t)); }, "json_ms", 1e3);
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SaveTable500)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_LoadTable500(benchmark::State& state) {
  auto t = Table500();
  auto bytes = ToBytes(t);
  std::string json = JsonOf(t);
  bool same = true;
  bench::SideBySide(
      state,
      [&] {
        auto back = FromBytes<Table>(bytes);
        // Compares the row count, not the row contents, which keeps the check small beside the
        // load being measured.
        same = same && back.ok() && back.value().size() == t.size();
      },
      [&] { benchmark::DoNotOptimize(FromJson<Table>(json)); }, "json_ms", 1e3);
  if (!same) state.SkipWithError("the table did not load");
}
BENCHMARK(BM_LoadTable500)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
