/*
 * Checks that pictures survive encoding and decoding, that damaged ones are refused without
 * touching the texture, and that sampling and screen reads behave at their edges. Gradient builds
 * the sample picture for the encoding and refusal tests, giving pixels colours that depend on
 * their position, so a flipped or shifted result shows up. The sampling test sets its two pixels
 * by hand, and the screen test reads through static calls while an App is alive.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/App.h"
#include "engine/image/Texture.h"

namespace {

using engine::image::Color;
using engine::image::PixelFormat;
using engine::image::Texture;

// Red is x/w and green is y/h, so neither reaches 1: in a 7 by 5 picture the last pixel holds 6/7
// and 4/5.
Texture Gradient(int w, int h, PixelFormat f) {
  Texture t(w, h, f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.SetPixel(x, y, Color{x / float(w), y / float(h), 0.5f, 1.0f});
  return t;
}

TEST(Texture, PngKeepsEveryPixelAndTheRowOrder) {
  for (PixelFormat f : {PixelFormat::RGB24, PixelFormat::RGBA32}) {
    Texture t = Gradient(7, 5, f);
    t.SetPixel(0, 0, Color{1, 0, 0, 1});  // lower-left is red
    // Colour under zero alpha must survive too; an encoder that premultiplied or dropped it would
    // fail the data comparison below.
    if (f == PixelFormat::RGBA32) t.SetPixel(6, 4, Color{0, 0, 1, 0});
    auto png = engine::image::EncodeToPNG(t);
    ASSERT_TRUE(png.has_value());
    auto back = engine::image::Decode(*png, f);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width(), 7);
    EXPECT_EQ(back->height(), 5);
    EXPECT_EQ(back->data(), t.data());
    EXPECT_EQ(back->GetPixel(0, 0), (Color{1, 0, 0, 1}));
  }
}

TEST(Texture, JpegComesBackClose) {
  Texture t = Gradient(64, 32, PixelFormat::RGB24);
  auto jpg = engine::image::EncodeToJPG(t, 90);
  ASSERT_TRUE(jpg.has_value());
  auto back = engine::image::Decode(*jpg, PixelFormat::RGB24);
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->width(), 64);
  ASSERT_EQ(back->height(), 32);
  // Two opposite corners and an inner point: a vertical flip would turn green at (0, 0) from 0
  // into about 31/32, far beyond the tolerance.
  for (auto [x, y] : {std::pair{0, 0}, {63, 31}, {32, 5}}) {
    EXPECT_NEAR(back->GetPixel(x, y).r, t.GetPixel(x, y).r, 0.06f);
    EXPECT_NEAR(back->GetPixel(x, y).g, t.GetPixel(x, y).g, 0.06f);
  }
}

TEST(Texture, GarbageAndTruncatedPicturesAreRefused) {
  Texture t = Gradient(16, 16, PixelFormat::RGB24);
  auto png = *engine::image::EncodeToPNG(t);
  auto jpg = *engine::image::EncodeToJPG(t);
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {1, 2, 3},
      std::vector<uint8_t>(png.begin(), png.begin() + 8),
      std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2),
      std::vector<uint8_t>(jpg.begin(), jpg.begin() + 3),
      std::vector<uint8_t>(jpg.begin(), jpg.begin() + 40),
  };
  // A PNG header claiming a huge picture.
  std::vector<uint8_t> huge = png;
  // The width is big-endian at bytes 16 to 19, so 16 becomes 0x7f000010, over two billion pixels.
  huge[16] = 0x7f;  // width's top byte
  bad.push_back(huge);
  for (size_t i = 0; i < bad.size(); ++i) {
    // Size and format differ from the 16 by 16 RGB24 sources, so a half-finished load would show
    // in the data or the width.
    Texture keep = Gradient(3, 3, PixelFormat::RGBA32);
    auto before = keep.data();
    std::string error;
    EXPECT_FALSE(keep.LoadImage(bad[i], &error)) << i;
    EXPECT_FALSE(error.empty()) << i;
    EXPECT_EQ(keep.data(), before) << i;
    EXPECT_EQ(keep.width(), 3) << i;
  }
}

TEST(Texture, BilinearSamplingClampsAtTheEdges) {
  Texture t(2, 1, PixelFormat::RGBA32);
  t.SetPixel(0, 0, Color{0, 0, 0, 1});
  t.SetPixel(1, 0, Color{1, 1, 1, 1});
  // Pixel centres lie at 0.25 and 0.75 of the width; 0.5 is halfway and blends to 0.5. Coordinates
  // outside 0 to 1 take the nearest edge pixel instead of wrapping round.
  EXPECT_FLOAT_EQ(t.GetPixelBilinear(0.25f, 0.5f).r, 0.0f);  // centre of the left pixel
  EXPECT_FLOAT_EQ(t.GetPixelBilinear(0.5f, 0.5f).r, 0.5f);
  EXPECT_FLOAT_EQ(t.GetPixelBilinear(0.75f, 0.5f).r, 1.0f);
  EXPECT_FLOAT_EQ(t.GetPixelBilinear(-3.0f, 9.0f).r, 0.0f);
  EXPECT_FLOAT_EQ(t.GetPixelBilinear(1e9f, 0).r, 1.0f);
}

TEST(ScreenCapture, HeadlessReadIsBlankAtTheScreenSize) {
  engine::App app;
  Texture shot = engine::image::ScreenCapture::ReadScreen();
  EXPECT_EQ(shot.width(), 720);
  EXPECT_EQ(shot.height(), 1280);
  EXPECT_EQ(shot.format(), PixelFormat::RGB24);
  EXPECT_EQ(shot.GetPixel(100, 100), (Color{0, 0, 0, 1}));
  engine::image::ScreenCapture::SetScreenSize(1080, 1920);
  EXPECT_EQ(engine::image::ScreenCapture::ReadScreen().width(), 1080);
  // The reader's picture decides the size from here on: 4 by 4, not the 1080 by 1920 set above.
  engine::image::ScreenCapture::SetReader([] { return Texture(4, 4, PixelFormat::RGB24); });
  EXPECT_EQ(engine::image::ScreenCapture::ReadScreen().height(), 4);
}

}  // namespace
