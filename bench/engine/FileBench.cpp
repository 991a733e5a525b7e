// Reading a whole file with engine::io::ReadFile, beside the bare system calls (open, fstat, one
// read into a buffer of the file's size) on the same file, measured in turns (bench/SideBySide.h).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/SideBySide.h"
#include "engine/io/Paths.h"

namespace {
namespace fs = std::filesystem;

fs::path MakeFile(size_t size) {
  fs::path file = fs::temp_directory_path() /
                  ("kv_bench_file_" + std::to_string(::getpid()) + "_" + std::to_string(size));
  std::string body(size, '\0');
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 26);
  engine::io::WriteFileAtomic(file, body);
  return file;
}

std::string BareRead(const fs::path& file) {
  std::string out;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return out;
  out.resize(static_cast<size_t>(st.st_size));
  ssize_t n = ::read(fd, out.data(), out.size());
  ::close(fd);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

// 20 KB is the size of a large table file; 1 MB that of a big resource.
void BM_ReadFile(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  fs::path file = MakeFile(size);
  size_t got = 0;
  bench::SideBySide(
      state,
      [&] {
        auto bytes = engine::io::ReadFile(file);
        got = bytes ? bytes->size() : 0;
        benchmark::DoNotOptimize(bytes);
      },
      [&] { benchmark::DoNotOptimize(BareRead(file)); });
  if (got != size) state.SkipWithError("ReadFile read another size");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  fs::remove(file);
}
BENCHMARK(BM_ReadFile)->Arg(20 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
