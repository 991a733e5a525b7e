// A 100 MB download on loopback through the download worker's transfer (written beside the target,
// renamed into place), beside the curl command-line tool fetching the same file from the same server.
// The two take turns (bench/SideBySide.h) after one warm-up download each; x_baseline is the median
// of our time over curl's, speed_vs_curl its inverse (at least 1 means we are as fast or faster).
//
// The server is the benchmark's own and as plain as a server gets: one connection at a time, the
// body sent from one in-memory file with sendfile. A third column, a bare socket read of the same
// response (nothing written anywhere), taken before each side, shows the server's pace well above
// both clients, so that the pair measures the clients.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/SideBySide.h"
#include "engine/core/App.h"
#include "engine/net/Download.h"

namespace {
namespace fs = std::filesystem;
constexpr size_t kSize = 100u << 20;

class Server {
 public:
  Server() {
    body_ = ::memfd_create("kv_bench_download", 0);
    std::vector<char> chunk(1 << 20, 'k');
    for (size_t done = 0; body_ >= 0 && done < kSize; done += chunk.size())
      if (::write(body_, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) break;
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listen_, 8) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~Server() {
    stopping_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listen_);
    ::close(body_);
  }
  bool ok() const { return port_ != 0 && body_ >= 0; }
  int port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/big.bin"; }

 private:
  void Serve() {
    while (!stopping_) {
      int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) {
        if (errno == EINTR) continue;
        return;
      }
      Answer(c);
      ::close(c);
    }
  }
  // Reads the request head (whatever it asks, it gets the body), then sends the whole body.
  void Answer(int c) const {
    std::string head;
    char buf[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      head.append(buf, static_cast<size_t>(n));
    }
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                        std::to_string(kSize) + "\r\nConnection: close\r\n\r\n";
    if (::send(c, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size())) return;
    off_t offset = 0;
    while (static_cast<size_t>(offset) < kSize) {
      ssize_t n = ::sendfile(c, body_, &offset, kSize - static_cast<size_t>(offset));
      if (n <= 0 && errno != EINTR) return;
    }
  }

  int body_ = -1;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// The same request and response read off a plain socket into one buffer: the bytes received.
size_t BareRead(int port) {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  size_t got = 0;
  if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    std::string request = "GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(s, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      static std::vector<char> buf(1 << 20);
      for (;;) {
        ssize_t n = ::recv(s, buf.data(), buf.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
    }
  }
  ::close(s);
  return got;
}

void BM_DownloadBesideCurl(benchmark::State& state) {
  if (std::system("command -v curl > /dev/null 2>&1") != 0) {
    state.SkipWithError("no curl on this machine (scripts/packages.txt lists it)");
    return;
  }
  engine::App app;
  Server server;
  if (!server.ok()) {
    state.SkipWithError("the loopback server did not start");
    return;
  }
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
  double bareSeconds = 0;
  int bareReads = 0;
  bool bareShort = false;
  auto bare = [&] {
    auto t0 = std::chrono::steady_clock::now();
    bareShort = bareShort || BareRead(server.port()) <= kSize;  // the head comes with the body
    bareSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++bareReads;
  };
  download();  // warm-up: the server's pages, the files' blocks, the connection code
  curl();
  events = 0;
  auto r = bench::SideBySidePrepared(state, bare, download, curl, "curl_ms", 1e3);
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  if (bareShort) state.SkipWithError("a bare read came short");
  if (fs::file_size(ours) != kSize || fs::file_size(theirs) != kSize)
    state.SkipWithError("a file came short");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
  state.counters["speed_vs_curl"] = r.medianRatio > 0 ? 1 / r.medianRatio : 0;
  state.counters["bare_read_ms"] = bareReads ? bareSeconds / bareReads * 1e3 : 0;
  auto perSecond = [](double seconds) {
    return seconds > 0 ? static_cast<double>(kSize) / seconds / 1e6 : 0;
  };
  state.counters["bare_MBps"] = perSecond(bareReads ? bareSeconds / bareReads : 0);
  auto n = static_cast<double>(state.iterations());
  state.counters["ours_MBps"] = perSecond(r.measuredSeconds / n);
  state.counters["curl_MBps"] = perSecond(r.baselineSeconds / n);
  state.counters["progress_events"] = static_cast<double>(events) / n;
  fs::remove(ours);
  fs::remove(theirs);
}
BENCHMARK(BM_DownloadBesideCurl)->Unit(benchmark::kMillisecond)->Iterations(8)->UseManualTime();

}  // namespace
