// A level row's limitedCondition as an edited table file could bring it. Whatever the text, the reader
// gives a goal or a refusal; an accepted goal, written back as "kind,count|...", reads to the same goal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/LimitedCondition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  LimitedCondition goal;
  std::string error;
  if (!TryParseLimitedCondition(text, goal, error)) {
    if (!goal.empty() || error.empty()) std::abort();
    return 0;
  }
  std::string again;
  for (const auto& [kind, count] : goal.counts) {
    if (kind < 1 || kind > 99 || count < 1) std::abort();
    again += (again.empty() ? "" : "|") + std::to_string(kind) + "," + std::to_string(count);
  }
  LimitedCondition reread;
  if (!TryParseLimitedCondition(again, reread, error) || reread.counts != goal.counts) std::abort();
  return 0;
}
