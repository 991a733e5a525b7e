// Log lines with levels, to stderr and to any added sink. Thread safe: the worker thread
// and SDK callbacks log too.
#pragma once

#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Warning, Error };

const char* ToString(LogLevel level);

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  // Concatenates the arguments with no separator: Log::Error("Out of Data Index ", table, key).
  template <class... A>
  static void Debug(const A&... parts) { Write(LogLevel::Debug, Join(parts...)); }
  template <class... A>
  static void Warning(const A&... parts) { Write(LogLevel::Warning, Join(parts...)); }
  template <class... A>
  static void Error(const A&... parts) { Write(LogLevel::Error, Join(parts...)); }

  static void Write(LogLevel level, const std::string& message);

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Lines below this level are not written to stderr (sinks still get everything).
  static void SetStderrLevel(LogLevel level);

  template <class... A>
  static std::string Join(const A&... parts) {
    std::ostringstream out;
    (Put(out, parts), ...);
    return out.str();
  }

 private:
  template <class T>
  static void Put(std::ostringstream& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      out << (value ? "True" : "False");
    } else {
      out << value;
    }
  }
};

// Collects log lines while it lives; for tests.
class LogCapture {
 public:
  struct Entry {
    LogLevel level;
    std::string message;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Entry> Entries() const;
  // True when some line of the level (or any level) contains the text.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear();

 private:
  int id_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace engine
