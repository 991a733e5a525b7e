/*
 * Encrypts, decrypts, hashes and draws random bytes through OpenSSL's EVP and RAND calls, and
 * reports failures in return values. Both AES entry points run through RunCipher, which checks
 * every size before it touches OpenSSL and then does set-up, update and final on a context of its
 * own. The MD5 functions all produce a 16-byte digest, which ToHex turns into text for Md5Hex;
 * NewGuid builds on RandomBytes and ToHex. Calls share nothing but OpenSSL's error queue, which
 * OpenSslError reads and empties.
 */
#include "engine/crypto/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>

namespace engine::crypto {
namespace {

// Lets unique_ptr free the context on every return path, early error returns included.
struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Takes the oldest queued OpenSSL error for the message, then empties the queue so that leftovers
// of this failure cannot turn up in a later, unrelated one. With nothing queued the message is
// `what` alone.
std::string OpenSslError(const char* what) {
  std::string message = what;
  unsigned long code = ERR_get_error();
  if (code != 0) {
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    message += ": ";
    message += buf;
  }
  ERR_clear_error();
  return message;
}

// Leaves ok false and bytes empty, so an error never comes with partial output.
CipherResult Fail(std::string message) {
  CipherResult r;
  r.error = std::move(message);
  return r;
}

CipherResult RunCipher(bool encrypt, std::span<const uint8_t> key, std::span<const uint8_t> iv,
                       std::span<const uint8_t> input, Padding padding) {
  // EVP takes bare pointers and would read 32 key bytes and 16 IV bytes whatever the spans really
  // hold, so the sizes must be checked first.
  if (key.size() != kAesKeySize) return Fail("AES key must be 32 bytes, got " + std::to_string(key.size()));
  if (iv.size() != kAesBlockSize) return Fail("AES IV must be 16 bytes, got " + std::to_string(iv.size()));
  // CBC ciphertext comes in whole blocks, and with PKCS#7 even an empty plaintext becomes one
  // block, so empty input is no valid ciphertext.
  if (!encrypt && (input.empty() || input.size() % kAesBlockSize != 0))
    return Fail("AES ciphertext length " + std::to_string(input.size()) + " is not a multiple of 16");
  if (encrypt && padding == Padding::None && input.size() % kAesBlockSize != 0)
    return Fail("AES input length " + std::to_string(input.size()) + " is not a multiple of 16");
  // EVP counts in int; two blocks of slack keep the output size within int as well.
  if (input.size() > static_cast<size_t>(INT32_MAX) - 2 * kAesBlockSize) return Fail("AES input too large");

  std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return Fail(OpenSslError("AES context allocation failed"));
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    return Fail(OpenSslError("AES set-up failed"));
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding == Padding::Pkcs7 ? 1 : 0);

  // PKCS#7 adds 1 to 16 bytes, so one extra block is enough: 20 bytes encrypt to 32, and 16 also
  // encrypt to 32.
  Bytes out(input.size() + kAesBlockSize);
  int written = 0;
  int finalWritten = 0;
  // An empty span may carry a null pointer, so Update is skipped for it; Final still writes the
  // padding block when padding is on.
  if (!input.empty() &&
      EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
    return Fail(OpenSslError(encrypt ? "AES encryption failed" : "AES decryption failed"));
  // Final continues where Update stopped. When decrypting with padding, Update holds back the last
  // block, and Final checks and strips its padding.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalWritten) != 1) {
    // Whatever was deciphered before the bad last block is dropped, not handed out.
    OPENSSL_cleanse(out.data(), out.size());
    return Fail(OpenSslError(encrypt ? "AES encryption failed" : "AES decryption failed: bad padding"));
  }
  out.resize(static_cast<size_t>(written + finalWritten));
  CipherResult r;
  r.ok = true;
  r.bytes = std::move(out);
  return r;
}

}  // namespace

CipherResult Aes256CbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                              std::span<const uint8_t> plain, Padding padding) {
  return RunCipher(true, key, iv, plain, padding);
}

CipherResult Aes256CbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                              std::span<const uint8_t> cipher, Padding padding) {
  return RunCipher(false, key, iv, cipher, padding);
}

Md5Digest Md5(std::span<const uint8_t> data) {
  Md5Digest digest{};
  unsigned int len = 0;
  // One-shot EVP digest; it cannot fail for MD5 short of memory exhaustion.
  if (EVP_Digest(data.data(), data.size(), digest.data(), &len, EVP_md5(), nullptr) != 1) {
    ERR_clear_error();
    digest.fill(0);
  }
  return digest;
}

Md5Digest Md5(std::string_view text) {
  return Md5(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string ToHex(std::span<const uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // High half first, so 0xA7 becomes "a7".
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

std::string Md5Hex(std::span<const uint8_t> data) {
  return ToHex(Md5(data));
}
std::string Md5Hex(std::string_view text) {
  return ToHex(Md5(text));
}

std::optional<Md5Digest> Md5File(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) {
    if (error) *error = OpenSslError("MD5 set-up failed");
    return std::nullopt;
  }
  std::vector<char> buf(64 * 1024);
  // The last read usually falls short and sets eof and fail, yet its gcount() bytes are hashed
  // before the loop tests the stream again. A file of 100000 bytes is hashed as 65536 and then
  // 34464.
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    std::streamsize got = in.gcount();
    if (got > 0) EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<size_t>(got));
  }
  // Reaching the end sets eof and fail but not bad, so only a real read error returns here.
  if (in.bad()) {
    if (error) *error = "read error in " + path;
    return std::nullopt;
  }
  Md5Digest digest{};
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest.data(), &len) != 1) {
    if (error) *error = OpenSslError("MD5 failed");
    return std::nullopt;
  }
  return digest;
}

bool RandomBytes(std::span<uint8_t> out) {
  if (out.empty()) return true;
  // RAND_bytes takes an int count, so a larger span is handled like a failed source.
  if (out.size() > static_cast<size_t>(INT32_MAX) ||
      RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
    ERR_clear_error();
    std::memset(out.data(), 0, out.size());
    return false;
  }
  return true;
}

Bytes RandomBytes(size_t count) {
  Bytes out(count);
  RandomBytes(std::span<uint8_t>(out));
  return out;
}

std::string NewGuid() {
  std::array<uint8_t, 16> b{};
  RandomBytes(std::span<uint8_t>(b));
  // Six of the 128 bits are fixed. Byte 6 gets 4 as its high digit (0xB7 becomes 0x47), and byte 8
  // gets the top bits 10 (0xFF becomes 0xBF).
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  std::string hex = ToHex(b);
  // Groups of 8, 4, 4, 4 and 12 digits; the version digit leads the third group and the variant
  // digit the fourth.
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

}  // namespace engine::crypto
