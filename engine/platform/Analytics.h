// Stand-ins of the analytics services the game reports to: three event services, a crash reporter
// and the engine's own analytics. Nothing leaves the machine: every call is one record, kept in
// memory (the newest 10,000) and appended as one JSON line to "analytics.jsonl" in the persistent data
// folder:
//   {"ms":<UTC ms>,"sink":"<sink>","call":"<call>","name":"<name>","params":{...in the map's order}}
// Sinks: "typed" (TypedEventService), "tracked" (TrackedEventService), "account" (AccountEventService),
// "crash" (CrashReporter), "engine" (EngineAnalytics). Text that is not UTF-8 is written with U+FFFD in
// place of the bad bytes, so every line parses.
// Lines are buffered and reach the file at the end of each frame (Flush, the App's end, turning the
// file off). The file rolls over at 8 MB (the full one is kept as "analytics.jsonl.1", replacing an older
// one). A failed write is logged once; the records in memory go on.
//
// The asynchronous answers (the dependency check, the advertising id) reach their callbacks on the
// main thread, in a later frame.
//
// Thread safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine::platform {

using Json = nlohmann::ordered_json;

struct AnalyticsRecord {
  int64_t ms = 0;
  std::string sink;
  std::string call;
  std::string name;
  Json params;  // an object
};

class AnalyticsLog {
 public:
  static constexpr uint64_t kRollOverBytes = 8ull * 1024 * 1024;
  static constexpr size_t kMemoryRecords = 10000;
  static constexpr const char* kFileName = "analytics.jsonl";

  // The log of the current App.
  static AnalyticsLog& Current();

  AnalyticsLog();
  ~AnalyticsLog();

  void Write(std::string_view sink, std::string_view call, std::string_view name,
             Json params = Json::object());

  std::vector<AnalyticsRecord> Records() const;
  // The records of one sink and call ("typed", "event").
  std::vector<AnalyticsRecord> Records(std::string_view sink, std::string_view call) const;
  void ClearMemory();

  // Writes the buffered lines to the file now.
  void Flush();
  // Off: memory only.
  void SetFileEnabled(bool enabled);
  void SetRollOverBytes(uint64_t bytes);
  std::filesystem::path File() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The first service: typed parameters, a user id and user properties, and a check that its
// dependencies are there before it runs.
class TypedEventService {
 public:
  using Value = std::variant<std::string, int64_t, double>;
  using Params = std::vector<std::pair<std::string, Value>>;

  // The outcome of the dependency check; its names as NameOf gives them.
  enum class Dependencies {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther
  };
  static const char* NameOf(Dependencies d);
  // "Available" and the other names; anything else is UnavailableOther.
  static Dependencies Parse(std::string_view name);

  static void SetUserId(const std::string& id);
  static void SetUserProperty(const std::string& name, const std::string& value);
  static void LogEvent(const std::string& name, const Params& params);
  // Runs on a worker thread; the answer is the setting "analyticsDependencies" (default "Available").
  // The callback runs on the main thread.
  static void CheckAndFixDependencies(std::function<void(Dependencies)> done);
  // The service's default application handle, once the check succeeded.
  static int64_t DefaultApp() { return 1; }
};

// The second service: a distinct id, an account login, timers for events, a clock calibrated
// against a time server, automatic events.
class TrackedEventService {
 public:
  static void Identify(const std::string& distinctId);
  static void Login(const std::string& accountId);
  static void CalibrateTimeWithNtp(const std::string& host);
  static void EnableAutoTrack();
  // Starts the timer of the event; its next Track carries "event_duration" (seconds of real App time).
  static void TimeEvent(const std::string& name);
  static void Track(const std::string& name, Json properties);
};

// The third service: an account id and events with their whole map.
class AccountEventService {
 public:
  static void SetAccountId(const std::string& id);
  static void OnEvent(const std::string& name, Json properties);
};

class CrashReporter {
 public:
  static void SetUserId(const std::string& id);
  static void Log(const std::string& message);
};

class EngineAnalytics {
 public:
  static void CustomEvent(const std::string& name, Json params);
  // The advertising identifier; answered on the main thread at the start of the next frame.
  // Off the phone the id is "" and tracking is off.
  static void RequestAdvertisingIdentifier(
      std::function<void(const std::string& id, bool trackingEnabled, const std::string& error)> done);
};

// Waits until the stand-ins' worker thread has nothing left to do (its answers are then queued for
// the main thread). For tests.
void WaitForAnalyticsWorker();

}  // namespace engine::platform
