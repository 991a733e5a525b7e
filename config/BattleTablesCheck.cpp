/*
 * Walks the battle tables from each level row down to single cells and gathers the faults as text.
 * Check first reads the spawn set's blocks and items, then takes each GameConf row through its
 * rules, their combinations, the spawn rows and the cell codes, and for mode-4 rows weighs the
 * goal against an estimate from BlocksWithin. Missing rows are reported at the link that names
 * them, so the helpers further down skip them silently. Rules, combinations and spawn rows are
 * shared between levels; each is checked once, and its fault names the first user.
 */
#include "config/BattleTablesCheck.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>

#include "config/BlockInfo.h"
#include "config/BuffInfo.h"
#include "config/GameBlockInfo.h"
#include "config/GameBuffInfo.h"
#include "config/GameConf.h"
#include "config/GamePatternCombineInfo.h"
#include "config/GamePatternConf.h"
#include "config/GamePatternInfo.h"
#include "config/LimitedCondition.h"
#include "engine/core/Log.h"

namespace BattleTables {

namespace {

// Both the GameConf key of the bonus row and the key of the rule it plays; that row's fruitRule
// and spFruitRule are ignored.
constexpr int32_t kBonusRule = 2000;
constexpr int32_t kSpawnSet = 1001;  // the battle reads spawn set 1001 for every level
constexpr int32_t kHealItem = 1;     // the only item the level set-up keeps

// Lookups that say nothing when a key is missing: the checker reports faults in its own words.
template <class Row>
std::shared_ptr<const Row> Find(int32_t key) {
  // Returns null for a missing key, so callers must test the result before using it.
  const auto& root = Row::GetRoot();
  auto it = root.find(key);
  return it == root.end() ? nullptr : it->second;
}

// Type 5 is in neither this group nor the next, so a block of that type does not count as provided
// by the level.
bool IsColourType(int32_t type) {
  return (type >= 1 && type <= 4) || type == 19 || type == 20;
}
bool IsOtherType(int32_t type) {
  return (type >= 6 && type <= 18) || type == 21;
}

// The chance that a fresh rule draw takes spFruitRule: r from 1 to 9999, spFruitRule when r / 100 is
// below 100 - fruitRulePer (r / 100 is 0 for 99 draws and each of 1 to 99 for 100).
double SpecialRuleShare(int32_t fruitRulePer) {
  // For fruitRulePer 70, below is 30 and r from 1 to 2999 takes the special rule: 2999 / 9999,
  // about 0.3. At 0 the share is exactly 1 and at 100 it is 0, which BlocksWithin relies on to
  // leave a rule out.
  int32_t below = 100 - std::clamp(fruitRulePer, 0, 100);
  return below <= 0 ? 0.0 : (100.0 * below - 1.0) / 9999.0;
}

// The chance of each combination a rule gives: an index from 0 to the last filled slot (r from 1 to
// 100 n - 2, index r / 100), then down to the nearest filled slot.
std::map<int32_t, double> CombinationShares(int32_t rule) {
  std::map<int32_t, double> shares;
  auto conf = Find<GamePatternConf>(rule);
  if (!conf) return shares;
  const auto& slots = conf->patternComs;
  int32_t last = -1;
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i] != 0) last = static_cast<int32_t>(i);
  const int32_t n = std::max(last, 0) + 1;
  // Slots {7, 0, 9} give n = 3 and top = 298. Indexes 0, 1 and 2 get 99, 100 and 99 draws; index 1
  // is empty and falls back to slot 0, so combination 7 has 199 / 298 and combination 9 has 99 /
  // 298.
  const int32_t top = 100 * n - 2;
  for (int32_t k = 0; k < n; ++k) {
    int32_t draws = std::min(100 * k + 99, top) - std::max(100 * k, 1) + 1;
    int32_t j = k;
    while (j >= 0 && slots[j] == 0) --j;
    // Adds rather than assigns, because a combination can stand in several slots or inherit the
    // draws of empty ones.
    if (j >= 0 && draws > 0) shares[slots[j]] += static_cast<double>(draws) / top;
  }
  return shares;
}

std::string OneDecimal(double v) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(1) << v;
  return out.str();
}

// Collects faults for one run of Check. The two private sets remember which rules and combinations
// were visited, so a bad one used by many levels yields its faults once.
class Checker {
 public:
  std::vector<std::string> faults;

  // Returns void, which lets the checks below report and leave in one return statement.
  template <class... A>
  void Fault(const A&... parts) {
    faults.push_back(engine::Log::Join(parts...));
  }

  // The rule's filled slots when it is usable, else a fault and nothing.
  void CheckRule(int32_t rule, const std::string& who) {
    if (!checkedRules_.insert(rule).second) return;
    auto conf = Find<GamePatternConf>(rule);
    if (!conf) return Fault(who, ": rule ", rule, " is not in GamePatternConf");
    const auto& slots = conf->patternComs;
    // Filled slots must come first, so an empty slot 0 is enough to end the check of this rule.
    if (slots.empty() || slots[0] == 0)
      return Fault("GamePatternConf ", rule, ": no filled slot (", who, ")");
    bool freeSeen = false;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (slots[i] == 0) {
        // From here on a filled slot is a fault: in {5, 0, 8} slot 2 is reported, and combination
        // 8 is not followed from this rule.
        freeSeen = true;
      } else if (freeSeen) {
        Fault("GamePatternConf ", rule, ": slot ", i, " is filled after a free slot");
      } else {
        CheckCombination(slots[i], rule);
      }
    }
  }

  void CheckCombination(int32_t key, int32_t rule) {
    if (!checkedCombinations_.insert(key).second) return;
    auto combo = Find<GamePatternCombineInfo>(key);
    if (!combo)
      return Fault("GamePatternConf ", rule, ": combination ", key, " is not in GamePatternCombineInfo");
    const auto& steps = combo->patternIDs;
    // A length shorter than the step list is allowed; the steps past it are simply not played.
    if (combo->length < 0 || combo->length > static_cast<int32_t>(steps.size()))
      Fault("GamePatternCombineInfo ", key, ": length ", combo->length, " is outside its ", steps.size(),
            " steps");
    // Covers the steps beyond length too, although PatternsOfRule leaves those out.
    for (size_t s = 0; s < steps.size(); ++s) {
      if (steps[s] != 0 && !Find<GamePatternInfo>(steps[s]))
        Fault("GamePatternCombineInfo ", key, ": step ", s, " names spawn row ", steps[s],
              ", which is missing");
    }
  }

  void CheckCells(int32_t pattern, const std::set<int32_t>& levelKinds, bool healItem,
                  const std::string& who) {
    auto row = Find<GamePatternInfo>(pattern);
    if (!row) return;  // reported with its combination
    for (size_t c = 0; c < row->itemIDs.size(); ++c) {
      int32_t v = row->itemIDs[c];
      // Codes are read in blocks of a hundred. Empty cells, 101 to 200 and 301 to 400 need nothing
      // from the level's sets.
      if (v == 0 || (v > 100 && v <= 200) || (v > 300 && v <= 400)) continue;
      if (v >= 1 && v <= 100) {
        // The code itself gives the kind, so 19 asks for kind 19. As LevelBlockKinds holds no kind
        // above 21, a code from 22 up to 100 is always a fault.
        if (!levelKinds.count(v % 100))
          Fault("GamePatternInfo ", pattern, ": column ", c, " asks for block kind ", v % 100,
                ", which the block set does not provide (", who, ")");
      } else if (v > 200 && v <= 300) {
        // Only 201 can pass, and only when the spawn set holds the heal item.
        if (v % 100 != kHealItem || !healItem)
          Fault("GamePatternInfo ", pattern, ": column ", c, " asks for item ", v % 100,
                ", which the level does not keep (", who, ")");
      } else {
        Fault("GamePatternInfo ", pattern, ": column ", c, " holds ", v, ", which is no cell code");
      }
    }
  }

 private:
  std::set<int32_t> checkedRules_;
  std::set<int32_t> checkedCombinations_;
};

}  // namespace

std::set<int32_t> PatternsOfRule(int32_t rule) {
  std::set<int32_t> out;
  auto conf = Find<GamePatternConf>(rule);
  if (!conf) return out;
  for (int32_t key : conf->patternComs) {
    if (key == 0) continue;  // a gap is a fault of its own; the draw still reaches past it
    auto combo = Find<GamePatternCombineInfo>(key);
    if (!combo) continue;
    // Limits the count to the steps that exist, since a faulty length is reported but still
    // reaches this point; a negative length plays nothing.
    int32_t n = std::min<int32_t>(combo->length, static_cast<int32_t>(combo->patternIDs.size()));
    for (int32_t s = 0; s < n; ++s) {
      if (combo->patternIDs[s] != 0) out.insert(combo->patternIDs[s]);
    }
  }
  return out;
}

std::set<int32_t> PatternsOfLevel(const GameConf& row) {
  if (row.gameID == kBonusRule) return PatternsOfRule(kBonusRule);
  std::set<int32_t> out;
  // At 0 only spFruitRule can be drawn, at 100 only fruitRule, and in between both. The reach
  // calls in Check use the same two tests and must change together with these.
  if (row.fruitRulePer > 0) out = PatternsOfRule(row.fruitRule);
  if (row.fruitRulePer < 100) out.merge(PatternsOfRule(row.spFruitRule));
  return out;
}

std::set<int32_t> BlockKindsOf(const std::set<int32_t>& patterns) {
  std::set<int32_t> kinds;
  for (int32_t key : patterns) {
    auto row = Find<GamePatternInfo>(key);
    if (!row) continue;
    for (int32_t v : row->itemIDs) {
      // Cells {3, 0, 103, 201, 3} give just kind 3: other codes are passed over and repeats
      // collapse in the set.
      if (v >= 1 && v <= 100) kinds.insert(v % 100);
    }
  }
  return kinds;
}

std::set<int32_t> LevelBlockKinds() {
  std::set<int32_t> kinds;
  auto set = Find<GameBlockInfo>(kSpawnSet);
  if (!set) return kinds;
  for (int32_t id : set->blockIDs) {
    if (id == 0) continue;
    auto info = Find<BlockInfo>(id);
    // The kind comes from the BlockInfo row's type, not from the id in the slot. Missing rows are
    // skipped here because Check reports them.
    if (info && (IsColourType(info->type) || IsOtherType(info->type))) kinds.insert(info->type);
  }
  return kinds;
}

std::map<int32_t, Spawned> BlocksWithin(const GameConf& row, double seconds) {
  std::map<int32_t, double> rules;  // rule -> share of the combination draws
  if (row.gameID == kBonusRule) {
    rules[kBonusRule] = 1.0;
  } else {
    double special = SpecialRuleShare(row.fruitRulePer);
    // Shares are added because fruitRule and spFruitRule may name the same rule, which then gets
    // the full 1.0.
    if (special < 1.0) rules[row.fruitRule] += 1.0 - special;
    if (special > 0.0) rules[row.spFruitRule] += special;
  }
  // One combination as reached through one rule: its overall chance, the ticks it takes and the
  // blocks it drops.
  struct Drawn {
    double share;
    int32_t steps;
    std::map<int32_t, int32_t> blocks;  // kind -> blocks over the combination's steps
  };
  std::vector<Drawn> drawn;
  std::set<int32_t> kinds;
  double meanSteps = 0.0;
  for (const auto& [rule, ruleShare] : rules) {
    for (const auto& [key, comboShare] : CombinationShares(rule)) {
      auto combo = Find<GamePatternCombineInfo>(key);
      if (!combo) continue;
      // The chance of the rule times the chance of the combination within it. The clamp keeps the
      // step index inside patternIDs whatever length says.
      Drawn d{ruleShare * comboShare,
              std::clamp<int32_t>(combo->length, 0, static_cast<int32_t>(combo->patternIDs.size())),
              {}};
      for (int32_t s = 0; s < d.steps; ++s) {
        auto pattern = combo->patternIDs[s] == 0 ? nullptr : Find<GamePatternInfo>(combo->patternIDs[s]);
        // An empty or missing step adds no blocks but still counts in d.steps, because it uses up
        // a spawn tick.
        if (!pattern) continue;
        for (int32_t v : pattern->itemIDs)
          if (v >= 1 && v <= 100) ++d.blocks[v % 100];
      }
      for (const auto& [kind, n] : d.blocks) kinds.insert(kind);
      meanSteps += d.share * d.steps;
      drawn.push_back(std::move(d));
    }
  }
  std::map<int32_t, Spawned> out;
  // Both divisions by meanSteps below depend on this exit.
  if (meanSteps <= 0.0) return out;
  // Combinations follow one another independently: over N ticks about N / E[L] of them are played, so the
  // count has mean N * mu, mu = E[R] / E[L], and variance about N / E[L] * E[(R - mu L)^2] (R and L the
  // blocks and steps of a drawn combination).
  const auto ticks = static_cast<double>(SpawnTicksWithin(row, seconds));
  // Take two combinations of share 0.5 and 10 steps each, one with 20 blocks of the kind and one
  // with none. Then meanBlocks is 10, perTick is 1, the deviations are 10 and -10, and scatter is
  // 100. Over 101 ticks that gives 101 expected and a spread of sqrt(10.1 * 100), about 31.8.
  for (int32_t kind : kinds) {
    double meanBlocks = 0.0;
    for (const auto& d : drawn) {
      auto it = d.blocks.find(kind);
      if (it != d.blocks.end()) meanBlocks += d.share * it->second;
    }
    const double perTick = meanBlocks / meanSteps;
    double scatter = 0.0;
    for (const auto& d : drawn) {
      auto it = d.blocks.find(kind);
      // Combinations without the kind must be included: their shortfall is part of the spread.
      double off = (it == d.blocks.end() ? 0 : it->second) - perTick * d.steps;
      scatter += d.share * off * off;
    }
    out[kind] = Spawned{ticks * perTick, std::sqrt(ticks / meanSteps * scatter)};
  }
  return out;
}

int64_t SpawnTicksWithin(const GameConf& row, double seconds) {
  // Avoids dividing by zero; Check reports such an interval separately.
  if (row.blockInterval < 1) return 0;
  // At 45 frames a second, 120 seconds are 5400 frames; a blockInterval of 54 gives 100 ticks plus
  // the one on the first frame, 101.
  return 1 + static_cast<int64_t>(std::floor(seconds * kFramesPerSecond / row.blockInterval));
}

bool GoalFits(int32_t count, const Spawned& spawned) {
  // With 101 expected and a spread of 31.8, the spread margin is about 40.7. A count of 50 needs
  // 50 + 50 = 100 and passes, 51 needs 102 and fails; for counts below 40.7 the spread margin is
  // the larger one.
  return spawned.expected >= count + std::max((kGoalMargin - 1.0) * count, kSpreadMargin * spawned.spread);
}

std::vector<std::string> Check() {
  Checker check;

  auto blocks = Find<GameBlockInfo>(kSpawnSet);
  if (!blocks) {
    check.Fault("GameBlockInfo: spawn set ", kSpawnSet, " is missing");
  } else {
    for (size_t i = 0; i < blocks->blockIDs.size(); ++i) {
      int32_t id = blocks->blockIDs[i];
      if (id != 0 && !Find<BlockInfo>(id))
        check.Fault("GameBlockInfo ", kSpawnSet, ": slot ", i, " names block ", id,
                    ", which is not in BlockInfo");
    }
  }
  // Found before the level loop because CheckCells needs it to judge item cells.
  bool healItem = false;
  auto buffs = Find<GameBuffInfo>(kSpawnSet);
  if (!buffs) {
    check.Fault("GameBuffInfo: spawn set ", kSpawnSet, " is missing");
  } else {
    for (size_t i = 0; i < buffs->buffTypes.size(); ++i) {
      int32_t id = buffs->buffTypes[i];
      if (id == 0) continue;
      if (!Find<BuffInfo>(id))
        check.Fault("GameBuffInfo ", kSpawnSet, ": slot ", i, " names item ", id,
                    ", which is not in BuffInfo");
      else if (id == kHealItem)
        healItem = true;
    }
  }
  const std::set<int32_t> levelKinds = LevelBlockKinds();
  // Block kinds reached by each rule, kept so that levels sharing a rule do not walk its
  // combinations again.
  std::map<int32_t, std::set<int32_t>> ruleKinds;
  std::set<int32_t> checkedPatterns;

  for (const auto& [key, row] : GameConf::GetRoot()) {
    const std::string who = engine::Log::Join("GameConf ", key);
    const bool bonus = key == kBonusRule;
    // A fault does not end the row's checks, so the later steps have to cope with the bad values
    // reported here.
    if (row->blockInterval < 1) check.Fault(who, ": blockInterval ", row->blockInterval, " is below 1");
    if (row->blockIntervalLimit < 1)
      check.Fault(who, ": blockIntervalLimit ", row->blockIntervalLimit, " is below 1");
    if (row->fruitRulePer < 0 || row->fruitRulePer > 100)
      check.Fault(who, ": fruitRulePer ", row->fruitRulePer, " is outside 0 to 100");
    if (!bonus && (row->gameMode < 2 || row->gameMode > 4))
      check.Fault(who, ": gameMode ", row->gameMode, " is not 2, 3 or 4");
    if (bonus) {
      check.CheckRule(kBonusRule, who);
    } else {
      // Both rules must be sound even when fruitRulePer means one is never drawn; the reach calls
      // below follow only those that can be.
      check.CheckRule(row->fruitRule, who);
      check.CheckRule(row->spFruitRule, who);
    }
    // What a rule reaches is the same for every level that names it; each spawn row is checked once.
    std::set<int32_t> kinds;
    auto reach = [&](int32_t rule) {
      // try_emplace adds an empty set for a new rule and tells whether it was new, so the walk
      // runs once per rule while the merge into kinds runs for each level.
      auto [it, fresh] = ruleKinds.try_emplace(rule);
      if (fresh) {
        std::set<int32_t> patterns = PatternsOfRule(rule);
        for (int32_t p : patterns) {
          // A spawn row can belong to several rules; its cell faults carry the name of the level
          // that reached it first.
          if (checkedPatterns.insert(p).second) check.CheckCells(p, levelKinds, healItem, who);
        }
        it->second = BlockKindsOf(patterns);
      }
      kinds.insert(it->second.begin(), it->second.end());
    };
    if (bonus) {
      reach(kBonusRule);
    } else {
      if (row->fruitRulePer > 0) reach(row->fruitRule);
      if (row->fruitRulePer < 100) reach(row->spFruitRule);
    }
    if (!bonus && row->gameMode == 4) {
      LimitedCondition goal;
      std::string error;
      if (!TryParseLimitedCondition(row->limitedCondition, goal, error)) {
        check.Fault(who, ": limitedCondition \"", row->limitedCondition, "\": ", error);
      } else {
        const auto spawned = BlocksWithin(*row, kGoalSeconds);
        for (const auto& [kind, count] : goal.counts) {
          // The kind has to appear in a spawn row this level can play and also be provided by the
          // block set. A kind failing this skips the quantity test, so it is reported once.
          if (!kinds.count(kind) || !levelKinds.count(kind)) {
            check.Fault(who, ": limitedCondition asks for kind ", kind, ", which the level never spawns");
            continue;
          }
          auto it = spawned.find(kind);
          Spawned got = it == spawned.end() ? Spawned{} : it->second;
          // Without a valid interval the tick count is 0 and each kind asked for would fail as
          // well, repeating the blockInterval fault already given.
          if (row->blockInterval >= 1 && !GoalFits(count, got))
            check.Fault(who, ": limitedCondition asks for ", count, " of kind ", kind,
                        ", but the level spawns about ", OneDecimal(got.expected), " (spread ",
                        OneDecimal(got.spread), ") of them in ", kGoalSeconds,
                        " s, too few to meet it in time");
        }
      }
    }
    // Looks at kinds 1, 2 and 3 alone, fewer than IsColourType accepts.
    if (!bonus && row->gameMode == 2 && !kinds.count(1) && !kinds.count(2) && !kinds.count(3))
      check.Fault(who, ": a mode-2 level that spawns no colour block");
  }
  return check.faults;
}

}  // namespace BattleTables
