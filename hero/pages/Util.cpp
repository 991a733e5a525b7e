#include "hero/pages/Util.h"

#include <utility>

namespace Qz {

const std::map<int, int>& Util::heroIDtoIndex() {
  static const std::map<int, int> m{{1001, 0}, {2001, 1}, {3001, 2}, {4001, 3}};
  return m;
}

const std::map<int, int>& Util::heroIndextoID() {
  static const std::map<int, int> m{{0, 1001}, {1, 2001}, {2, 3001}, {3, 4001}};
  return m;
}

engine::Step Util::buttonDelay(std::function<void()> action) {
  co_await engine::WaitSeconds{kButtonDelaySeconds};
  if (action) action();
}

std::string Util::GenerateTimeStr(int64_t time) {
  // A negative count (a deadline already past) would give parts like "-1:-5:-3".
  if (time < 0) time = 0;
  int64_t hours = time / 3600;
  int64_t rest = time - hours * 3600;
  int64_t minutes = rest / 60;
  int64_t seconds = rest - minutes * 60;
  auto part = [](int64_t v, bool pad) { return (pad ? "0" : "") + std::to_string(v); };
  return part(hours, time < 36000) + ":" + part(minutes, rest < 600) + ":" + part(seconds, seconds < 10);
}

}  // namespace Qz
