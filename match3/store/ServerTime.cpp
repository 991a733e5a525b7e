/*
 * Supplies the current time to the life timer and converts it to and from text. Enabling the
 * component starts the Request coroutine, which takes the endpoint's answer or falls back to the
 * device's clock, then sets dateReceived and calls the subscribers. Now reads the device's clock
 * until that flag is set and the stored serverTime afterwards. Format writes the form that Parse
 * accepts, so saved dates can be read back.
 */
#include "match3/store/ServerTime.h"

#include <cctype>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Settings.h"
#include "engine/net/Http.h"

namespace Fernlace::Scripts::Core {
namespace {

// One per App. The subscribers are kept apart from the component, so they stay when it is
// destroyed.
struct Slot {
  engine::Ref<ServerTime> instance;
  std::vector<std::function<void()>> onDateReceived;
};
Slot& S() {
  return engine::App::Current().Singleton<Slot>();
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day at the end; January and February belong
  // to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days from March 1, where (153 * month + 2) / 5 gives the days before the month: March 0, April
  // 31, May 61.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01.
  // For 1970-01-01 the era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

ServerTime* ServerTime::THIS() {
  return engine::App::HasCurrent() ? S().instance.get() : nullptr;
}

std::vector<std::function<void()>>& ServerTime::OnDateReceived() {
  return S().onDateReceived;
}

int64_t ServerTime::Now() {
  ServerTime* t = THIS();
  if (t && t->dateReceived) return t->serverTime;
  return engine::App::Current().clock().UtcSeconds();
}

std::optional<int64_t> ServerTime::Parse(const std::string& text) {
  std::string s = text;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  // Trailing blanks are gone by now, so an answer ending in "Z" and a line break is read too.
  if (!s.empty() && s.back() == 'Z') s.pop_back();
  if (s.size() != 19) return std::nullopt;
  const char* shape = "dddd-dd-dd dd:dd:dd";
  // The shape is checked before any number is read, so stoi below gets digits alone and cannot
  // throw.
  for (size_t i = 0; i < 19; ++i) {
    char c = s[i];
    if (shape[i] == 'd') {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    } else if (i == 10) {
      if (c != ' ' && c != 'T') return std::nullopt;
    } else if (c != shape[i]) {
      return std::nullopt;
    }
  }
  auto num = [&](size_t at, size_t n) { return std::stoi(s.substr(at, n)); };
  int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2), sec = num(17, 2);
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes kDays in the next test.
  if (y < 1970 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  if (d > kDays[mo - 1] + (mo == 2 && IsLeap(y) ? 1 : 0)) return std::nullopt;
  // For example, "1970-01-02 00:01:05" gives 86400 + 65 = 86465.
  return DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + sec;
}

std::string ServerTime::Format(int64_t seconds) {
  engine::DateTime t = engine::Clock::Breakdown(seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

void ServerTime::Awake() {
  S().instance = this;
}

void ServerTime::OnEnable() {
  GetServerTime();
}

void ServerTime::OnDestroy() {
  // A component that has been replaced must not clear its successor.
  if (S().instance.get() == this) S().instance.reset();
}

void ServerTime::GetServerTime() {
  if (isActiveAndEnabled()) StartCoroutine(Request());
}

engine::Step ServerTime::Request() {
  const std::string url = engine::io::Settings::Get("serverTimeUrl");
  // Stays empty on every failure path, so the fallback to the device's clock is in one place
  // below.
  std::optional<int64_t> answer;
  if (url.empty()) {
    engine::Log::Debug("ServerTime: no time endpoint set; the device's clock is used");
  } else {
    auto req = engine::net::HttpRequest::Get(url);
    const float started = engine::Time::realtimeSinceStartup();
    while (!req->isDone()) {
      // Measured in real time, so a slowed or stopped game clock does not stretch the wait.
      if (engine::Time::realtimeSinceStartup() - started >= timeout) {
        req->Abort();
        break;
      }
      co_await engine::NextFrame{};
    }
    if (req->hasError() || req->responseCode() != 200) {
      engine::Log::Warning("ServerTime: no answer from the time endpoint (",
                           req->hasError() ? req->error() : "status " + std::to_string(req->responseCode()),
                           "); the device's clock is used");
    } else if (req->text().size() > kMaxAnswer) {
      engine::Log::Warning("ServerTime: the answer is ", req->text().size(), " bytes, more than ", kMaxAnswer,
                           "; the device's clock is used");
    } else if (!(answer = Parse(req->text()))) {
      engine::Log::Warning(
          "ServerTime: the answer does not read as a date and time; the device's clock is used");
    }
  }
  // Set before dateReceived, because Now switches to this value as soon as the flag is true.
  serverTime = answer ? *answer : engine::App::Current().clock().UtcSeconds();
  co_await engine::NextFrame{};
  dateReceived = true;
  // Looping over a copy lets a subscriber add or remove entries without upsetting the loop. The
  // device's clock counts as an arrival too, so they are called after a failed request as well.
  auto listeners = OnDateReceived();
  for (auto& fn : listeners)
    if (fn) fn();
}

}  // namespace Fernlace::Scripts::Core
