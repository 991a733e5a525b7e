// What the game asks the device to do: a toast, opening a web page, vibration and haptic impacts,
// quitting. Each is logged; while an ActionRecorder lives (tests), each is also written down there
// and nothing reaches the system (no browser is started).
//
// OpenURL takes http and https addresses only (no spaces or control characters). It starts the
// setting "urlOpener" (default "xdg-open") with the address as its one argument: an argument vector,
// never a shell, so nothing in the address is interpreted. A headless App opens nothing and only logs.
//
// Main thread, except the log lines.
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

namespace engine::platform {

enum class ToastLength { Short, Long };
enum class HapticImpact { Light, Medium, Heavy };

struct Toast {
  std::string text;
  ToastLength length = ToastLength::Short;
};

struct Vibration {
  std::vector<int64_t> pattern;  // off/on durations in milliseconds
  int32_t repeat = -1;           // index to repeat from; -1 plays once
  bool operator==(const Vibration&) const = default;
};

void ShowToast(const std::string& text, ToastLength length = ToastLength::Short);
// The toasts still on screen (2 s short, 3.5 s long, counted in real App time), oldest first.
std::vector<Toast> ActiveToasts();

struct UrlOpen {
  bool accepted = false;  // the address is one the opener may be given
  // When a program was started: its exit status once it ends (-1 when it could not be waited for).
  std::shared_future<int> exited;
};
UrlOpen OpenURL(const std::string& url);
// True for http:// and https:// addresses with a host and no spaces or control characters.
bool IsOpenableUrl(const std::string& url);

void Vibrate(const std::vector<int64_t>& pattern, int32_t repeat);
void Haptic(HapticImpact impact);

// Ends the game's loop after the current frame.
void Quit();

// Writes down the actions of the current App while it lives. One at a time.
class ActionRecorder {
 public:
  ActionRecorder();
  ~ActionRecorder();
  ActionRecorder(const ActionRecorder&) = delete;
  ActionRecorder& operator=(const ActionRecorder&) = delete;

  std::vector<Toast> toasts;
  std::vector<std::string> urls;  // accepted ones
  std::vector<Vibration> vibrations;
  std::vector<HapticImpact> haptics;
  int quits = 0;
};

}  // namespace engine::platform
