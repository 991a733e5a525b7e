/*
 * Turns a level's goal text into kind and count pairs and answers lookups on them. The strict
 * parser walks the text bar by bar, gathers pairs in a local goal and hands it over only once the
 * whole text has passed. The battle's wrapper turns a refusal into a logged error and an empty
 * goal.
 */
#include "config/LimitedCondition.h"

#include <charconv>

#include "engine/core/Log.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The number must use up the whole trimmed text, so "10x" fails, as does a value beyond 32 bits.
// from_chars accepts no leading plus, so one is dropped first.
bool ReadInt(std::string_view text, int32_t& value) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int64_t LimitedCondition::Total() const {
  // Summed in 64 bits, since several large 32-bit counts could overflow int32_t.
  int64_t total = 0;
  for (const auto& [kind, count] : counts) total += count;
  return total;
}

int32_t LimitedCondition::CountOf(int32_t kind) const {
  for (const auto& [k, count] : counts) {
    if (k == kind) return count;
  }
  return 0;
}

bool TryParseLimitedCondition(std::string_view text, LimitedCondition& out, std::string& error) {
  // Cleared before any check, so every early return leaves the caller an empty goal.
  out.counts.clear();
  LimitedCondition parsed;
  if (Trim(text).empty()) {
    error = "no pair";
    return false;
  }
  size_t start = 0;
  for (;;) {
    // For "1,10|2,10" the bar is at 4, the next pair starts at 5, and finding no further bar ends
    // the loop. A trailing bar leaves an empty pair, which is refused for having no comma.
    size_t bar = text.find('|', start);
    std::string_view pair =
        text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    size_t comma = pair.find(',');
    int32_t kind = 0, count = 0;
    if (comma == std::string_view::npos || pair.find(',', comma + 1) != std::string_view::npos) {
      error = engine::Log::Join("pair \"", pair, "\" is not kind,count");
      return false;
    }
    if (!ReadInt(pair.substr(0, comma), kind) || !ReadInt(pair.substr(comma + 1), count)) {
      error = engine::Log::Join("pair \"", pair, "\" does not hold two decimal integers");
      return false;
    }
    if (kind < 1 || kind > 99) {
      error = engine::Log::Join("kind ", kind, " is not a block kind");
      return false;
    }
    if (count < 1) {
      error = engine::Log::Join("count ", count, " of kind ", kind, " is below 1");
      return false;
    }
    // Zero can only mean "not listed" here, because counts below 1 were refused above.
    if (parsed.CountOf(kind) != 0) {
      error = engine::Log::Join("kind ", kind, " is given twice");
      return false;
    }
    parsed.counts.emplace_back(kind, count);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  out = std::move(parsed);
  return true;
}

LimitedCondition ParseLimitedCondition(std::string_view text, int32_t gameID) {
  LimitedCondition goal;
  std::string error;
  if (!TryParseLimitedCondition(text, goal, error)) {
    engine::Log::Error("GameConf ", gameID, ": limitedCondition \"", text, "\" is malformed (", error,
                       "); the level has no limited goal");
  }
  return goal;
}
