/*
 * Carries out the game's device requests through one ActionState per App, which holds the
 * registered recorder and the list of shown toasts. With a recorder registered, OpenURL and Quit
 * write the request down and return before acting on the system. Otherwise a web address passes
 * IsOpenableUrl and the headless check before Launch starts the opener and hands back a future for
 * its exit status. An App must be current whenever a request is made.
 */
#include "engine/platform/Actions.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Settings.h"

extern char** environ;

namespace engine::platform {
namespace {

struct ShownToast {
  Toast toast;
  // A moment on the Now() clock, not a duration: a short toast shown at 10.0 holds 12.0, a long
  // one 13.5.
  double until;
};

struct ActionState {
  ActionRecorder* recorder = nullptr;
  std::vector<ShownToast> toasts;
};

ActionState& State() {
  return App::Current().Singleton<ActionState>();
}

double Now() {
  return App::Current().time().realtimeSinceStartup;
}

const char* Name(HapticImpact impact) {
  switch (impact) {
    case HapticImpact::Light:
      return "light";
    case HapticImpact::Medium:
      return "medium";
    case HapticImpact::Heavy:
      return "heavy";
  }
  return "?";
}

// Starts the program with the arguments as they are (no shell) and reaps it on a thread of its own.
std::optional<std::shared_future<int>> Launch(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) return std::nullopt;
  auto done = std::make_shared<std::promise<int>>();
  std::shared_future<int> exited = done->get_future().share();
  std::thread([pid, done] {
    int status = 0;
    pid_t r;
    do {
      // A signal can interrupt the wait; without the retry the child would be left unreaped.
      r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    // An exit with 3 gives 3; a child ended by a signal gives -1, just as a failed wait does.
    done->set_value(r == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }).detach();
  return exited;
}

}  // namespace

void ShowToast(const std::string& text, ToastLength length) {
  Log::Debug("Toast: ", text);
  auto& state = State();
  if (state.recorder) state.recorder->toasts.push_back({text, length});
  state.toasts.push_back({{text, length}, Now() + (length == ToastLength::Short ? 2.0 : 3.5)});
}

std::vector<Toast> ActiveToasts() {
  auto& state = State();
  double now = Now();
  // Expired toasts are dropped only when the list is asked for, so it grows between calls.
  std::erase_if(state.toasts, [now](const ShownToast& t) { return t.until <= now; });
  std::vector<Toast> out;
  for (const auto& t : state.toasts) out.push_back(t.toast);
  return out;
}

bool IsOpenableUrl(const std::string& url) {
  std::string lower;
  for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t hostAt = 0;
  if (lower.starts_with("https://"))
    hostAt = 8;
  else if (lower.starts_with("http://"))
    hostAt = 7;
  else
    return false;
  if (url.size() <= hostAt || url[hostAt] == '/') return false;
  // Unsigned, so that bytes above 0x7f (UTF-8 text) pass; as negative chars they would fall under
  // the 0x20 limit.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

UrlOpen OpenURL(const std::string& url) {
  UrlOpen result;
  if (!IsOpenableUrl(url)) {
    Log::Error("OpenURL: refused \"", url, "\": only http and https addresses are opened");
    return result;
  }
  // Stays true when the address is only recorded, the App is headless or the opener cannot be
  // started. The future is then empty, so callers check exited.valid() before waiting on it.
  result.accepted = true;
  auto& state = State();
  if (state.recorder) {
    state.recorder->urls.push_back(url);
    Log::Debug("OpenURL: ", url, " (recorded)");
    return result;
  }
  if (App::Current().options().headless) {
    Log::Debug("OpenURL: ", url, " (headless: not opened)");
    return result;
  }
  std::string opener = io::Settings::Get("urlOpener", "xdg-open");
  auto exited = Launch({opener, url});
  if (!exited) {
    Log::Error("OpenURL: could not start ", opener, " for ", url);
    return result;
  }
  Log::Debug("OpenURL: ", url);
  result.exited = *exited;
  return result;
}

void Vibrate(const std::vector<int64_t>& pattern, int32_t repeat) {
  std::string text;
  for (auto d : pattern) text += (text.empty() ? "" : ",") + std::to_string(d);
  Log::Debug("Vibrate: [", text, "] repeat ", repeat);
  if (auto* r = State().recorder) r->vibrations.push_back({pattern, repeat});
}

void Haptic(HapticImpact impact) {
  Log::Debug("Haptic: ", Name(impact));
  if (auto* r = State().recorder) r->haptics.push_back(impact);
}

void Quit() {
  Log::Debug("Quit");
  if (auto* r = State().recorder) {
    ++r->quits;
    return;
  }
  App::Current().Quit();
}

ActionRecorder::ActionRecorder() {
  State().recorder = this;
}

ActionRecorder::~ActionRecorder() {
  // The recorder may outlive its App, and a newer recorder may have taken its place; that one must
  // stay registered.
  if (App::HasCurrent() && State().recorder == this) State().recorder = nullptr;
}

}  // namespace engine::platform
