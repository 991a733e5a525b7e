// Kept frames drawn again: four draw lists the game built (a new player's tree house, level 1 in the
// middle of a cascade, battle 1001 at frame 600, a page of labels), each beside the picture the
// software renderer made of it when it was kept. A change to the painter may move a few edge pixels;
// one that changes how things look fails here.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/image/Texture.h"
#include "engine/io/Paths.h"
#include "engine/render/DrawListJson.h"
#include "engine/render/sdl/Backends.h"
#include "engine/render/sdl/Fonts.h"
#include "tests/TestPaths.h"

namespace {

using namespace engine::render;

// The share of pixels whose channels differ by more than 8 in any of red, green, blue.
double ShareOff(const engine::image::Texture& a, const engine::image::Texture& b) {
  if (a.width() != b.width() || a.height() != b.height()) return 1;
  const auto& pa = a.data();
  const auto& pb = b.data();
  size_t off = 0, n = static_cast<size_t>(a.width()) * a.height();
  for (size_t i = 0; i < n; ++i)
    for (int ch = 0; ch < 3; ++ch)
      if (std::abs(int(pa[i * 4 + ch]) - int(pb[i * 4 + ch])) > 8) {
        ++off;
        break;
      }
  return static_cast<double>(off) / static_cast<double>(n);
}

TEST(GoldenFrames, KeptDrawListsDrawAsTheyDidWhenKept) {
  engine::App app;
  if (!sdl::Fonts().available()) GTEST_SKIP() << "no font on this machine: the kept frames hold text";
  for (const char* name : {"home", "level", "battle", "text"}) {
    SCOPED_TRACE(name);
    const std::string base = KV_FIXTURES_DIR + "/render/" + name;
    auto json = engine::io::ReadFileBytes(base + ".json");
    auto png = engine::io::ReadFileBytes(base + ".png");
    ASSERT_TRUE(json && png);
    std::string error;
    auto list = DrawListFromJson(std::string(json->begin(), json->end()), &error);
    ASSERT_TRUE(list) << error;
    auto kept = engine::image::Decode(*png, engine::image::PixelFormat::RGBA32, &error);
    ASSERT_TRUE(kept) << error;
    std::string why;
    auto software = sdl::OpenSoftware(kept->width(), kept->height(), &why);
    ASSERT_TRUE(software) << why;
    auto drawn = software->Capture(*list);
    ASSERT_TRUE(drawn);
    EXPECT_LE(ShareOff(*drawn, *kept), 0.005);
    // What is kept is the list itself: written again, it reads back the same.
    EXPECT_EQ(DrawListToJson(*DrawListFromJson(DrawListToJson(*list))), DrawListToJson(*list));
  }
}

}  // namespace
