// The mode-4 goal of a level row (GameConf::limitedCondition): pairs "kind,count" joined by "|", for
// example "1,10|2,10" (ten BLUE and ten GREEN blocks, a goal of twenty). The kind is a BlockType value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// kind -> count, in the order the text lists them (the battle's quota board shows them in that order).
struct LimitedCondition {
  std::vector<std::pair<int32_t, int32_t>> counts;

  bool empty() const { return counts.empty(); }
  // The goal's total: the sum of the counts.
  int64_t Total() const;
  // The count of a kind, 0 when the kind is not listed.
  int32_t CountOf(int32_t kind) const;
};

// Strict reading: at least one pair; each pair exactly two decimal integers (blanks around a number are
// allowed), a kind from 1 to 99 and a count of at least 1; no kind twice. On a fault `error` says what
// is wrong and the result is empty.
bool TryParseLimitedCondition(std::string_view text, LimitedCondition& out, std::string& error);

// For the battle: the goal of a row's text. A malformed text (an edited table file) logs one error line
// naming the game id and the text, and gives an empty goal instead of failing the run.
LimitedCondition ParseLimitedCondition(std::string_view text, int32_t gameID);
