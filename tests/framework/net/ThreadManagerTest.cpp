/*
 * Runs the download worker against a loopback HTTP server and checks what the game hears of each
 * job. A job goes in through AddEvent; its reports come back while frames are stepped, both to the
 * job's own callback and as facade messages kept by the listener. The fixture shares the fake
 * clock, the server's answer and the counters of requests and forced failures, which the cases set
 * before they queue a job. The worker starts with the manager's first frame, so the constructor
 * steps one before any job is queued.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <regex>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/net/LoopbackServer.h"
#include "framework/DataFolder.h"
#include "framework/kernel/Controller.h"
#include "framework/kernel/Facade.h"
#include "framework/net/ThreadManager.h"

namespace {
namespace fs = std::filesystem;
using BaseFramework::NotiData;
using BaseFramework::ThreadEvent;
using BaseFramework::ThreadManager;

// Hears the facade messages of the update.
struct Listener : BaseFramework::IView {
  std::vector<std::pair<std::string, std::string>> heard;
  void OnMessage(const BaseFramework::IMessage& m) override {
    heard.emplace_back(m.Name(), BaseFramework::Message::BodyText(m.Body()));
  }
  // An empty body counts every message of that name; a given body must match in full.
  int Count(const std::string& name, const std::string& body = "") const {
    int n = 0;
    for (const auto& [k, v] : heard)
      if (k == name && (body.empty() || v == body)) ++n;
    return n;
  }
};

// The game manager's totals of the update, as the progress report reads them.
class FakeGame : public BaseFramework::Manager, public BaseFramework::IUpdateTotals {
 public:
  int64_t UpdateDownSize() const override { return 1 << 20; }
  int64_t UpdateAllSize() const override { return 3 << 20; }
};

class ThreadManagerTest : public kvtest::DataFolderTest {
 protected:
  ThreadManagerTest() {
    auto clock = std::make_unique<engine::FakeClock>();
    // The raw pointer is taken before the clock is moved into the app, which owns it from then on;
    // the cases move time through it.
    fake = clock.get();
    app->SetClock(std::move(clock));
    engine::GameObject::Create("GameMain");
    auto& facade = BaseFramework::AppFacade::Instance();
    facade.AddManager<ThreadManager>("ThreadManager");
    tm = facade.GetManager<ThreadManager>("ThreadManager");
    BaseFramework::Controller::Instance().RegisterViewCommand(
        &listener, {"UpdateMessage", "UpdateDownload", "UpdateSpeed", "UpdateProgress", "UpdateFail"});
    app->StepFrames(1);  // the manager's first frame starts the worker
    auto& s = server.server();
    s.Get("/file", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      // The request is counted before the comparison, so with failFirst at 2 the first and second
      // requests get status 500 and the third gets the body.
      if (hits <= failFirst) {
        res.status = 500;
        return;
      }
      res.set_content(body, "application/octet-stream");
    });
    s.Get("/nolength", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      // Sends no length up front. The provider is called again with a growing offset: 300000 bytes
      // go out as 36 pieces of 8192 and a last one of 5088, then the call at offset 300000 ends
      // the stream.
      res.set_chunked_content_provider(
          "application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
            if (offset >= body.size()) {
              sink.done();
            } else {
              sink.write(body.data() + offset, std::min<size_t>(8192, body.size() - offset));
            }
            return true;
          });
    });
  }

  // Queues the job and steps frames (the fake clock moving 50 ms a frame) until func has seen the
  // end of the file or the failure.
  std::vector<NotiData> Run(std::vector<std::string> params) {
    std::vector<NotiData> seen;
    tm->AddEvent(ThreadEvent{"UpdateDownload", std::move(params)},
                 [&](const NotiData& d) { seen.push_back(d); });
    bool ended = kvtest::StepUntil(*app, [&] {
      fake->AdvanceSeconds(0.05);
      for (const auto& d : seen)
        if (d.evName == "UpdateDownload" || d.evName == "UpdateFail") return true;
      return false;
    });
    EXPECT_TRUE(ended);
    // Three more frames give a second completion or a late failure the chance to show, so a count
    // of exactly one means something.
    app->StepFrames(3);
    return seen;
  }

  engine::FakeClock* fake = nullptr;
  ThreadManager* tm = nullptr;
  Listener listener;
  kvtest::LoopbackServer server;
  std::string body = std::string(300000, 'z');
  // Atomic because the server's handlers change it on their own threads while the test reads and
  // resets it.
  std::atomic<int> hits{0};
  std::atomic<int> failFirst{0};
  engine::LogCapture log;
};

TEST_F(ThreadManagerTest, AFileCompletesOnceItStandsInPlace) {
  for (const std::string path : {"/file", "/nolength"}) {
    SCOPED_TRACE(path);
    listener.heard.clear();
    std::string target = Data() + "res" + path + ".bin";
    auto seen = Run({server.Url(path), target});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().evName, "UpdateDownload");
    // The completion text is the target path, a bar and the size, here ending in |300000.
    EXPECT_EQ(seen.back().evParam, target + "|" + std::to_string(body.size()));
    EXPECT_EQ(*engine::io::ReadFile(target), body);
    EXPECT_FALSE(fs::exists(target + ".part"));
    EXPECT_EQ(listener.Count("UpdateDownload"), 1);
    EXPECT_EQ(listener.Count("UpdateFail"), 0);
    EXPECT_GE(listener.Count("UpdateProgress"), 1);
    const std::regex speed("[0-9]+\\.[0-9]{2} kb/s");
    int speeds = 0;
    for (const auto& d : seen) {
      if (d.evName != "UpdateSpeed") continue;
      ++speeds;
      EXPECT_TRUE(std::regex_match(d.evParam, speed)) << d.evParam;
    }
    EXPECT_GE(speeds, 1);  // the fake clock moved between the reports
    EXPECT_TRUE(log.Contains("file Completed"));
  }
}

TEST_F(ThreadManagerTest, TwoFailuresThenSuccessReportOneCompletion) {
  failFirst = 2;
  std::string target = Data() + "a.bin";
  auto seen = Run({server.Url("/file"), target});
  EXPECT_EQ(hits.load(), 3);
  EXPECT_EQ(listener.Count("UpdateDownload"), 1);
  EXPECT_EQ(listener.Count("UpdateMessage"), 0);
  EXPECT_EQ(listener.Count("UpdateFail"), 0);
  // The counter holds the failed tries: requests 1 and 2 failed, and the third, which succeeded,
  // did not add to it.
  EXPECT_EQ(tm->currDownTimes(), 2);
  EXPECT_TRUE(fs::exists(target));
}

TEST_F(ThreadManagerTest, ThreeFailuresGiveUpWithNoFileLeft) {
  struct Case {
    std::string name;
    int failFirst;
    std::vector<std::string> extra;  // size, MD5
  };
  // Each row fails a different check. The first never gets a body in its three tries; the second
  // has the right size, so only the digest can refuse it; the third expects 12 bytes and gets
  // 300000. A failed check uses up a try just as a 500 does, hence three requests in each row.
  const Case cases[] = {
      {"server errors", 3, {}},
      {"wrong MD5", 0, {"300000", "0123456789abcdef0123456789abcdef"}},
      {"wrong size", 0, {"12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The count must go back to 0, or failFirst would be compared with the requests of the earlier
    // rows too.
    hits = 0;
    failFirst = c.failFirst;
    listener.heard.clear();
    std::string target = Data() + "b.bin";
    std::vector<std::string> params = {server.Url("/file"), target};
    params.insert(params.end(), c.extra.begin(), c.extra.end());
    auto seen = Run(params);
    EXPECT_EQ(hits.load(), 3);
    EXPECT_EQ(listener.Count("UpdateMessage", "更新失败!"), 1);
    EXPECT_EQ(listener.Count("UpdateFail"), 1);
    EXPECT_EQ(listener.Count("UpdateDownload"), 0);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(target + ".part"));
  }
}

// The copy at the final name is the last good one: failed attempts leave it, a checked download
// replaces it.
TEST_F(ThreadManagerTest, FailedAttemptsKeepTheOlderGoodCopyUntilACheckedOneReplacesIt) {
  std::string target = Data() + "kept.bin";
  ASSERT_TRUE(engine::io::WriteFileAtomic(target, "the older good copy"));
  Run({server.Url("/file"), target, "300000", "0123456789abcdef0123456789abcdef"});
  EXPECT_EQ(listener.Count("UpdateFail"), 1);
  EXPECT_EQ(engine::io::ReadFile(target).value_or("(none)"), "the older good copy");
  EXPECT_FALSE(fs::exists(target + ".part"));

  // The size alone is given here and it matches, so the download passes its check and takes the
  // old file's place.
  Run({server.Url("/file"), target, "300000"});
  EXPECT_EQ(listener.Count("UpdateDownload"), 1);
  EXPECT_EQ(engine::io::ReadFile(target).value_or("(none)"), body);
}

TEST_F(ThreadManagerTest, ProgressAddsTheUpdateTotalsAndNeedsNoTimeToPass) {
  BaseFramework::AppFacade::Instance().AddManager<FakeGame>("GameManager");
  tm->AddEvent(ThreadEvent{"UpdateDownload", {server.Url("/file"), Data() + "c.bin"}}, nullptr);
  // The clock stands still: no speed can be told, and nothing is reported as failed.
  ASSERT_TRUE(kvtest::StepUntil(*app, [&] { return listener.Count("UpdateDownload") == 1; }));
  EXPECT_EQ(listener.Count("UpdateFail"), 0);
  EXPECT_EQ(listener.Count("UpdateSpeed"), 0);
  // The last report stands for the whole file: 1048576 + 300000 bytes is 1348576, or 1.286 MB,
  // shown as 1.3.
  std::string last;
  for (const auto& [k, v] : listener.heard)
    if (k == "UpdateProgress") last = v;
  EXPECT_EQ(last, "1.3|3.0");  // (1 MB + 300,000 bytes) of 3 MB
}

TEST(ThreadManagerTexts, FormatTheReports) {
  EXPECT_EQ(ThreadManager::ProgressText(1572864, 3145728), "1.5|3.0");
  EXPECT_EQ(ThreadManager::ProgressText(0, 0), "0.0|0.0");
  EXPECT_EQ(ThreadManager::SpeedText(12.5), "12.50 kb/s");
}

TEST_F(ThreadManagerTest, DestroyedMidDownloadStopsTheWorker) {
  server.ServeStalled("/stall");
  std::vector<NotiData> seen;
  tm->AddEvent(ThreadEvent{"UpdateDownload", {server.Url("/stall"), Data() + "d.bin"}},
               [&](const NotiData& d) { seen.push_back(d); });
  // The first report shows that the stalled transfer is under way, so the manager is destroyed
  // with a job in hand and not while idle.
  ASSERT_TRUE(kvtest::StepUntil(*app, [&] { return !seen.empty(); }));
  engine::Destroy(tm->gameObject());
  app->StepFrames(2);
  // The server lets go only after the manager is gone, so stopping cannot depend on the transfer
  // ending by itself.
  server.Release();
  size_t count = seen.size();
  app->StepFrames(3);
  EXPECT_EQ(seen.size(), count);
  EXPECT_FALSE(fs::exists(Data() + "d.bin"));
}

TEST_F(ThreadManagerTest, AnExtractJobReportsABareCompletionAndOtherKindsAreDropped) {
  std::vector<NotiData> seen;
  auto record = [&](const NotiData& d) { seen.push_back(d); };
  tm->AddEvent(ThreadEvent{"SomethingElse", {server.Url("/file"), Data() + "e.bin"}}, record);
  tm->AddEvent(ThreadEvent{"UpdateExtract", {}}, record);
  // Jobs run in order: once the extract job has reported, the other one has been dropped.
  ASSERT_TRUE(kvtest::StepUntil(*app, [&] { return !seen.empty(); }));
  app->StepFrames(3);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].evName, "UpdateDownload");
  EXPECT_EQ(seen[0].evParam, "");
  EXPECT_EQ(listener.Count("UpdateDownload"), 1);
  EXPECT_EQ(hits.load(), 0);
  EXPECT_FALSE(fs::exists(Data() + "e.bin"));
}

}  // namespace

namespace {

// A job counts as in flight from AddEvent on, before the worker has even seen it, until its file
// is reported; one cancelled in flight reports nothing more, and its part file goes.
TEST_F(ThreadManagerTest, AJobCountsFromAddEventAndACancelledOneReportsNothing) {
  std::vector<NotiData> seen;
  auto record = [&](const NotiData& d) { seen.push_back(d); };
  ASSERT_EQ(engine::net::ActiveDownloads(), 0);
  std::string target = Data() + "counted.bin";
  tm->AddEvent(ThreadEvent{"UpdateDownload", {server.Url("/file"), target}}, record);
  // No frame has run since AddEvent, so the job is counted at once, and it stays counted even if
  // the worker is already done, because its file is yet to be reported.
  EXPECT_EQ(engine::net::ActiveDownloads(), 1);
  ASSERT_TRUE(kvtest::StepUntil(*app, [&] { return engine::net::ActiveDownloads() == 0; }));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().evName, "UpdateDownload");

  server.ServeStalled("/stall");
  seen.clear();
  std::string stalled = Data() + "stalled.bin";
  tm->AddEvent(ThreadEvent{"UpdateDownload", {server.Url("/stall"), stalled}}, record);
  // A job asked for meanwhile goes with it.
  tm->AddEvent(ThreadEvent{"UpdateDownload", {server.Url("/file"), Data() + "queued.bin"}}, record);
  // The part file shows that the worker is inside the stalled job, so the job queued behind it is
  // still waiting when both are cancelled.
  ASSERT_TRUE(kvtest::StepUntil(*app, [&] { return fs::exists(engine::net::PartFileOf(stalled)); }));
  tm->CancelDownloads();
  // Reports made before the cancel are allowed and are dropped here, so the list shows only what
  // comes after it.
  seen.clear();
  // The count must reach 0 while the server is still stalled: cancelling has to end the transfer,
  // not wait for it.
  ASSERT_TRUE(kvtest::StepUntil(*app, [&] { return engine::net::ActiveDownloads() == 0; }));
  app->StepFrames(3);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(fs::exists(engine::net::PartFileOf(stalled)));
  EXPECT_FALSE(fs::exists(stalled));
  EXPECT_FALSE(fs::exists(Data() + "queued.bin"));
  server.Release();
}

}  // namespace
