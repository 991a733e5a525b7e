/*
 * Runs both cipher directions through one function, Run, so that encryption and decryption share
 * the same checks of input, key and IV. The key comes from a state object held by the current App,
 * and the engine's crypto functions do the cipher work. Their failures come back as nullopt with
 * the error text passed on.
 */
#include "framework/storage/AESEncryption.h"

#include <span>

#include "engine/core/App.h"
#include "engine/crypto/Crypto.h"
#include "framework/kernel/FrameworkEnv.h"

namespace BaseFramework {
namespace {

// The setting is copied when this state is created, so a later change of it does not reach an App
// that already has its key.
struct AesKeyState {
  std::string key = Env::Setting("aesKey");
};

std::optional<AESEncryption::Bytes> Run(bool encrypt, std::span<const uint8_t> str,
                                        std::optional<std::string_view> iv, std::string* error) {
  // Clearing first lets a caller tell empty input (nullopt, no text) from a refusal (nullopt with
  // a reason).
  if (error) error->clear();
  if (str.empty()) return std::nullopt;
  const std::string& key = AESEncryption::key();
  // The size counts bytes, so 32 characters with a non-ASCII one among them are too long and
  // refused.
  if (key.size() != engine::crypto::kAesKeySize) {
    if (error) *error = "the build setting aesKey must be 32 bytes, it has " + std::to_string(key.size());
    return std::nullopt;
  }
  std::span<const uint8_t> keyBytes(reinterpret_cast<const uint8_t*>(key.data()), key.size());
  // Declared outside the branch because ivBytes only points into it and is still read by the
  // cipher call below.
  uint8_t randomIv[engine::crypto::kAesBlockSize];
  std::span<const uint8_t> ivBytes;
  if (iv) {
    ivBytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(iv->data()), iv->size());
  } else {
    if (!engine::crypto::RandomBytes(std::span<uint8_t>(randomIv))) {
      if (error) *error = "no random IV: the random source failed";
      return std::nullopt;
    }
    ivBytes = std::span<const uint8_t>(randomIv);
  }
  auto result = encrypt ? engine::crypto::Aes256CbcEncrypt(keyBytes, ivBytes, str)
                        : engine::crypto::Aes256CbcDecrypt(keyBytes, ivBytes, str);
  if (!result) {
    if (error) *error = result.error;
    return std::nullopt;
  }
  return std::move(result.bytes);
}

}  // namespace

const std::string& AESEncryption::key() {
  return engine::App::Current().Singleton<AesKeyState>().key;
}

std::optional<AESEncryption::Bytes> AESEncryption::AesEncrypt(const Bytes& str,
                                                              std::optional<std::string_view> iv,
                                                              std::string* error) {
  return Run(true, str, iv, error);
}

std::optional<AESEncryption::Bytes> AESEncryption::AesDecrypt(std::span<const uint8_t> str,
                                                              std::optional<std::string_view> iv,
                                                              std::string* error) {
  return Run(false, str, iv, error);
}

}  // namespace BaseFramework
