/*
 * Records analytics and crash calls instead of sending them. The static service methods turn their
 * arguments into a JSON object and pass it through Record to the App's AnalyticsLog. Write stamps
 * it, appends one line to a buffered file and keeps a copy in a bounded queue in memory. One mutex
 * guards the queue and the file state; Impl's own methods take no lock and expect the caller to
 * hold it. The file opens on the first append, is flushed at the end of a frame and reopens by
 * itself after a failure or a roll over.
 */
#include "engine/platform/Analytics.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Settings.h"
#include "engine/platform/SdkThread.h"

namespace engine::platform {

struct AnalyticsLog::Impl {
  mutable std::mutex mutex;
  std::deque<AnalyticsRecord> memory;
  bool fileEnabled = true;
  uint64_t rollOver = kRollOverBytes;
  // Set once in the constructor and not changed afterwards, which is why File() reads it without
  // the lock.
  std::filesystem::path file;
  // Null means closed. Append opens it on demand, so any method may close it without further
  // bookkeeping.
  std::FILE* out = nullptr;
  // Length of the open file, counting bytes still in the stdio buffer. Open measures it and Append
  // adds to it, so no file query is needed for each line.
  uint64_t size = 0;
  bool failureLogged = false;
  // Id of the flush hook; 0 means none was added, and the destructor then has nothing to remove.
  int frameHook = 0;

  // Reads errno, so call it straight after the failing operation. Only the first failure in the
  // log's lifetime is reported; a later one returns at once, even if writing worked in between.
  void Fail(const char* what) {
    if (failureLogged) return;
    failureLogged = true;
    Log::Error("Analytics: cannot ", what, " ", file.string(), ": ", std::strerror(errno),
               "; events are kept in memory only");
  }

  // A writer killed in the middle of a line leaves it torn; a record appended to it would be
  // garbled too. The file is cut back to its last line feed before anything is added.
  void CutTornLine() {
    // Works backwards in chunks of 4096 bytes until a line feed turns up. With 10000 bytes and the
    // last feed at offset 9000, the first chunk starts at 5904, the feed is found at 3096 within
    // it, and keep becomes 5904 + 3096 + 1 = 9001, so 999 bytes go. A file without a feed is cut
    // to nothing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return;
    std::fseek(in, 0, SEEK_END);
    const long end = std::ftell(in);
    long keep = end;
    char chunk[4096];
    while (keep > 0) {
      const long from = std::max(0L, keep - static_cast<long>(sizeof chunk));
      std::fseek(in, from, SEEK_SET);
      const size_t got = std::fread(chunk, 1, static_cast<size_t>(keep - from), in);
      if (got != static_cast<size_t>(keep - from)) {
        keep = end;  // unreadable: left as it is
        break;
      }
      const size_t feed = std::string_view(chunk, got).rfind('\n');
      if (feed != std::string_view::npos) {
        keep = from + static_cast<long>(feed) + 1;
        break;
      }
      // No feed in this chunk: the next one ends where this one began, so no byte is read twice
      // and the loop ends at 0.
      keep = from;
    }
    std::fclose(in);
    // Covers a file that ends in a feed, an empty one and one that could not be read: nothing is
    // cut.
    if (keep == end) return;
    std::filesystem::resize_file(file, static_cast<uintmax_t>(keep), ec);
    if (ec)
      Log::Error("Analytics: ", file.string(), " ends in a torn line that cannot be cut: ", ec.message());
    else
      Log::Error("Analytics: ", file.string(), " ended in a torn line of ", end - keep,
                 " bytes; cut back to its last line feed");
  }

  bool Open() {
    if (out) return true;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Must come before the fopen, so that the position measured below is that of the cut file. As
    // every reopening passes here, half a line left by a failed write is also removed before the
    // next record.
    CutTornLine();
    out = std::fopen(file.c_str(), "ab");
    if (!out) {
      Fail("open");
      return false;
    }
    // setvbuf is only valid before any other operation on the stream. The buffer holds 65536
    // bytes; if a frame writes more, part of it reaches the file before the frame ends.
    std::setvbuf(out, nullptr, _IOFBF, 1 << 16);
    std::fseek(out, 0, SEEK_END);
    long at = std::ftell(out);
    size = at > 0 ? static_cast<uint64_t>(at) : 0;
    return true;
  }

  void Flush() {
    // A failed flush closes the file, and the next Append tries to open it anew.
    if (out && std::fflush(out) != 0) {
      Fail("write");
      Close();
    }
  }

  void Close() {
    // fclose writes out what is still buffered, so it can fail like a write. The stream is gone in
    // either case, hence out is cleared regardless of the result.
    if (out && std::fclose(out) != 0) Fail("write");
    out = nullptr;
  }

  void Append(const std::string& line) {
    if (!Open()) return;
    // The check runs before the write, so a line is never split over two files. With the limit of
    // 8388608, a size of 8388500 and a line of 200 bytes give 8388700 and roll over; a sum equal
    // to the limit still fits. The test for size > 0 lets a line longer than the limit go into an
    // empty file instead of rolling over an empty one.
    if (size > 0 && size + line.size() > rollOver) {
      // Closed first, so that the buffered lines end up in the full file before it gets its new
      // name.
      Close();
      auto full = file;
      full += ".1";
      std::error_code ec;
      std::filesystem::rename(file, full, ec);
      if (ec) {
        // The filesystem call reports through ec, while Fail takes its text from errno.
        errno = ec.value();
        Fail("roll over");
      }
      // After a failed rename this reopens the same file, and the line is added to it beyond the
      // limit.
      if (!Open()) return;
    }
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
      Fail("write");
      Close();
      return;
    }
    size += line.size();
  }
};

AnalyticsLog& AnalyticsLog::Current() {
  return App::Current().Singleton<AnalyticsLog>();
}

AnalyticsLog::AnalyticsLog() : impl_(std::make_unique<Impl>()) {
  impl_->file = io::Paths::PersistentDataPath() / kFileName;
  // The lines of a frame reach the file at its end: a crash loses at most the frame's records.
  if (App::HasCurrent())
    impl_->frameHook = App::Current().AddPhaseHook(FramePhase::LateUpdate, [this] { Flush(); });
}

AnalyticsLog::~AnalyticsLog() {
  // The hook captures this, so it has to go before the object does. Closing afterwards writes the
  // lines of the unfinished frame.
  if (impl_->frameHook && App::HasCurrent()) App::Current().RemovePhaseHook(impl_->frameHook);
  impl_->Close();
}

void AnalyticsLog::Flush() {
  std::lock_guard lock(impl_->mutex);
  impl_->Flush();
}

void AnalyticsLog::Write(std::string_view sink, std::string_view call, std::string_view name, Json params) {
  // The record owns copies of the views, since it outlives the call. Without an App the time is 0.
  AnalyticsRecord record{App::HasCurrent() ? App::Current().clock().UtcMillis() : 0, std::string(sink),
                         std::string(call), std::string(name), std::move(params)};
  std::lock_guard lock(impl_->mutex);
  if (impl_->fileEnabled) {
    // By default dump throws on text that is not UTF-8; replace keeps a bad string from losing the
    // record. The indent of -1 gives compact output, and line feeds inside strings are escaped, so
    // a record is exactly one line, as CutTornLine relies on.
    constexpr auto kReplace = Json::error_handler_t::replace;
    std::string line = "{\"ms\":" + std::to_string(record.ms) +
                       ",\"sink\":" + Json(record.sink).dump(-1, ' ', false, kReplace) +
                       ",\"call\":" + Json(record.call).dump(-1, ' ', false, kReplace) +
                       ",\"name\":" + Json(record.name).dump(-1, ' ', false, kReplace) +
                       ",\"params\":" + record.params.dump(-1, ' ', false, kReplace) + "}\n";
    impl_->Append(line);
  }
  // Comes after the line is built, because the record is moved from here. It runs whether or not
  // the file could be written.
  impl_->memory.push_back(std::move(record));
  // One record enters per call, so dropping one from the front is enough to hold the limit.
  if (impl_->memory.size() > kMemoryRecords) impl_->memory.pop_front();
}

std::vector<AnalyticsRecord> AnalyticsLog::Records() const {
  std::lock_guard lock(impl_->mutex);
  // Returns copies made under the lock, so the caller can read them while other threads go on
  // writing.
  return {impl_->memory.begin(), impl_->memory.end()};
}

std::vector<AnalyticsRecord> AnalyticsLog::Records(std::string_view sink, std::string_view call) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<AnalyticsRecord> out;
  for (const auto& r : impl_->memory)
    if (r.sink == sink && r.call == call) out.push_back(r);
  return out;
}

void AnalyticsLog::ClearMemory() {
  std::lock_guard lock(impl_->mutex);
  impl_->memory.clear();
}

void AnalyticsLog::SetFileEnabled(bool enabled) {
  std::lock_guard lock(impl_->mutex);
  impl_->fileEnabled = enabled;
  // Closing writes out the buffered lines. Once enabled again, the next Append reopens the file
  // and continues at its end.
  if (!enabled) impl_->Close();
}

void AnalyticsLog::SetRollOverBytes(uint64_t bytes) {
  std::lock_guard lock(impl_->mutex);
  // Takes effect with the next Append; a file already beyond the new limit is rolled over then,
  // not here.
  impl_->rollOver = bytes;
}

std::filesystem::path AnalyticsLog::File() const {
  return impl_->file;
}

// ---- the services ---------------------------------------------------------------------------

namespace {

void Record(std::string_view sink, std::string_view call, std::string_view name,
            Json params = Json::object()) {
  AnalyticsLog::Current().Write(sink, call, name, std::move(params));
}

Json One(const char* key, const std::string& value) {
  Json j = Json::object();
  j[key] = value;
  return j;
}

double RealTime() {
  return App::Current().time().realtimeSinceStartup;
}

// The tracked service's event timers.
struct EventTimers {
  std::mutex mutex;
  // Start times by event name, in RealTime seconds. An entry lives from TimeEvent to the next
  // Track of that name.
  std::map<std::string, double, std::less<>> started;
};

}  // namespace

const char* TypedEventService::NameOf(Dependencies d) {
  switch (d) {
    case Dependencies::Available:
      return "Available";
    case Dependencies::UnavailableDisabled:
      return "UnavailableDisabled";
    case Dependencies::UnavailableInvalid:
      return "UnavailableInvalid";
    case Dependencies::UnavailableMissing:
      return "UnavailableMissing";
    case Dependencies::UnavailablePermission:
      return "UnavailablePermission";
    case Dependencies::UnavailableUpdating:
      return "UnavailableUpdating";
    case Dependencies::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case Dependencies::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "UnavailableOther";
}

TypedEventService::Dependencies TypedEventService::Parse(std::string_view name) {
  // Counts on the enumerators running from 0 without gaps and on UnavailableOther being last; one
  // added after it would not be recognised. The comparison is case-sensitive.
  for (int i = 0; i <= static_cast<int>(Dependencies::UnavailableOther); ++i) {
    auto d = static_cast<Dependencies>(i);
    if (name == NameOf(d)) return d;
  }
  return Dependencies::UnavailableOther;
}

void TypedEventService::SetUserId(const std::string& id) {
  Record("typed", "userId", "", One("id", id));
}

void TypedEventService::SetUserProperty(const std::string& name, const std::string& value) {
  Record("typed", "userProperty", name, One("value", value));
}

void TypedEventService::LogEvent(const std::string& name, const Params& params) {
  Json j = Json::object();
  // Visiting keeps the type: an int64_t 3 is written as 3, a double 3 as 3.0 and a string in
  // quotes. If a key occurs twice, the last value wins.
  for (const auto& [key, value] : params) std::visit([&, k = &key](const auto& v) { j[*k] = v; }, value);
  Record("typed", "event", name, std::move(j));
}

void TypedEventService::CheckAndFixDependencies(std::function<void(Dependencies)> done) {
  // The App and the setting are taken on the calling thread, and the worker uses only these
  // captures. The App has to live until the posted work has run.
  App* app = &App::Current();
  std::string setting = io::Settings::Get("analyticsDependencies", "Available");
  SdkThread::Current().Post([app, setting, done = std::move(done)] {
    Dependencies status = Parse(setting);
    app->PostToMainThread([done, status] {
      // An empty callback is allowed; the check still runs and its answer is dropped.
      if (done) done(status);
    });
  });
}

void TrackedEventService::Identify(const std::string& distinctId) {
  Record("tracked", "identify", "", One("distinctId", distinctId));
}

void TrackedEventService::Login(const std::string& accountId) {
  Record("tracked", "login", "", One("accountId", accountId));
}

void TrackedEventService::CalibrateTimeWithNtp(const std::string& host) {
  // Recorded only: the stand-in keeps the App's clock.
  Record("tracked", "calibrateTime", "", One("host", host));
}

void TrackedEventService::EnableAutoTrack() {
  Record("tracked", "enableAutoTrack", "all");
}

void TrackedEventService::TimeEvent(const std::string& name) {
  auto& timers = App::Current().Singleton<EventTimers>();
  {
    // A second TimeEvent for the same name restarts its timer. The block frees this mutex before
    // Record takes the log's, so the two are not held together.
    std::lock_guard lock(timers.mutex);
    timers.started[name] = RealTime();
  }
  Record("tracked", "timeEvent", name);
}

void TrackedEventService::Track(const std::string& name, Json properties) {
  // Assigning by key throws on a JSON array or a plain value, so anything but an object becomes an
  // empty one.
  if (!properties.is_object()) properties = Json::object();
  auto& timers = App::Current().Singleton<EventTimers>();
  {
    std::lock_guard lock(timers.mutex);
    auto it = timers.started.find(name);
    if (it != timers.started.end()) {
      // Started at 12.0 and tracked at 15.5, the event carries 3.5, replacing a value the caller
      // gave under that key. Erasing the entry makes the timer good for one Track; the next has no
      // duration unless TimeEvent runs again.
      properties["event_duration"] = RealTime() - it->second;
      timers.started.erase(it);
    }
  }
  Record("tracked", "event", name, std::move(properties));
}

void AccountEventService::SetAccountId(const std::string& id) {
  Record("account", "accountId", "", One("id", id));
}

void AccountEventService::OnEvent(const std::string& name, Json properties) {
  // A record's params are always an object here, so null or an array is replaced by an empty one.
  if (!properties.is_object()) properties = Json::object();
  Record("account", "event", name, std::move(properties));
}

void CrashReporter::SetUserId(const std::string& id) {
  Record("crash", "userId", "", One("id", id));
}

void CrashReporter::Log(const std::string& message) {
  Record("crash", "log", "", One("message", message));
}

void EngineAnalytics::CustomEvent(const std::string& name, Json params) {
  if (!params.is_object()) params = Json::object();
  Record("engine", "event", name, std::move(params));
}

void EngineAnalytics::RequestAdvertisingIdentifier(
    std::function<void(const std::string&, bool, const std::string&)> done) {
  // Posted rather than called directly, so the callback does not run inside the caller's own call.
  App::Current().PostToMainThread([done = std::move(done)] {
    if (done) done("", false, "");
  });
}

void WaitForAnalyticsWorker() {
  SdkThread::Current().WaitIdle();
}

}  // namespace engine::platform
