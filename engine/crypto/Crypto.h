// Thin wrappers over OpenSSL EVP: AES-256-CBC with PKCS#7 padding, MD5, random bytes and GUIDs.
// Nothing here logs: callers decide how a failure is reported (a table load logs one line, a
// download check another).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<uint8_t>;

constexpr size_t kAesKeySize = 32;
constexpr size_t kAesBlockSize = 16;

// The outcome of a cipher call: either all of the output or an error, never part of it.
struct CipherResult {
  bool ok = false;
  Bytes bytes;
  std::string error;
  explicit operator bool() const { return ok; }
};

enum class Padding { Pkcs7, None };

// AES-256-CBC over the whole input in one call, PKCS#7 padding unless told otherwise. The key must
// be 32 bytes and the IV 16 bytes; anything else is refused before the cipher runs. Without padding
// the input must be a multiple of 16 bytes.
CipherResult Aes256CbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                              std::span<const uint8_t> plain, Padding padding = Padding::Pkcs7);
// Refuses input whose length is not a positive multiple of 16 and input whose padding does not
// check out under the key and IV.
CipherResult Aes256CbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                              std::span<const uint8_t> cipher, Padding padding = Padding::Pkcs7);

using Md5Digest = std::array<uint8_t, 16>;
Md5Digest Md5(std::span<const uint8_t> data);
Md5Digest Md5(std::string_view text);
// 32 lower-case hexadecimal digits.
std::string ToHex(std::span<const uint8_t> bytes);
std::string Md5Hex(std::span<const uint8_t> data);
std::string Md5Hex(std::string_view text);
// MD5 of a file's bytes, read in chunks; nullopt with the reason in *error when it cannot be read.
std::optional<Md5Digest> Md5File(const std::string& path, std::string* error = nullptr);

// Bytes from the operating system's cryptographic random source. Fills the span; false only when
// the source failed (the span is then zeroed rather than left half random).
bool RandomBytes(std::span<uint8_t> out);
Bytes RandomBytes(size_t count);

// A random (version 4) GUID in the usual text form "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower case.
std::string NewGuid();

}  // namespace engine::crypto
