// A 100 MB download on loopback through the download worker's transfer (written beside the target,
// renamed into place), beside the curl command-line tool fetching the same file from the same server.
// The two take turns (bench/SideBySide.h) after one warm-up download each; x_baseline is the median
// of our time over curl's, speed_vs_curl its inverse (at least 1 means we are as fast or faster).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/net/Download.h"

namespace {
namespace fs = std::filesystem;
constexpr size_t kSize = 100u << 20;

struct Server {
  Server() : body(kSize, 'k') {
    server.Get("/big.bin", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(body.size(), "application/octet-stream",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 sink.write(body.data() + offset, std::min<size_t>(length, 1 << 20));
                                 return true;
                               });
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~Server() {
    server.stop();
    thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/big.bin"; }
  std::string body;
  httplib::Server server;
  int port = 0;
  std::thread thread;
};

void BM_DownloadBesideCurl(benchmark::State& state) {
  if (std::system("command -v curl > /dev/null 2>&1") != 0) {
    state.SkipWithError("no curl on this machine (scripts/packages.txt lists it)");
    return;
  }
  engine::App app;
  Server server;
  fs::path ours = fs::temp_directory_path() / ("kv_bench_download_" + std::to_string(::getpid()) + ".bin");
  fs::path theirs = fs::temp_directory_path() / ("kv_bench_curl_" + std::to_string(::getpid()) + ".bin");
  std::string command = "curl -s -o '" + theirs.string() + "' '" + server.Url() + "'";
  uint64_t events = 0;
  std::string failure;
  auto download = [&] {
    auto result = engine::net::DownloadToFile({server.Url(), ours.string(), kSize, ""},
                                              [&](const engine::net::DownloadProgress&) { ++events; });
    if (!result.ok()) failure = result.error;
  };
  auto curl = [&] {
    if (std::system(command.c_str()) != 0) failure = "curl failed";
  };
  download();  // warm-up: the server's pages, the files' blocks, the connection code
  curl();
  events = 0;
  auto r = bench::SideBySide(state, download, curl, "curl_ms", 1e3);
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  if (fs::file_size(ours) != kSize || fs::file_size(theirs) != kSize)
    state.SkipWithError("a file came short");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
  state.counters["speed_vs_curl"] = r.medianRatio > 0 ? 1 / r.medianRatio : 0;
  state.counters["progress_events"] = static_cast<double>(events) / static_cast<double>(state.iterations());
  fs::remove(ours);
  fs::remove(theirs);
}
BENCHMARK(BM_DownloadBesideCurl)->Unit(benchmark::kMillisecond)->Iterations(8)->UseManualTime();

}  // namespace
