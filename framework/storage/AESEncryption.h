// The one place where the game enciphers and deciphers bytes: AES-256-CBC with PKCS#7 padding over
// whole arrays. The key is the build setting "aesKey" (32 characters, used as UTF-8 bytes); the
// shipped table files and script chunks are made with it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace BaseFramework {

class AESEncryption {
 public:
  using Bytes = std::vector<uint8_t>;

  // The ciphertext, a multiple of 16 bytes. Empty input gives nothing (nullopt, error left
  // empty). A refused call gives nullopt with the reason in *error: a key setting that is not 32
  // bytes, an IV whose UTF-8 form is not 16 bytes. Without an IV a fresh random one is used (and
  // not kept), so only the blocks after the first can be read back.
  static std::optional<Bytes> AesEncrypt(const Bytes& str, std::optional<std::string_view> iv,
                                         std::string* error = nullptr);
  // The plaintext with the padding removed. Empty input gives nothing. Input that is not a
  // multiple of 16 bytes, or whose padding does not check out under the key and IV, is refused
  // as a whole: nullopt and the reason in *error, never part of the plaintext.
  static std::optional<Bytes> AesDecrypt(std::span<const uint8_t> str, std::optional<std::string_view> iv,
                                         std::string* error = nullptr);

  // The key text in use (read from the settings on first use in each App).
  static const std::string& key();
};

}  // namespace BaseFramework
