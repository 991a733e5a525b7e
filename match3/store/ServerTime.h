// The time the life timer counts by: a plain GET of the time endpoint (its address the setting
// "serverTimeUrl"; empty means none), answered with a date and time as text. A request gives up
// after `timeout` seconds of real time; an answer longer than 256 bytes, or one that does not read as
// a date and time, is logged and the device's clock stands in. One frame after the answer
// `dateReceived` is set and OnDateReceived raised. A component of the level scene (THIS, per App).
//
// Times are whole seconds since 1970 (UTC); their text is "YYYY-MM-DD HH:MM:SS".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace Fernlace::Scripts::Core {

class ServerTime : public engine::Behaviour {
 public:
  static ServerTime* THIS();
  // Subscribers of the arrival of a date (the component's static event).
  static std::vector<std::function<void()>>& OnDateReceived();

  int64_t serverTime = 0;
  bool dateReceived = false;
  float timeout = 5;
  static constexpr size_t kMaxAnswer = 256;

  void GetServerTime();
  // The server's time once received, else the device's.
  static int64_t Now();
  static std::string NowText() { return Format(Now()); }

  // "YYYY-MM-DD HH:MM:SS" (a "T" for the blank, a trailing "Z" allowed); none for anything else.
  static std::optional<int64_t> Parse(const std::string& text);
  static std::string Format(int64_t seconds);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::Step Request();
};

}  // namespace Fernlace::Scripts::Core
