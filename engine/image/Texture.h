// Pictures in memory (textures), PNG and JPEG coding, and reading the screen.
//
// Pixels are kept in the engine's order: rows from the bottom, left to right; (0, 0) is the
// lower-left pixel. Files are coded top row first, as the formats have them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::image {

enum class PixelFormat { RGB24, RGBA32 };

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
};

class Texture {
 public:
  // Largest side and pixel count a texture may have; bigger pictures are refused when decoded.
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = 64 * 1024 * 1024;

  Texture() = default;
  // Black (and opaque) pixels; sides below 1 become 1, above the limit the limit.
  Texture(int width, int height, PixelFormat format = PixelFormat::RGBA32, bool mipmaps = false);

  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat format() const { return format_; }
  bool mipmaps() const { return mipmaps_; }
  int channels() const { return format_ == PixelFormat::RGB24 ? 3 : 4; }
  const std::vector<uint8_t>& data() const { return data_; }

  // Coordinates outside are clamped to the edge.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  // Bilinear sample at normalised coordinates; pixel centres lie at (i + 0.5) / size, the edges clamp.
  Color GetPixelBilinear(float u, float v) const;
  std::vector<Color> GetPixels() const;
  // Needs exactly width × height colours, in pixel order; false (nothing changed) otherwise.
  bool SetPixels(const std::vector<Color>& colors);
  // Uploads to the renderer when there is one; in memory the pixels are current already.
  void Apply() {}

  // Replaces size and pixels with the decoded PNG or JPEG (the texture keeps its format). False
  // with the reason in *error when the bytes are no picture this can read; the texture is then
  // unchanged.
  bool LoadImage(std::span<const uint8_t> bytes, std::string* error = nullptr);

 private:
  size_t Offset(int x, int y) const;

  int width_ = 0, height_ = 0;
  PixelFormat format_ = PixelFormat::RGBA32;
  bool mipmaps_ = false;
  std::vector<uint8_t> data_;
};

std::optional<std::vector<uint8_t>> EncodeToPNG(const Texture& texture, std::string* error = nullptr);
// quality 1-100; 75 is the engine's default.
std::optional<std::vector<uint8_t>> EncodeToJPG(const Texture& texture, int quality = 75,
                                                std::string* error = nullptr);
// A PNG or a JPEG, told apart by its first bytes.
std::optional<Texture> Decode(std::span<const uint8_t> bytes, PixelFormat format = PixelFormat::RGBA32,
                              std::string* error = nullptr);

// The screen of the current App, as the renderer shows it. Headless (no reader installed) a read
// gives a blank picture of the screen's size.
class ScreenCapture {
 public:
  using Reader = std::function<Texture()>;
  static void SetReader(Reader reader);
  static void SetScreenSize(int width, int height);
  static int width();   // 720 until told otherwise
  static int height();  // 1280 until told otherwise
  // 24-bit RGB of the whole screen.
  static Texture ReadScreen();
};

// A picture a renderer draws into (an element drawn in painting mode). Nothing draws headless, so
// its pixels stay blank (black). The active render target is what ReadPixels reads: a render
// texture when one is set, the screen otherwise. One active target per App.
class RenderTexture {
 public:
  RenderTexture(int width, int height) : pixels_(width, height, PixelFormat::RGBA32) {}
  int width() const { return pixels_.width(); }
  int height() const { return pixels_.height(); }
  Texture& pixels() { return pixels_; }
  const Texture& pixels() const { return pixels_; }

  // The active target (none = the screen). The caller keeps the texture alive while it is active.
  static RenderTexture* active();
  static void SetActive(RenderTexture* target);

 private:
  Texture pixels_;
};

// Copies the rectangle (x, y, w, h) of the active render target into `dest` at (destX, destY),
// clipped to both; rows from the bottom as everywhere.
void ReadPixels(Texture& dest, int x, int y, int w, int h, int destX, int destY);

}  // namespace engine::image
