// The memory a hostile login costs the game: the binary run headless to the home against a loopback
// game server that answers the login with 1 MB of gzip inflating to 1 GiB, beside the same run
// answered with a normal login. Each side's figure is the child process's peak resident size; the
// counter x_baseline is hostile / normal (the bound: 1.5). The time is the hostile run's wall time.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/net/HostileReplies.h"
#include "engine/net/LoopbackServer.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

struct Run {
  int exitCode = -1;
  long peakKb = 0;
  double seconds = 0;
};

// `kelvarrow --headless --frames 300` on a fresh data folder with the game server at url; the
// child's exit code, peak resident size and wall time.
Run RunBinary(const std::string& url, const fs::path& data) {
  fs::remove_all(data);
  fs::create_directories(data);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("KELVARROW_", 0) != 0) env.emplace_back(*e);
  env.push_back("KELVARROW_WEB_URL=" + url);
  env.push_back("KELVARROW_UPDATE_URL=");
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {KV_BINARY, "--headless", "--frames", "300", "--data-dir", data.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, KV_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakKb = usage.ru_maxrss;
  return run;
}

void BM_HostileLoginMemory(benchmark::State& state) {
  const std::string bomb = kvtest::GzipOfZeros(1ull << 30);
  kvtest::LoopbackServer hostile, normal;
  hostile.server().Post(
      "/api/v2/user/login",
      [answer = kvtest::GzipAnswer(bomb)](const httplib::Request&, httplib::Response& res) { answer(res); });
  normal.server().Post("/api/v2/user/login", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"errCode":0,"data":{"diamond":5,"juice":300,"level":3,"usedDecoraItem":{"1":2}}})",
                    "application/json");
  });
  const fs::path data = fs::temp_directory_path() / ("kv_bench_hostile_" + std::to_string(::getpid()));
  long hostilePeak = 0, normalPeak = 0;
  for (auto _ : state) {
    Run h = RunBinary(hostile.Url("/"), data);
    Run n = RunBinary(normal.Url("/"), data);
    if (h.exitCode != 0 || n.exitCode != 0) state.SkipWithError("a run did not reach its end with exit 0");
    state.SetIterationTime(h.seconds);
    hostilePeak = std::max(hostilePeak, h.peakKb);
    normalPeak = std::max(normalPeak, n.peakKb);
  }
  fs::remove_all(data);
  state.counters["peak_kb"] = static_cast<double>(hostilePeak);
  state.counters["baseline_peak_kb"] = static_cast<double>(normalPeak);
  state.counters["x_baseline"] = normalPeak > 0 ? static_cast<double>(hostilePeak) / normalPeak : 0;
}
BENCHMARK(BM_HostileLoginMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
