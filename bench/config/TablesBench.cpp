// Loading the shipped table files and looking rows up, each beside a baseline measured in turns with it
// (bench/SideBySide.h):
//   every table file loaded, steady (read again, as a fresh start reads them, into tables already
//     built), first (a fresh App: the tables built from their rows on the way) and first in a
//     fresh process (a child of this program)
//                                        / reading and deciphering the same files, nothing parsed
//                                          (the last in a fresh child too)
//   one million GetData lookups          / the same rows read from a plain vector
//   the first use of a table (HeroInfo)  / making its built-in rows, no map
// A benchmark fails when a table file was refused.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/SideBySide.h"
#include "config/BlockInfo.h"
#include "config/HeroInfo.h"
#include "config/TableFiles.h"
#include "engine/core/App.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"
#include "engine/io/Settings.h"
#include "framework/storage/AESEncryption.h"

namespace {

engine::AppOptions Shipped() {
  engine::AppOptions options;
  options.resourcesDir = KV_RESOURCES_DIR;
  return options;
}

// The floor of a load: each file read and deciphered.
size_t ReadAndDecipher() {
  size_t plain = 0;
  std::string iv = engine::io::Settings::Get("tableFileIV");
  for (const auto& entry : TableFiles::Order()) {
    auto bytes =
        engine::io::ReadFileBytes(std::string(KV_RESOURCES_DIR) + "/Config/" + entry.table + ".node");
    if (!bytes) continue;
    auto text = BaseFramework::AESEncryption::AesDecrypt(*bytes, iv);
    plain += text ? text->size() : 0;
  }
  return plain;
}

void Refused(benchmark::State& state, const std::vector<std::string>& refused) {
  std::string names;
  for (const auto& t : refused) names += (names.empty() ? "" : ", ") + t;
  state.SkipWithError(("table files refused: " + names).c_str());
}

void BM_LoadAllTableFiles(benchmark::State& state) {
  engine::App app(Shipped());
  TableFiles::LoadAll();  // the tables built once: this is the steady load
  std::vector<std::string> refused;
  bench::SideBySidePrepared(
      state,
      // Untimed: the files are read each time, as a fresh start does.
      [] { engine::io::Resources::ClearCache(); },
      [&] {
        auto r = TableFiles::LoadAll();
        if (!r.empty()) refused = r;
      },
      [&] { benchmark::DoNotOptimize(ReadAndDecipher()); });
  if (!refused.empty()) Refused(state, refused);
  state.counters["tables"] = static_cast<double>(TableFiles::Order().size());
}
BENCHMARK(BM_LoadAllTableFiles)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_FirstLoadOfAllTableFiles(benchmark::State& state) {
  std::optional<engine::App> app;
  std::vector<std::string> refused;
  bench::SideBySidePrepared(
      state,
      [&] {
        app.reset();
        app.emplace(Shipped());
        engine::io::Resources::ClearCache();
      },
      [&] {
        auto r = TableFiles::LoadAll();
        if (!r.empty()) refused = r;
      },
      [&] { benchmark::DoNotOptimize(ReadAndDecipher()); });
  if (!refused.empty()) Refused(state, refused);
}
BENCHMARK(BM_FirstLoadOfAllTableFiles)->Unit(benchmark::kMillisecond)->UseManualTime();

// The first load in a fresh process: a child of this program (started with KV_FRESH_TABLES set)
// makes an App, times one LoadAll (or, for the baseline, one ReadAndDecipher), writes the seconds
// to the pipe it was given and ends. Its figure carries what a warm process has paid already: the
// crypto library's first use, the first touch of the heap's pages, the code's first run.
constexpr const char* kFreshEnv = "KV_FRESH_TABLES";

[[noreturn]] void FreshChild(const char* request) {
  std::string mode(request);
  int fd = std::stoi(mode.substr(mode.find(':') + 1));
  mode = mode.substr(0, mode.find(':'));
  double seconds = -1;
  {
    engine::App app(Shipped());
    auto t0 = std::chrono::steady_clock::now();
    if (mode == "load") {
      if (TableFiles::LoadAll().empty()) seconds = 0;
    } else {
      benchmark::DoNotOptimize(ReadAndDecipher());
      seconds = 0;
    }
    if (seconds == 0) seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  std::string out = std::to_string(seconds);
  ssize_t ignored = ::write(fd, out.data(), out.size());
  (void)ignored;
  ::_exit(0);
}

// The child's own figure; -1 when it failed (a refused file, or no figure).
double InFreshProcess(const char* mode) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  std::string env = std::string(kFreshEnv) + "=" + mode + ":" + std::to_string(fds[1]);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(env.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter = "--benchmark_filter=^BM_FreshChild$";
  char* argv[] = {self.data(), filter.data(), nullptr};
  // The child's own benchmark header stays out of the report.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, self.c_str(), &quiet, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  ::close(fds[1]);
  std::string got;
  char buf[64];
  for (ssize_t n; spawned == 0 && (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  if (spawned == 0) ::waitpid(pid, &status, 0);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || got.empty()) return -1;
  return std::stod(got);
}

void BM_FreshChild(benchmark::State& state) {
  if (const char* request = std::getenv(kFreshEnv)) FreshChild(request);
  for (auto _ : state) {
  }
}
// Only a child started by BM_FirstLoadInAFreshProcess runs it.
[[maybe_unused]] const bool kFreshChildRegistered = [] {
  if (std::getenv(kFreshEnv)) benchmark::RegisterBenchmark("BM_FreshChild", BM_FreshChild);
  return true;
}();

void BM_FirstLoadInAFreshProcess(benchmark::State& state) {
  bool failed = false;
  bench::SideBySideTimed(
      state, [] {},
      [&] {
        double s = InFreshProcess("load");
        failed = failed || s < 0;
        return std::max(s, 0.0);
      },
      [&] {
        double s = InFreshProcess("decipher");
        failed = failed || s < 0;
        return std::max(s, 0.0);
      });
  if (failed) state.SkipWithError("a child process failed or refused a table file");
}
BENCHMARK(BM_FirstLoadInAFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// One million lookups over the twenty block kinds.
void BM_MillionGetData(benchmark::State& state) {
  engine::App app(Shipped());
  std::vector<std::shared_ptr<const BlockInfo>> plain;
  for (int id = 1; id <= 20; ++id) plain.push_back(BlockInfo::GetData(id));
  int64_t ours = 0;
  int64_t theirs = 0;
  bench::SideBySide(
      state,
      [&] {
        for (int i = 0; i < 1000000; ++i) ours += BlockInfo::GetData(1 + i % 20)->health;
      },
      [&] {
        for (int i = 0; i < 1000000; ++i) theirs += plain[static_cast<size_t>(i % 20)]->health;
        benchmark::DoNotOptimize(theirs);
      },
      "baseline_ms", 1e3);
  if (ours != theirs) state.SkipWithError("the lookups read other rows");
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MillionGetData)->Unit(benchmark::kMillisecond)->UseManualTime();

// The first use of a table in a fresh App: its map built from the built-in rows (the App made
// outside the timed region).
void BM_FirstUseOfHeroInfo(benchmark::State& state) {
  std::optional<engine::App> app;
  bench::SideBySidePrepared(
      state,
      [&] {
        app.reset();
        app.emplace(Shipped());
      },
      [&] { benchmark::DoNotOptimize(HeroInfo::GetNum()); },
      [&] { benchmark::DoNotOptimize(HeroInfo::BuiltInRows()); });
}
BENCHMARK(BM_FirstUseOfHeroInfo)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
