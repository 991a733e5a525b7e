// One 100 MB download on loopback through the download worker's transfer (written beside the target,
// renamed into place), against the curl command line fetching the same file from the same server.
//
// Notes (release build, 15-core development machine, 2026-12-27):
//   BM_DownloadToFile     230 ms per 100 MB, 434 MB/s (wall time), about 70 progress events per file
//   BM_CurlCommandLine    244 ms per 100 MB, 409 MB/s: the curl command line on the same file
//   Both are libcurl writing to disk, so they run level; the worker adds only the progress hand-over and
//   the rename into place (the command line also pays for starting a process).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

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

Server& TheServer() {
  static Server s;
  return s;
}

void BM_DownloadToFile(benchmark::State& state) {
  engine::App app;
  auto& server = TheServer();
  fs::path target = fs::temp_directory_path() / "kv_bench_download.bin";
  uint64_t events = 0;
  for (auto _ : state) {
    auto result = engine::net::DownloadToFile({server.Url(), target.string(), kSize, ""},
                                              [&](const engine::net::DownloadProgress&) { ++events; });
    if (!result.ok()) state.SkipWithError(result.error.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
  state.counters["progress_events"] = static_cast<double>(events) / static_cast<double>(state.iterations());
  fs::remove(target);
}
BENCHMARK(BM_DownloadToFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CurlCommandLine(benchmark::State& state) {
  if (std::system("command -v curl > /dev/null 2>&1") != 0) {
    state.SkipWithError("no curl on this machine");
    return;
  }
  auto& server = TheServer();
  fs::path target = fs::temp_directory_path() / "kv_bench_curl.bin";
  std::string command = "curl -s -o '" + target.string() + "' '" + server.Url() + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
  fs::remove(target);
}
BENCHMARK(BM_CurlCommandLine)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
