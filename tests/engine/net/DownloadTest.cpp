/*
 * Runs downloads against an HTTP server in the same process and checks the file, the progress
 * reports and the completion. A transfer runs on the Worker while the test steps the App until the
 * callbacks have been seen. The server's handlers can send a full body, withhold its length, cut
 * it off or stall, and after failures the tests look for leftovers such as a part file. The last
 * test covers the Worker alone, without a server.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/net/Download.h"
#include "engine/net/HostileReplies.h"
#include "engine/net/LoopbackServer.h"
#include "engine/net/Reachability.h"
#include "engine/net/Worker.h"

namespace {
namespace fs = std::filesystem;
using engine::net::DownloadProgress;
using engine::net::DownloadResult;
using engine::net::DownloadTarget;
using kvtest::LoopbackServer;
using kvtest::StepUntil;

// The step 7 and the 26 letters share no factor, so the text runs through the whole alphabet (a,
// h, o, v, c, ...) before repeating. 4096 is not a multiple of 26, so a misplaced block of that
// size shows in a comparison.
std::string Payload(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
  return s;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart; a folder left by an earlier process with
    // the same id is removed first.
    dir = fs::temp_directory_path() / ("kv_download_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto& s = server.server();
    s.Get("/file", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/octet-stream");
    });
    // No Content-Length: chunked transfer.
    s.Get("/nolength", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [this](size_t offset, httplib::DataSink& sink) {
                                         // Called repeatedly with the offset reached so far: 48
                                         // blocks of 4096, one of 3392, then done() at 200000.
                                         if (offset >= body.size()) {
                                           sink.done();
                                           return true;
                                         }
                                         size_t n = std::min<size_t>(4096, body.size() - offset);
                                         sink.write(body.data() + offset, n);
                                         return true;
                                       });
    });
    // Announces the whole body, sends half and drops the connection.
    s.Get("/cut", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(body.size(), "application/octet-stream",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 // The first call sends 100000 of the announced 200000 bytes; the
                                 // next arrives with offset 100000, and returning false ends the
                                 // transfer there.
                                 if (offset >= body.size() / 2) return false;
                                 sink.write(body.data(), body.size() / 2);
                                 return true;
                               });
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    worker.Start();
  }
  void TearDown() override {
    // The worker is stopped first, so that no job still writes into the folder while it is being
    // removed.
    worker.Stop();
    fs::remove_all(dir);
  }

  struct Events {
    std::vector<DownloadProgress> progress;
    std::vector<DownloadResult> completed;
    // Turns true when a progress report arrives after the completion, which would break the
    // expected order.
    bool completedBeforeProgress = false;
  };
  Events Run(DownloadTarget target) {
    // Shared with both callbacks, so the events outlive Run if a callback is still held when the
    // wait runs out.
    auto events = std::make_shared<Events>();
    engine::net::StartDownload(
        app, worker, std::move(target),
        [events](const DownloadProgress& p) {
          if (!events->completed.empty()) events->completedBeforeProgress = true;
          events->progress.push_back(p);
        },
        [events](const DownloadResult& r) { events->completed.push_back(r); });
    EXPECT_TRUE(StepUntil(app, [&] { return !events->completed.empty(); }));
    app.StepFrames(2);  // nothing more may arrive
    return *events;
  }

  engine::App app;
  LoopbackServer server;
  engine::net::Worker worker{"download"};
  fs::path dir;
  std::string body = Payload(200000);
};

TEST_F(DownloadTest, OutcomesOfATransfer) {
  const std::string md5 = [&] {
    // The temporary stream closes at the semicolon, so the whole file is written out before its
    // MD5 is taken.
    std::ofstream(dir / "ref", std::ios::binary) << body;
    return engine::net::Md5OfFile((dir / "ref").string());
  }();
  std::string upperMd5 = md5;
  // Capitals check that the digest is compared without regard to case.
  for (auto& c : upperMd5) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string name;
    std::string path;
    std::optional<uint64_t> size;
    std::string md5;
    bool ok;
    std::string errorPart;
  };
  // A declared size is tested on both sides. One byte more than the body (200001) can only be
  // noticed at the end, as a mismatch; a declared 5 is exceeded early and must give the other
  // message, whether or not the server announces a length.
  const Case cases[] = {
      {"with length", "/file", std::nullopt, "", true, ""},
      {"without length", "/nolength", std::nullopt, "", true, ""},
      {"size and MD5 match (MD5 in capitals)", "/file", body.size(), upperMd5, true, ""},
      {"cut short", "/cut", std::nullopt, "", false, ""},
      {"server error", "/missing", std::nullopt, "", false, "404"},
      {"wrong size", "/nolength", body.size() + 1, "", false, "size mismatch"},
      {"wrong MD5", "/file", std::nullopt, "00000000000000000000000000000000", false, "MD5 mismatch"},
      {"longer than declared, with length", "/file", 5, "", false, "more than the declared 5 bytes"},
      {"longer than declared, chunked", "/nolength", 5, "", false, "more than the declared 5 bytes"},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder "sub" is not made by the fixture, so the download has to create it.
    fs::path target = dir / "sub" / ("f" + std::to_string(i++) + ".bin");
    Events ev = Run({server.Url(c.path), target.string(), c.size, c.md5});
    ASSERT_EQ(ev.completed.size(), 1u);
    EXPECT_FALSE(ev.completedBeforeProgress);
    EXPECT_EQ(ev.completed[0].ok(), c.ok) << ev.completed[0].error;
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
    if (c.ok) {
      EXPECT_EQ(ReadFile(target), body);
      EXPECT_EQ(ev.completed[0].bytesReceived, body.size());
      ASSERT_FALSE(ev.progress.empty());
      EXPECT_EQ(ev.progress.back().bytesReceived, body.size());
      for (size_t k = 1; k < ev.progress.size(); ++k)
        EXPECT_GE(ev.progress[k].bytesReceived, ev.progress[k - 1].bytesReceived);
      if (c.path == "/file") {
        EXPECT_EQ(ev.progress.back().totalBytesToReceive, body.size());
        EXPECT_EQ(ev.progress.back().progressPercentage, 100);
      } else {
        EXPECT_EQ(ev.progress.back().progressPercentage, 0);  // no length, no percentage
      }
    } else {
      EXPECT_FALSE(fs::exists(target));
      EXPECT_NE(ev.completed[0].error.find(c.errorPart), std::string::npos) << ev.completed[0].error;
    }
  }
}

TEST_F(DownloadTest, AFailedTransferKeepsTheFileThatWasThere) {
  fs::path target = dir / "keep.txt";
  std::ofstream(target) << "old";
  // The cut comes after 100000 bytes have been sent, so "old" can survive only if these bytes are
  // kept away from the target until the transfer is complete. The second run shows that success
  // does replace the file.
  Events ev = Run({server.Url("/cut"), target.string(), std::nullopt, ""});
  ASSERT_EQ(ev.completed.size(), 1u);
  EXPECT_FALSE(ev.completed[0].ok());
  EXPECT_EQ(ReadFile(target), "old");
  ev = Run({server.Url("/file"), target.string(), std::nullopt, ""});
  EXPECT_TRUE(ev.completed.at(0).ok());
  EXPECT_EQ(ReadFile(target), body);
}

TEST_F(DownloadTest, NoNetworkFailsAtOnce) {
  engine::net::FakeNetwork network;
  network.Drop();
  fs::path target = dir / "offline.bin";
  Events ev = Run({server.Url("/file"), target.string(), std::nullopt, ""});
  ASSERT_EQ(ev.completed.size(), 1u);
  EXPECT_FALSE(ev.completed[0].ok());
  EXPECT_TRUE(ev.progress.empty());
  // No request reached the server, so the failure was decided before one was sent, not by a reply.
  EXPECT_TRUE(server.Seen().empty());
}

TEST_F(DownloadTest, StoppingTheWorkerAbortsATransferInFlight) {
  server.ServeStalled("/stall");
  fs::path target = dir / "stall.bin";
  bool completed = false;
  bool progressed = false;
  engine::net::StartDownload(
      app, worker, {server.Url("/stall"), target.string(), std::nullopt, ""},
      [&](const DownloadProgress&) { progressed = true; }, [&](const DownloadResult&) { completed = true; });
  ASSERT_TRUE(StepUntil(app, [&] { return progressed; }));
  worker.Stop();  // returns once the transfer has given up
  // Releasing the server only after Stop shows that the worker ended the transfer, not the server
  // letting go. The frames stepped next give a queued completion the chance to appear, and none
  // may.
  server.Release();
  app.StepFrames(2);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

// A server that lies about the length (1 GiB announced, one byte sent, then silence) or stalls: the
// transfer ends on its own (the length at once, the stall after downloadStallSeconds), and one that
// its owner cancels ends too; none leaves a part file.
TEST_F(DownloadTest, ALyingStalledOrCancelledTransferEndsAndLeavesNoPartFile) {
  kvtest::ScopedEnv stall("KELVARROW_DOWNLOAD_STALL_SECONDS", "1");
  kvtest::ServeLengthLie(server, "/lie", 1ull << 30, "x");
  server.ServeStalled("/stall");
  struct Case {
    const char* path;
    std::optional<uint64_t> size;
    bool cancel;
    std::string errorPart;
  };
  // The first case announces 1073741824 bytes against a declared 5 and sends just one, so only the
  // announced length can trigger the refusal.
  const Case cases[] = {
      {"/lie", 5, false, "more than the declared 5 bytes"},
      {"/stall", std::nullopt, false, "stalled: nothing received for 1 seconds"},
      {"/stall", std::nullopt, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.cancel ? " cancelled" : ""));
    fs::path target = dir / "hostile.bin";
    // The flag is set here while the transfer runs on the worker, hence atomic, and it is shared
    // so that it lasts as long as either side holds it.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    std::vector<DownloadResult> done;
    bool progressed = false;
    engine::net::StartDownload(
        app, worker, {server.Url(c.path), target.string(), c.size, ""},
        [&](const DownloadProgress&) { progressed = true; },
        [&](const DownloadResult& r) { done.push_back(r); }, cancel);
    if (c.cancel) {
      ASSERT_TRUE(StepUntil(app, [&] { return progressed; }));
      cancel->store(true);
    }
    ASSERT_TRUE(StepUntil(app, [&] { return !done.empty(); }));
    EXPECT_FALSE(done[0].ok());
    EXPECT_NE(done[0].error.find(c.errorPart), std::string::npos) << done[0].error;
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(engine::net::PartFileOf(target.string())));
    EXPECT_EQ(engine::net::ActiveDownloads(), 0);
  }
}

TEST(Worker, RunsJobsInOrderAndSurvivesAThrowingJob) {
  engine::LogCapture log;
  std::vector<int> order;
  std::mutex m;
  std::atomic<int> done{0};
  {
    engine::net::Worker worker("jobs");
    for (int i = 0; i < 5; ++i) {
      // Job 2 throws before it takes the lock or counts itself, so done ends at 4 and the wait
      // below must not ask for 5.
      worker.Post([&, i] {
        if (i == 2) throw std::runtime_error("boom");
        std::lock_guard lock(m);
        order.push_back(i);
        // Raised after the push, so a count of 4 means that all four numbers are in the vector and
        // it can be read without the lock.
        ++done;
      });
    }
    worker.Start();  // jobs posted before the start wait for it
    while (done < 4) std::this_thread::yield();
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 4}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "jobs job failed: boom"));
}

}  // namespace
