// Where this checkout's test fixtures and shipped resources are. The paths are compiled into
// TestMain.cpp alone, so every other test object is the same in every checkout and a compiler
// cache serves one checkout's objects to the next.
#pragma once

#include <string>

namespace kv_test {
const char* FixturesDir();
const char* ResourcesDir();
}  // namespace kv_test

#define KV_FIXTURES_DIR std::string(::kv_test::FixturesDir())
#define KV_RESOURCES_DIR std::string(::kv_test::ResourcesDir())
