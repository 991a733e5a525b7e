// Boards for the core's tests, stated as text grids (format in match3/board/BoardText.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "match3/board/BoardText.h"
#include "match3/board/DesignData.h"
#include "match3/board/Match3Core.h"

namespace board_test {

using namespace Fernlace::Scripts::Core::Board;

inline const DesignData& Design() {
  return DesignData::Shipped(KV_RESOURCES_DIR);
}

struct TestBoard {
  engine::Random rng{7};
  std::unique_ptr<Match3Core> core;
  Match3Core* operator->() { return core.get(); }
};

// Exactly the items the grid places; no fill, no first-board clearing.
inline TestBoard Board(const std::string& items, const std::string& layers = "", const std::string& flow = "",
                       int colorLimit = 5, uint64_t seed = 7) {
  BoardLayout layout;
  std::string error;
  EXPECT_TRUE(ParseBoardText(items, layers, flow, layout, error)) << error;
  layout.colorLimit = colorLimit;
  TestBoard b;
  b.rng.Seed(seed);
  b.core = std::make_unique<Match3Core>(layout, Design(), b.rng, Match3Core::Fill::Exact);
  EXPECT_TRUE(b.core->Valid()) << b.core->Error();
  return b;
}

// Text rows as the core writes them: tokens separated by one space, rows ending in a new line.
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* r : rows) out += std::string(r) + "\n";
  return out;
}

}  // namespace board_test
