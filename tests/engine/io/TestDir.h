// A fresh temporary folder per test, removed afterwards; unique across the parallel test processes.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace kvtest {

class TestDir {
 public:
  TestDir() {
    static std::atomic<int> counter{0};
    // The process id separates parallel processes and the counter separates folders within one, as
    // in kv_io_500_0 and kv_io_500_1.
    path_ = std::filesystem::temp_directory_path() /
            ("kv_io_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Process ids are reused, so a killed run may have left a folder of this name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestDir() {
    // With an error code a failed removal does not throw, which in a destructor would end the
    // program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the folder while the other object still uses it.
  TestDir(const TestDir&) = delete;
  TestDir& operator=(const TestDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  std::filesystem::path path_;
};

}  // namespace kvtest
