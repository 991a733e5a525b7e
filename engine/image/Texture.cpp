/*
 * Decodes PNG and JPEG bytes into a texture, encodes textures back, and copies pixels from the
 * screen or a render target. Decoders and encoders work on rows stored top first, while a texture
 * keeps its bottom row first, so LoadImage flips rows on the way in and TopFirst on the way out.
 * Failures come back as false or an empty optional, with a message if the caller passed a string
 * for one. The screen size, screen reader and active render target are singletons of the current
 * App; ReadPixels takes the active target if one is set, otherwise the screen.
 */
#include "engine/image/Texture.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/core/App.h"

namespace engine::image {
namespace {

uint8_t ToByte(float v) {
  // Written as a negated test because every comparison with NaN is false, so NaN lands here and
  // never reaches the cast.
  if (!(v > 0)) return 0;  // NaN too
  if (v >= 1) return 255;
  // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. It also lets a byte read by
  // GetPixel and written back by SetPixel keep its value.
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

int ClampSide(int v) {
  return std::clamp(v, 1, Texture::kMaxSide);
}

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// Takes 64-bit sides so that neither an unsigned width from a picture header nor the product w * h
// can overflow. Decoded pictures beyond the limits are refused here, whereas the Texture
// constructor shrinks to fit.
bool SizeAllowed(int64_t w, int64_t h) {
  return w >= 1 && h >= 1 && w <= Texture::kMaxSide && h <= Texture::kMaxSide && w * h <= Texture::kMaxPixels;
}

// Rows top first, 3 or 4 bytes a pixel.
struct Raster {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> pixels;
};

std::optional<Raster> DecodePng(std::span<const uint8_t> bytes, std::string* error) {
  png_image image;
  // libpng's simplified API requires the struct to be zeroed, with the version set, before the
  // first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    SetError(error, std::string("PNG: ") + image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  // Only the header has been read so far, so an oversized picture is refused before its pixel
  // buffer is allocated.
  if (!SizeAllowed(image.width, image.height)) {
    SetError(error, "PNG: picture too large");
    png_image_free(&image);
    return std::nullopt;
  }
  // Asking for RGBA makes libpng convert palette, grey and 16-bit pictures, so the raster has 4
  // channels whatever the file holds. It must be set before PNG_IMAGE_SIZE, which computes the
  // buffer size from it.
  image.format = PNG_FORMAT_RGBA;
  Raster r;
  r.width = static_cast<int>(image.width);
  r.height = static_cast<int>(image.height);
  r.channels = 4;
  r.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, r.pixels.data(), 0, nullptr)) {
    SetError(error, std::string("PNG: ") + image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  return r;
}

// mgr has to stay the first member: libjpeg hands back only a pointer to it, and JpegErrorExit
// casts that pointer to the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler never returns. The message is formatted first, then control
// jumps to the setjmp in DecodeJpegInto or EncodeJpegRaw, which destroys the codec object and
// reports failure.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void JpegQuiet(j_common_ptr, int) {}

// Routes libjpeg's fatal errors to the caller's setjmp and mutes its warnings; the setjmp itself has
// to stay in the function whose frame the longjmp returns to.
jpeg_error_mgr* InstallJpegError(JpegError& err) {
  jpeg_error_mgr* mgr = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  // With warnings muted, data that libjpeg merely warns about still decodes and counts as success;
  // only fatal errors fail the call.
  err.mgr.emit_message = JpegQuiet;
  err.message[0] = 0;
  return mgr;
}

// Only plain C data lives across the setjmp below; the output buffer is sized before it.
bool DecodeJpegInto(std::span<const uint8_t> bytes, Raster& out, std::string* error) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = InstallJpegError(err);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (error) *error = std::string("JPEG: ") + err.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Must come after jpeg_read_header, which sets a default here, and before jpeg_start_decompress,
  // which acts on it. Grey pictures are expanded to RGB; a colour space libjpeg cannot convert
  // ends in JpegErrorExit.
  cinfo.out_color_space = JCS_RGB;
  if (!SizeAllowed(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    if (error) *error = "JPEG: picture too large";
    return false;
  }
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.channels = 3;
  // The buffer and stride below assume exactly 3 bytes a pixel and the output size, so both are
  // checked again once libjpeg has settled them.
  if (cinfo.output_components != 3 || !SizeAllowed(out.width, out.height)) {
    jpeg_destroy_decompress(&cinfo);
    if (error) *error = "JPEG: unexpected output";
    return false;
  }
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 3);
  uint8_t* base = out.pixels.data();
  size_t stride = static_cast<size_t>(out.width) * 3;
  // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and picks the
  // next row's place in the buffer.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = base + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// The leading signature bytes choose the decoder. The length tests come first so that short or
// empty input is refused without reading past its end.
std::optional<Raster> DecodeRaster(std::span<const uint8_t> bytes, std::string* error) {
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= 8 && std::equal(kPng, kPng + 8, bytes.begin())) return DecodePng(bytes, error);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    Raster r;
    if (!DecodeJpegInto(bytes, r, error)) return std::nullopt;
    return r;
  }
  SetError(error, "not a PNG or JPEG picture");
  return std::nullopt;
}

// Top-first rows of the texture, 3 or 4 channels.
std::vector<uint8_t> TopFirst(const Texture& t, int channels) {
  const int w = t.width(), h = t.height(), src = t.channels();
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * channels);
  const uint8_t* data = t.data().data();
  uint8_t* o = out.data();
  // Starts at the last stored row, which is the top one: for a height of 3 the rows are written in
  // the order 2, 1, 0.
  for (int y = h - 1; y >= 0; --y) {
    const uint8_t* p = data + static_cast<size_t>(y) * w * src;
    for (int x = 0; x < w; ++x, p += src) {
      *o++ = p[0];
      *o++ = p[1];
      *o++ = p[2];
      // Alpha is dropped when 3 channels are asked for, and filled as opaque when the texture has
      // none.
      if (channels == 4) *o++ = src == 4 ? p[3] : 255;
    }
  }
  return out;
}

struct ScreenState {
  int width = 720, height = 1280;
  ScreenCapture::Reader reader;
};

ScreenState& Screen() {
  return App::Current().Singleton<ScreenState>();
}

}  // namespace

// Sides are clamped to 1..kMaxSide, then the height alone is halved until the area fits
// kMaxPixels, so width() and height() may be smaller than requested. Pixels start black, and
// opaque in RGBA32.
Texture::Texture(int width, int height, PixelFormat format, bool mipmaps)
    : width_(ClampSide(width)), height_(ClampSide(height)), format_(format), mipmaps_(mipmaps) {
  while (static_cast<int64_t>(width_) * height_ > kMaxPixels) height_ /= 2;
  data_.assign(static_cast<size_t>(width_) * height_ * channels(), 0);
  if (format_ == PixelFormat::RGBA32)
    for (size_t i = 3; i < data_.size(); i += 4) data_[i] = 255;
}

// Clamping makes reads outside the texture return the nearest edge pixel. Callers test for empty
// data first: a side of 0 would give std::clamp an upper bound of -1, below its lower one.
size_t Texture::Offset(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return (static_cast<size_t>(y) * width_ + x) * channels();
}

Color Texture::GetPixel(int x, int y) const {
  if (data_.empty()) return {};
  const uint8_t* p = data_.data() + Offset(x, y);
  Color c{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
  if (format_ == PixelFormat::RGBA32) c.a = p[3] / 255.0f;
  return c;
}

void Texture::SetPixel(int x, int y, const Color& c) {
  // Unlike GetPixel, a write outside is ignored; without this test Offset would clamp it and
  // overwrite an edge pixel.
  if (data_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = data_.data() + Offset(x, y);
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  if (format_ == PixelFormat::RGBA32) p[3] = ToByte(c.a);
}

Color Texture::GetPixelBilinear(float u, float v) const {
  if (data_.empty() || !std::isfinite(u) || !std::isfinite(v)) return GetPixel(0, 0);
  // Pixel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, an even
  // mix of columns 1 and 2; u = 0 gives -0.5, where both neighbours clamp to column 0.
  float fx = u * width_ - 0.5f;
  float fy = v * height_ - 0.5f;
  float x0f = std::floor(fx), y0f = std::floor(fy);
  float tx = fx - x0f, ty = fy - y0f;
  // Far outside only the edge matters; keep the integers in range.
  int x0 = static_cast<int>(std::clamp(x0f, -1.0f, static_cast<float>(width_)));
  int y0 = static_cast<int>(std::clamp(y0f, -1.0f, static_cast<float>(height_)));
  int xa = std::clamp(x0, 0, width_ - 1), xb = std::clamp(x0 + 1, 0, width_ - 1);
  int ya = std::clamp(y0, 0, height_ - 1), yb = std::clamp(y0 + 1, 0, height_ - 1);
  const int ch = channels();
  const uint8_t* d = data_.data();
  const uint8_t* a = d + (static_cast<size_t>(ya) * width_ + xa) * ch;
  const uint8_t* b = d + (static_cast<size_t>(ya) * width_ + xb) * ch;
  const uint8_t* c = d + (static_cast<size_t>(yb) * width_ + xa) * ch;
  const uint8_t* e = d + (static_cast<size_t>(yb) * width_ + xb) * ch;
  auto mix = [&](int k) {
    float top = a[k] + (b[k] - a[k]) * tx;
    float bottom = c[k] + (e[k] - c[k]) * tx;
    return (top + (bottom - top) * ty) / 255.0f;
  };
  return Color{mix(0), mix(1), mix(2), ch == 4 ? mix(3) : 1.0f};
}

std::vector<Color> Texture::GetPixels() const {
  std::vector<Color> out;
  out.reserve(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.push_back(GetPixel(x, y));
  return out;
}

// Expects the order GetPixels produces, row 0 first and x fastest. A list of the wrong length is
// refused before anything is written.
bool Texture::SetPixels(const std::vector<Color>& colors) {
  if (colors.size() != static_cast<size_t>(width_) * height_) return false;
  const int ch = channels();
  uint8_t* p = data_.data();
  for (const Color& c : colors) {
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    if (ch == 4) p[3] = ToByte(c.a);
    p += ch;
  }
  return true;
}

bool Texture::LoadImage(std::span<const uint8_t> bytes, std::string* error) {
  // Decoding and conversion finish before any member changes, so a failed load leaves the texture
  // as it was. On success the size becomes the picture's, while the pixel format stays.
  auto raster = DecodeRaster(bytes, error);
  if (!raster) return false;
  int ch = channels();
  std::vector<uint8_t> data(static_cast<size_t>(raster->width) * raster->height * ch);
  for (int row = 0; row < raster->height; ++row) {
    const uint8_t* src = raster->pixels.data() + static_cast<size_t>(row) * raster->width * raster->channels;
    // Flips vertically: in a picture 3 rows high, source row 0 goes to row 2.
    uint8_t* dst = data.data() + static_cast<size_t>(raster->height - 1 - row) * raster->width * ch;
    for (int x = 0; x < raster->width; ++x) {
      dst[x * ch + 0] = src[x * raster->channels + 0];
      dst[x * ch + 1] = src[x * raster->channels + 1];
      dst[x * ch + 2] = src[x * raster->channels + 2];
      if (ch == 4) dst[x * ch + 3] = raster->channels == 4 ? src[x * raster->channels + 3] : 255;
    }
  }
  width_ = raster->width;
  height_ = raster->height;
  data_ = std::move(data);
  return true;
}

std::optional<std::vector<uint8_t>> EncodeToPNG(const Texture& texture, std::string* error) {
  if (texture.width() < 1 || texture.height() < 1) {
    SetError(error, "PNG: empty texture");
    return std::nullopt;
  }
  int ch = texture.channels();
  std::vector<uint8_t> rows = TopFirst(texture, ch);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(texture.width());
  image.height = static_cast<png_uint_32>(texture.height());
  image.format = ch == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // One pass into room for the worst case the library names (asking the size first compresses twice).
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::vector<uint8_t> out(size);
  // size goes in as the room available and comes out as the bytes written, which the resize below
  // trims to.
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), 0, nullptr)) {
    SetError(error, std::string("PNG: ") + image.message);
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

namespace {

// Plain C data only across the setjmp; the caller owns rows and frees *buffer.
bool EncodeJpegRaw(const uint8_t* rows, int width, int height, int quality, unsigned char** buffer,
                   unsigned long* size, char* message) {
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = InstallJpegError(err);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::strncpy(message, err.message, JMSG_LENGTH_MAX - 1);
    message[JMSG_LENGTH_MAX - 1] = 0;
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, buffer, size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Defaults depend on in_color_space, so that is set before; they also reset the quality, so
  // jpeg_set_quality comes after.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  size_t stride = static_cast<size_t>(width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    // The cast is needed because libjpeg's row type is not const; compression only reads the rows.
    JSAMPROW row = const_cast<uint8_t*>(rows) + stride * cinfo.next_scanline;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> EncodeToJPG(const Texture& texture, int quality, std::string* error) {
  if (texture.width() < 1 || texture.height() < 1) {
    SetError(error, "JPEG: empty texture");
    return std::nullopt;
  }
  std::vector<uint8_t> rows = TopFirst(texture, 3);
  // A null buffer with size 0 tells jpeg_mem_dest to allocate the output with malloc, which is why
  // it is copied out and released with std::free below.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {0};
  bool ok = EncodeJpegRaw(rows.data(), texture.width(), texture.height(), std::clamp(quality, 1, 100),
                          &buffer, &size, message);
  std::optional<std::vector<uint8_t>> out;
  if (ok)
    out.emplace(buffer, buffer + size);
  else
    SetError(error, std::string("JPEG: ") + message);
  std::free(buffer);
  return out;
}

std::optional<Texture> Decode(std::span<const uint8_t> bytes, PixelFormat format, std::string* error) {
  // The 1x1 texture only carries the format; LoadImage replaces its size and pixels.
  Texture t(1, 1, format);
  if (!t.LoadImage(bytes, error)) return std::nullopt;
  return t;
}

void ScreenCapture::SetReader(Reader reader) {
  Screen().reader = std::move(reader);
}

void ScreenCapture::SetScreenSize(int width, int height) {
  Screen().width = ClampSide(width);
  Screen().height = ClampSide(height);
}

int ScreenCapture::width() {
  return Screen().width;
}
int ScreenCapture::height() {
  return Screen().height;
}

// Without a reader the result is a black picture of the set screen size. A reader's picture is
// returned as it is, and its size need not match width() and height().
Texture ScreenCapture::ReadScreen() {
  auto& s = Screen();
  if (s.reader) return s.reader();
  return Texture(s.width, s.height, PixelFormat::RGB24);
}

namespace {
struct ActiveTarget {
  // Not owned: ReadPixels dereferences it, so the target must stay alive while it is active.
  RenderTexture* target = nullptr;
};
ActiveTarget& Active() {
  return engine::App::Current().Singleton<ActiveTarget>();
}
}  // namespace

RenderTexture* RenderTexture::active() {
  return Active().target;
}
void RenderTexture::SetActive(RenderTexture* target) {
  Active().target = target;
}

void ReadPixels(Texture& dest, int x, int y, int w, int h, int destX, int destY) {
  RenderTexture* target = RenderTexture::active();
  // Declared outside the branch so that source does not dangle once the screen has been read; the
  // screen is read once per call.
  Texture screen;
  const Texture* source = nullptr;
  if (target) {
    source = &target->pixels();
  } else {
    screen = ScreenCapture::ReadScreen();
    source = &screen;
  }
  for (int row = 0; row < h; ++row) {
    int sy = y + row, dy = destY + row;
    if (sy < 0 || sy >= source->height() || dy < 0 || dy >= dest.height()) continue;
    for (int col = 0; col < w; ++col) {
      int sx = x + col, dx = destX + col;
      // Clipping skips pixels without shifting the rest: with x = -2, w = 4 and destX = 0, columns
      // 0 and 1 of dest stay untouched while 2 and 3 receive source columns 0 and 1.
      if (sx < 0 || sx >= source->width() || dx < 0 || dx >= dest.width()) continue;
      dest.SetPixel(dx, dy, source->GetPixel(sx, sy));
    }
  }
}

}  // namespace engine::image
