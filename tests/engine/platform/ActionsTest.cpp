/*
 * Checks how addresses, toasts, vibration, haptics and quit requests leave the game. An
 * ActionRecorder in scope collects the calls for comparison, while tests without one see the
 * effect itself: a log line, a started process or the app's quit flag. An App is made before any
 * action is called, and its headless option decides whether an address is only logged or handed to
 * an opener.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/TestDir.h"
#include "engine/platform/Actions.h"

namespace {

namespace platform = engine::platform;

TEST(Actions, OnlyWebAddressesAreOpened) {
  const std::pair<const char*, bool> cases[] = {
      {"https://store.example/app?id=1", true},
      {"HTTP://example.org", true},
      {"http://127.0.0.1:8080/x#y", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://a b", false},
      {"https://a\nb", false},
      {"-https://a", false},
      {"", false},
  };
  engine::App app;
  platform::ActionRecorder rec;
  std::vector<std::string> accepted;
  for (const auto& [url, ok] : cases) {
    SCOPED_TRACE(url);
    EXPECT_EQ(platform::IsOpenableUrl(url), ok);
    EXPECT_EQ(platform::OpenURL(url).accepted, ok);
    if (ok) accepted.push_back(url);
  }
  // Refused addresses leave no entry, and the accepted ones keep their call order.
  EXPECT_EQ(rec.urls, accepted);
}

TEST(Actions, AHeadlessGameOnlyLogsTheAddress) {
  engine::App app;  // headless by default
  engine::LogCapture log;
  auto open = platform::OpenURL("https://example.org/");
  EXPECT_TRUE(open.accepted);
  // An invalid future means no process was started, although the address was accepted.
  EXPECT_FALSE(open.exited.valid());
  EXPECT_TRUE(log.Contains("headless"));
}

TEST(Actions, TheOpenerGetsTheAddressAsOneArgumentWithNoShell) {
  kvtest::TestDir dir;
  auto script = dir / "opener.sh";
  auto out = dir / "args.txt";
  // The script writes its argument count, a bar and the first argument, so an address split in two
  // would give "2|" at the start.
  engine::io::WriteFileAtomic(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + out.string() + "'\n");
  ::chmod(script.c_str(), 0755);
  ::setenv("KELVARROW_URL_OPENER", script.c_str(), 1);
  engine::AppOptions options;
  options.headless = false;
  engine::App app(options);
  // A shell would act on the semicolon, ${IFS}, $(id) and the backticks; the file must hold them
  // unchanged.
  const std::string url = "https://example.org/?a=1;touch${IFS}x&b=$(id)|`id`";
  auto open = platform::OpenURL(url);
  ::unsetenv("KELVARROW_URL_OPENER");
  ASSERT_TRUE(open.exited.valid());
  // Waiting for the exit code also ensures the script has finished writing before its output is
  // read.
  EXPECT_EQ(open.exited.get(), 0);
  EXPECT_EQ(*engine::io::ReadFile(out), "1|" + url);
}

TEST(Actions, ToastsVibrationAndQuitAreRecordedAndToastsExpire) {
  engine::App app;
  {
    platform::ActionRecorder rec;
    platform::ShowToast("short one");
    platform::ShowToast("long one", platform::ToastLength::Long);
    platform::Vibrate({0, 120, 60, 120}, -1);
    platform::Haptic(platform::HapticImpact::Heavy);
    platform::Quit();
    ASSERT_EQ(rec.toasts.size(), 2u);
    EXPECT_EQ(rec.toasts[1].text, "long one");
    EXPECT_EQ(rec.vibrations, (std::vector<platform::Vibration>{{{0, 120, 60, 120}, -1}}));
    EXPECT_EQ(rec.haptics, (std::vector<platform::HapticImpact>{platform::HapticImpact::Heavy}));
    EXPECT_EQ(rec.quits, 1);
    EXPECT_FALSE(app.QuitRequested());  // recorded, not done
  }
  EXPECT_EQ(platform::ActiveToasts().size(), 2u);
  // 130 frames make about 2.17 s, which outlasts the short toast only; the 90 after them bring the
  // total to about 3.67 s, past the long one too.
  app.StepFrames(130, 1.0 / 60.0);  // a little past 2 s
  auto left = platform::ActiveToasts();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].text, "long one");
  app.StepFrames(90, 1.0 / 60.0);
  EXPECT_TRUE(platform::ActiveToasts().empty());
  // The recorder has gone out of scope, so this call reaches the app.
  platform::Quit();
  EXPECT_TRUE(app.QuitRequested());
}

}  // namespace
