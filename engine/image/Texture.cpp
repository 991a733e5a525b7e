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
  if (!(v > 0)) return 0;  // NaN too
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}

int ClampSide(int v) {
  return std::clamp(v, 1, Texture::kMaxSide);
}

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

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
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    SetError(error, std::string("PNG: ") + image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  if (!SizeAllowed(image.width, image.height)) {
    SetError(error, "PNG: picture too large");
    png_image_free(&image);
    return std::nullopt;
  }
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

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void JpegQuiet(j_common_ptr, int) {}

// Only plain C data lives across the setjmp below; the output buffer is sized before it.
bool DecodeJpegInto(std::span<const uint8_t> bytes, Raster& out, std::string* error) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegQuiet;
  err.message[0] = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (error) *error = std::string("JPEG: ") + err.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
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
  if (cinfo.output_components != 3 || !SizeAllowed(out.width, out.height)) {
    jpeg_destroy_decompress(&cinfo);
    if (error) *error = "JPEG: unexpected output";
    return false;
  }
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 3);
  uint8_t* base = out.pixels.data();
  size_t stride = static_cast<size_t>(out.width) * 3;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = base + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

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
  std::vector<uint8_t> out(static_cast<size_t>(t.width()) * t.height() * channels);
  size_t i = 0;
  for (int y = t.height() - 1; y >= 0; --y) {
    for (int x = 0; x < t.width(); ++x) {
      Color c = t.GetPixel(x, y);
      out[i++] = ToByte(c.r);
      out[i++] = ToByte(c.g);
      out[i++] = ToByte(c.b);
      if (channels == 4) out[i++] = ToByte(c.a);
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

Texture::Texture(int width, int height, PixelFormat format, bool mipmaps)
    : width_(ClampSide(width)), height_(ClampSide(height)), format_(format), mipmaps_(mipmaps) {
  while (static_cast<int64_t>(width_) * height_ > kMaxPixels) height_ /= 2;
  data_.assign(static_cast<size_t>(width_) * height_ * channels(), 0);
  if (format_ == PixelFormat::RGBA32)
    for (size_t i = 3; i < data_.size(); i += 4) data_[i] = 255;
}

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
  if (data_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = data_.data() + Offset(x, y);
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  if (format_ == PixelFormat::RGBA32) p[3] = ToByte(c.a);
}

Color Texture::GetPixelBilinear(float u, float v) const {
  if (data_.empty() || !std::isfinite(u) || !std::isfinite(v)) return GetPixel(0, 0);
  float fx = u * width_ - 0.5f;
  float fy = v * height_ - 0.5f;
  float x0f = std::floor(fx), y0f = std::floor(fy);
  float tx = fx - x0f, ty = fy - y0f;
  // Far outside only the edge matters; keep the integers in range.
  int x0 = static_cast<int>(std::clamp(x0f, -1.0f, static_cast<float>(width_)));
  int y0 = static_cast<int>(std::clamp(y0f, -1.0f, static_cast<float>(height_)));
  Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0), c = GetPixel(x0, y0 + 1),
        d = GetPixel(x0 + 1, y0 + 1);
  auto lerp = [](float p, float q, float t) { return p + (q - p) * t; };
  Color out;
  out.r = lerp(lerp(a.r, b.r, tx), lerp(c.r, d.r, tx), ty);
  out.g = lerp(lerp(a.g, b.g, tx), lerp(c.g, d.g, tx), ty);
  out.b = lerp(lerp(a.b, b.b, tx), lerp(c.b, d.b, tx), ty);
  out.a = lerp(lerp(a.a, b.a, tx), lerp(c.a, d.a, tx), ty);
  return out;
}

std::vector<Color> Texture::GetPixels() const {
  std::vector<Color> out;
  out.reserve(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.push_back(GetPixel(x, y));
  return out;
}

bool Texture::SetPixels(const std::vector<Color>& colors) {
  if (colors.size() != static_cast<size_t>(width_) * height_) return false;
  size_t i = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, colors[i++]);
  return true;
}

bool Texture::LoadImage(std::span<const uint8_t> bytes, std::string* error) {
  auto raster = DecodeRaster(bytes, error);
  if (!raster) return false;
  int ch = channels();
  std::vector<uint8_t> data(static_cast<size_t>(raster->width) * raster->height * ch);
  for (int row = 0; row < raster->height; ++row) {
    const uint8_t* src = raster->pixels.data() + static_cast<size_t>(row) * raster->width * raster->channels;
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
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr)) {
    SetError(error, std::string("PNG: ") + image.message);
    return std::nullopt;
  }
  std::vector<uint8_t> out(size);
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
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegQuiet;
  err.message[0] = 0;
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
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  size_t stride = static_cast<size_t>(width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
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

Texture ScreenCapture::ReadScreen() {
  auto& s = Screen();
  if (s.reader) return s.reader();
  return Texture(s.width, s.height, PixelFormat::RGB24);
}

}  // namespace engine::image
