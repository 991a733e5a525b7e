// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). Decoding is strict: a length
// that is not a multiple of four, a character outside the alphabet, misplaced padding or
// non-zero bits in the last character give a format error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/Error.h"

namespace engine::serial {

std::string Base64Encode(std::span<const uint8_t> bytes);
Result<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine::serial
