// The main of every test program. ctest runs many test processes at once, and an App without a data
// folder option keeps its saves in the player's data folder: one process would then read what another
// wrote. Each process gets a fresh folder of its own, removed when the run ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "TestPaths.h"

namespace kv_test {
const char* FixturesDir() { return KV_TEST_FIXTURES_DIR; }
const char* ResourcesDir() { return KV_TEST_RESOURCES_DIR; }
}  // namespace kv_test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::error_code ec;
  std::string dir = (std::filesystem::temp_directory_path(ec) / "kv-test-XXXXXX").string();
  const bool own = ::mkdtemp(dir.data()) != nullptr;
  if (own) {
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  } else {
    std::fprintf(stderr, "tests: no private data folder (%s); saves go to the default one\n", dir.c_str());
  }
  const int rc = RUN_ALL_TESTS();
  if (own) std::filesystem::remove_all(dir, ec);
  return rc;
}
