/*
 * Sends events through the analytics services of a real App in a temporary folder and compares the
 * two places a record goes: a file with one JSON object per line, and a list in memory. Records
 * reach the file when a frame ends or on Flush, so the tests step or flush before reading it. The
 * memory list is filtered by sink and call, and it goes on through a rollover or a failed write.
 * The environment variable for the dependency check is process-wide, so the fixture clears it
 * after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/TestDir.h"
#include "engine/platform/Analytics.h"

namespace {

namespace platform = engine::platform;
using platform::AnalyticsLog;
using platform::Json;

// A file that does not exist gives an empty vector, because the stream fails and the first getline
// ends the loop. A closing line feed adds no empty line, while a torn tail without one still comes
// back as a line of its own.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() {
    engine::AppOptions options;
    options.dataDir = (dir / "data").string();
    app = std::make_unique<engine::App>(options);
    // A fixed time lets the tests compare the "ms" field of a record exactly.
    app->SetClock(std::make_unique<engine::FakeClock>(1769860800123));
  }
  ~AnalyticsTest() override { ::unsetenv("KELVARROW_ANALYTICS_DEPENDENCIES"); }
  // Declared before app, so it is destroyed after it: the App shuts down while its data folder
  // still exists.
  kvtest::TestDir dir;
  std::unique_ptr<engine::App> app;
};

TEST_F(AnalyticsTest, EveryCallIsOneLineThatParsesBackInItsMapOrder) {
  // Each name strains the one-record-per-line form: quotes, raw line breaks, a tab and a
  // backslash, multi-byte characters, two bytes that are never valid UTF-8, and nothing at all.
  // The checks below rely on the invalid one standing at index 4.
  const std::string names[] = {
      "Start\"Game\"", "two\nlines\r\n", "tab\tand\\slash", "中文事件", std::string("bad\xff\xfe utf8"), ""};
  for (const auto& name : names) {
    Json params = Json::object();
    // The keys go in as z, a, m. A map that sorts its keys would write a, m, z and fail the order
    // check below.
    params["z"] = 1;
    params["a"] = name;
    params["m"] = 2.5;
    platform::AccountEventService::OnEvent(name, params);
  }
  platform::CrashReporter::Log("line one\nline two");
  EXPECT_TRUE(Lines(AnalyticsLog::Current().File()).empty());  // the frame has not ended
  app->StepFrames(1);
  auto lines = Lines(AnalyticsLog::Current().File());
  // Six names and one crash message make seven lines. A line break written unescaped would split a
  // record and raise the count.
  ASSERT_EQ(lines.size(), std::size(names) + 1);
  EXPECT_EQ(AnalyticsLog::Current().File(), dir / "data" / "analytics.jsonl");
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    // With exceptions switched off, a line that does not parse gives a discarded value, so the
    // test can fail with the line in its trace.
    Json j = Json::parse(lines[i], nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["ms"], 1769860800123);
    // The crash message was logged last, so it is the line after the six events.
    if (i == std::size(names)) {
      EXPECT_EQ(j["sink"], "crash");
      EXPECT_EQ(j["params"]["message"], "line one\nline two");
      continue;
    }
    EXPECT_EQ(j["sink"], "account");
    EXPECT_EQ(j["call"], "event");
    std::vector<std::string> keys;
    for (const auto& [k, v] : j["params"].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
    if (i != 4) {
      EXPECT_EQ(j["name"], names[i]);
    }
  }
  // Each of the two invalid bytes becomes one U+FFFD, written EF BF BD, which keeps the line valid
  // JSON.
  EXPECT_EQ(Json::parse(lines[4])["name"], "bad\xEF\xBF\xBD\xEF\xBF\xBD utf8");
  // Memory holds the same records, the bad bytes as they came.
  auto records = AnalyticsLog::Current().Records("account", "event");
  ASSERT_EQ(records.size(), std::size(names));
  EXPECT_EQ(records[4].name, names[4]);
}

TEST_F(AnalyticsTest, TheFileRollsOverAndKeepsTheFullOne) {
  auto& log = AnalyticsLog::Current();
  // Small enough that twenty short events cannot fit in one file.
  log.SetRollOverBytes(400);
  for (int i = 0; i < 20; ++i)
    platform::EngineAnalytics::CustomEvent("e" + std::to_string(i), Json::object());
  log.Flush();
  auto current = Lines(log.File());
  auto full = Lines(log.File().string() + ".1");
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(full.empty());
  EXPECT_LE(std::filesystem::file_size(log.File()), 400u);
  EXPECT_LE(std::filesystem::file_size(log.File().string() + ".1"), 400u);
  EXPECT_EQ(Json::parse(current.back())["name"], "e19");
  // The current file has to hold an unbroken run up to the last event: with 5 lines left, for
  // example, it starts at e15 and ends at e19.
  EXPECT_EQ(Json::parse(current.front())["name"], "e" + std::to_string(20 - current.size()));
  EXPECT_EQ(log.Records().size(), 20u);
}

// A writer killed in mid-line leaves a torn last line: the next start cuts it back to the last line
// feed (logged), so the record after it, and every line, parses.
TEST_F(AnalyticsTest, AWriterKilledAnywhereLeavesAFileWhoseEveryLineParses) {
  auto& first = AnalyticsLog::Current();
  // The texts grow from 0 to 77 characters, so lines differ in length and the cuts below fall in
  // different parts of a record.
  for (int i = 0; i < 12; ++i)
    platform::AccountEventService::OnEvent("e" + std::to_string(i), Json{{"text", std::string(i * 7, 'x')}});
  first.Flush();
  const std::filesystem::path file = first.File();
  std::string whole;
  {
    std::ifstream in(file, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_EQ(whole.back(), '\n');
  std::mt19937 rng(20);
  // The largest cut is one byte short of the whole, which loses just the last line feed and still
  // counts as torn.
  std::uniform_int_distribution<size_t> at(0, whole.size() - 1);
  for (int point = 0; point < 20; ++point) {
    const size_t cut = point == 0 ? 5 : at(rng);  // the first: a file of one torn line
    SCOPED_TRACE(cut);
    // The running App has to go before the file is rewritten beneath it. The reference `first`
    // must not be used from here on.
    app.reset();
    // The stream is a temporary, so it is closed at the end of this statement and the bytes are
    // there before the next App starts.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(whole.data(), static_cast<std::streamsize>(cut));
    engine::AppOptions options;
    options.dataDir = (dir / "data").string();
    app = std::make_unique<engine::App>(options);
    // Made after the App and still expected to catch the message: the torn tail is dealt with when
    // the first record is written, not while the App is built.
    engine::LogCapture capture;
    platform::EngineAnalytics::CustomEvent("after", Json::object());
    AnalyticsLog::Current().Flush();
    // A cut of 0 leaves an empty file and a cut just behind a line feed leaves whole lines, so
    // neither is torn. The cut of 5 is torn, as no line feed comes that early.
    const bool torn = cut > 0 && whole[cut - 1] != '\n';
    EXPECT_EQ(capture.Contains(engine::LogLevel::Error, "torn line"), torn);
    auto lines = Lines(file);
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) EXPECT_FALSE(Json::parse(line, nullptr, false).is_discarded()) << line;
    EXPECT_EQ(Json::parse(lines.back())["name"], "after");
    const size_t whole_lines = static_cast<size_t>(std::count(whole.begin(), whole.begin() + cut, '\n'));
    // Three whole lines and half a fourth, for example, must end as four lines: the three kept and
    // "after".
    EXPECT_EQ(lines.size(), whole_lines + 1) << "every whole line is kept";
  }
}

TEST_F(AnalyticsTest, AFailedWriteIsLoggedOnceAndMemoryGoesOn) {
  // Opening a path that is a folder fails whatever rights the user running the test has.
  std::filesystem::create_directories(dir / "data" / "analytics.jsonl");  // a folder where the file goes
  engine::LogCapture capture;
  for (int i = 0; i < 3; ++i) platform::EngineAnalytics::CustomEvent("e", Json::object());
  // No frame is stepped and nothing is flushed, so the error has to come up during the calls
  // themselves, and the second and third must not repeat it.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(AnalyticsLog::Current().Records().size(), 3u);
}

TEST_F(AnalyticsTest, TheDependencyCheckAnswersOnTheMainThreadFromTheSetting) {
  using D = platform::TypedEventService::Dependencies;
  // No setting at all counts as Available, while a text that names no known state becomes
  // UnavailableOther.
  const std::pair<const char*, D> cases[] = {{nullptr, D::Available},
                                             {"Available", D::Available},
                                             {"UnavailableMissing", D::UnavailableMissing},
                                             {"nonsense", D::UnavailableOther}};
  for (const auto& [setting, want] : cases) {
    SCOPED_TRACE(setting ? setting : "(unset)");
    if (setting)
      ::setenv("KELVARROW_ANALYTICS_DEPENDENCIES", setting, 1);
    else
      ::unsetenv("KELVARROW_ANALYTICS_DEPENDENCIES");
    std::vector<D> got;
    // Starts as the id of no thread, so a callback that never ran cannot pass the thread check
    // below.
    std::thread::id on;
    platform::TypedEventService::CheckAndFixDependencies([&](D d) {
      got.push_back(d);
      on = std::this_thread::get_id();
    });
    // With the worker finished, the empty result proves that the answer is being held for the next
    // frame and is not merely late.
    platform::WaitForAnalyticsWorker();
    EXPECT_TRUE(got.empty());  // not before the next frame
    app->StepFrames(1);
    EXPECT_EQ(got, std::vector<D>{want});
    EXPECT_EQ(on, std::this_thread::get_id());
  }
}

TEST_F(AnalyticsTest, ATimedEventCarriesItsDurationOnce) {
  platform::TrackedEventService::TimeEvent("EndGame");
  // 90 frames of 1/30 s make 3 s. The sum of many small steps is inexact, hence the tolerance
  // below.
  app->StepFrames(90, 1.0 / 30.0);
  platform::TrackedEventService::Track("EndGame", Json::object());
  platform::TrackedEventService::Track("EndGame", Json::object());
  auto events = AnalyticsLog::Current().Records("tracked", "event");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NEAR(events[0].params["event_duration"].get<double>(), 3.0, 1e-6);
  // The first Track used up the timer, so the second event of the same name has no duration.
  EXPECT_FALSE(events[1].params.contains("event_duration"));
  bool answered = false;
  platform::EngineAnalytics::RequestAdvertisingIdentifier(
      [&](const std::string& id, bool tracking, const std::string&) {
        answered = true;
        EXPECT_EQ(id, "");
        EXPECT_FALSE(tracking);
      });
  // The answer is queued, not given inside the call. The callback refers to a local, which must
  // live until the next frame has run.
  EXPECT_FALSE(answered);
  app->StepFrames(1);
  EXPECT_TRUE(answered);
}

}  // namespace
