#include <cstdlib>

#include "RenderTestKit.h"
#include "engine/core/Log.h"
#include "engine/render/sdl/Backends.h"
#include "engine/render/sdl/Fonts.h"

namespace kvtest {

namespace {

// A pixel of a capture, from the top-left as the screen has it.
Rgba At(const engine::image::Texture& t, int x, int y) {
  auto c = t.GetPixel(x, t.height() - 1 - y);
  auto b = [](float v) { return static_cast<uint8_t>(v * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

bool Near(Rgba a, Rgba b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

}  // namespace

TEST_F(RenderTest, TheSoftwareRendererDrawsPlaceholdersBackgroundAndText) {
  GComponent* pane = Open("Draw", "Panel")->contentPane();
  GRoot::inst().SetScreenSize(360, 640);  // half size: the content scale applies
  std::string why;
  auto software = sdl::OpenSoftware(360, 640, &why);
  ASSERT_TRUE(software) << why;
  DrawList list = Build();
  auto shot = software->Capture(list);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), 360);
  ASSERT_EQ(shot->height(), 640);

  // The tile (100..200 in design units) is its placeholder colour inside, the background outside.
  Rgba tile = PlaceholderColor("ui://Draw/Tile");
  EXPECT_TRUE(Near(At(*shot, 75, 75), tile));
  EXPECT_TRUE(Near(At(*shot, 30, 30), Rgba{0x20, 0x40, 0x60, 255}));
  // Its outline is darker than its fill.
  Rgba edge = At(*shot, 50, 75);
  EXPECT_LT(edge.r + edge.g + edge.b, tile.r + tile.g + tile.b);

  // The label (100..600 x 300..380) has red and white text pixels when there is a font.
  sdl::Fonts fonts;
  if (!fonts.available()) GTEST_SKIP() << "no font on this machine: the text part is not checked";
  int red = 0, white = 0;
  for (int y = 150; y < 190; ++y)
    for (int x = 50; x < 300; ++x) {
      Rgba p = At(*shot, x, y);
      if (p.r > 200 && p.g < 60 && p.b < 60) ++red;
      if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(white, 20);
  (void)pane;
}

TEST_F(RenderTest, WithNoFontTextBoxesAreFramesAfterOneWarning) {
  Open("Draw", "Panel");
  setenv("KELVARROW_FONT_PATH", "/nonexistent/font.ttf", 1);
  engine::LogCapture log;
  std::string why;
  auto software = sdl::OpenSoftware(720, 1280, &why);
  ASSERT_TRUE(software) << why;
  auto first = software->Capture(Build());
  auto second = software->Capture(Build());
  unsetenv("KELVARROW_FONT_PATH");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("no font found"));
  // The label's box (100..600 x 300..380): its frame line is drawn, its inside is the background.
  Rgba line = At(*first, 300, 300), inside = At(*first, 300, 340);
  EXPECT_FALSE(Near(line, Rgba{0x20, 0x40, 0x60, 255}, 10));
  EXPECT_TRUE(Near(inside, Rgba{0x20, 0x40, 0x60, 255}));
}

}  // namespace kvtest

namespace kvtest {

TEST(SoftwareVignette, TheUprightFrameIsBlendedAsItsTrianglesWould) {
  // The upright vignette is blended pixel by pixel; a mirrored one covers the same pixels through
  // the triangles the window draws. Both darken the edges alike and leave the middle alone.
  std::string why;
  auto software = sdl::OpenSoftware(180, 320, &why);
  ASSERT_TRUE(software) << why;
  auto draw = [&](Affine m) {
    DrawList list;
    list.size = {180, 320};
    list.contentScale = 1;
    list.clearColor = {200, 150, 100, 255};
    DrawCommand& v = list.Add(DrawKind::Vignette);
    v.rect = {0, 0, 180, 320};
    v.clip = v.rect;
    v.color = {0, 0, 0, 170};
    v.transform = m;
    return software->Capture(list);
  };
  auto upright = draw({1, 0, 0, 1, 0, 0});
  auto mirrored = draw({-1, 0, 0, 1, 180, 0});
  ASSERT_TRUE(upright && mirrored);
  int off = 0;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 180; ++x)
      if (!Near(At(*upright, x, y), At(*mirrored, x, y), 8)) ++off;
  EXPECT_LE(off, 180 * 320 / 200) << "pixels off by more than 8";
  EXPECT_TRUE(Near(At(*upright, 90, 160), Rgba{200, 150, 100, 255}));
  Rgba corner = At(*upright, 0, 0);
  EXPECT_LT(corner.r, 80);
  Rgba halfway = At(*upright, 90, 18);  // half way across the top band (36 pixels)
  EXPECT_TRUE(Near(halfway, Rgba{133, 100, 67, 255}, 6)) << int(halfway.r);
}

}  // namespace kvtest
