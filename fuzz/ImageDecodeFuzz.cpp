// Any bytes offered as a PNG or JPEG picture: decoded or refused, never a crash.
#include <cstdint>
#include <span>

#include "engine/image/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto texture =
      engine::image::Decode(std::span<const uint8_t>(data, size), engine::image::PixelFormat::RGBA32, &error);
  if (texture) (void)texture->GetPixelBilinear(0.5f, 0.5f);
  return 0;
}
