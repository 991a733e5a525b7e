/*
 * Checks the AES wrapper against a direct AES-256-CBC call, published answers and its own inverse,
 * then feeds it unusable input. The wrapper takes no key argument: it uses the `aesKey` setting of
 * the running App, so an App must be alive before any call. KeyedApp provides one by writing a
 * settings file into a temporary folder and starting an App on it. Results come back as optionals,
 * with a separate error text that tells "nothing to do" from a real failure.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/App.h"
#include "engine/crypto/Crypto.h"
#include "framework/storage/AESEncryption.h"

namespace {

using BaseFramework::AESEncryption;
using Bytes = AESEncryption::Bytes;

Bytes Text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// An App whose resources folder holds only a settings file with the given key.
struct KeyedApp {
  // The name carries the process id and the key length, so two live KeyedApps with keys of equal
  // length would share one folder, and the first destroyed would delete it.
  std::filesystem::path dir;
  std::unique_ptr<engine::App> app;
  explicit KeyedApp(const std::string& key) {
    dir = std::filesystem::temp_directory_path() /
          ("kv_aes_" + std::to_string(::getpid()) + "_" + std::to_string(key.size()));
    std::filesystem::create_directories(dir);
    // The key goes into the JSON text as it is, so a caller must escape it; the stream is a
    // temporary, closed before the App starts reading.
    std::ofstream(dir / "settings.json") << "{\"aesKey\": \"" << key << "\"}";
    engine::AppOptions o;
    o.resourcesDir = dir.string();
    app = std::make_unique<engine::App>(o);
  }
  ~KeyedApp() {
    // The App goes first, while its resources folder still exists.
    app.reset();
    std::filesystem::remove_all(dir);
  }
};

const std::string kIv = "0123456789ABCDEF";

TEST(AESEncryption, ShippedKeyIsThirtyTwoBytesAndRoundTrips) {
  engine::AppOptions o;
  o.resourcesDir = KV_RESOURCES_DIR;
  engine::App app(o);
  EXPECT_EQ(AESEncryption::key().size(), 32u);
  for (size_t n : {1, 15, 16, 17, 100}) {
    Bytes plain(n, 'x');
    auto enc = AESEncryption::AesEncrypt(plain, kIv);
    ASSERT_TRUE(enc.has_value()) << n;
    // Padding adds 1 to 16 bytes, so a full block grows by another: 15 gives 16, 16 gives 32, 100
    // gives 112.
    EXPECT_EQ(enc->size(), (n / 16 + 1) * 16) << n;
    auto dec = AESEncryption::AesDecrypt(*enc, kIv);
    ASSERT_TRUE(dec.has_value()) << n;
    EXPECT_EQ(*dec, plain);
  }
}

TEST(AESEncryption, MatchesTheStandardCipherUnderTheSettingKey) {
  // The key's UTF-8 bytes are the AES key and the IV text's bytes the IV, nothing derived.
  KeyedApp k("603deb1015ca71be2b73aef0857d7781");
  Bytes plain = Text("the table file bytes");
  auto mine = AESEncryption::AesEncrypt(plain, kIv);
  std::string key = "603deb1015ca71be2b73aef0857d7781";
  auto ref =
      engine::crypto::Aes256CbcEncrypt(Bytes(key.begin(), key.end()), Bytes(kIv.begin(), kIv.end()), plain);
  ASSERT_TRUE(mine && ref);
  EXPECT_EQ(*mine, ref.bytes);
}

Bytes FromHex(std::string_view hex) {
  Bytes out;
  // Takes two digits at a time; an odd last digit is dropped.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

TEST(AESEncryption, GivesTheNistKnownAnswerForTheSettingKeyAndIvText) {
  // A known-answer vector of the NIST AES validation suite (GFSbox, 256-bit key): key and IV all
  // zero bytes, one block. The key setting spells its 32 zero bytes as JSON escapes.
  std::string zeros;
  for (int i = 0; i < 32; ++i) zeros += "\\u0000";
  KeyedApp k(zeros);
  ASSERT_EQ(AESEncryption::key(), std::string(32, '\0'));
  const std::string iv(16, '\0');
  struct Case {
    const char* plain;
    const char* cipher;
  } cases[] = {
      {"014730f80ac625fe84f026c60bfd547d", "5c9d844ed46f9885085e5d6a4f94c7d7"},
      {"0b24af36193ce4665f2825d7b4749c98", "a9ff75bd7cf6613d3731c77c3b6d0c04"},
      {"761c1fe41a18acf20d241650611d90f1", "623a52fcea5d443e48d9181ab32c7421"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    auto enc = AESEncryption::AesEncrypt(FromHex(c.plain), iv);
    ASSERT_TRUE(enc.has_value());
    ASSERT_EQ(enc->size(), 32u);  // the block, then a whole block of padding
    EXPECT_EQ(Bytes(enc->begin(), enc->begin() + 16), FromHex(c.cipher));
    EXPECT_EQ(AESEncryption::AesDecrypt(*enc, iv), FromHex(c.plain));
  }
}

TEST(AESEncryption, EmptyGivesNothingAndFailuresAreWhole) {
  KeyedApp k("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  // Starts non-empty so that the checks below prove a call clears an old error.
  std::string error = "stale";
  EXPECT_FALSE(AESEncryption::AesEncrypt({}, kIv, &error).has_value());
  EXPECT_TRUE(error.empty());  // nothing, not a failure
  EXPECT_FALSE(AESEncryption::AesDecrypt({}, kIv, &error).has_value());
  EXPECT_TRUE(error.empty());

  Bytes good = *AESEncryption::AesEncrypt(Text("0123456789abcdefX"), kIv);  // 17 bytes -> 32
  Bytes badPad = good;
  // Byte 31 sits in the last cipher block, so changing it scrambles that whole block when
  // decrypted, padding included. Key and IV are fixed, so the outcome repeats on each run.
  badPad[31] ^= 0x33;
  struct Case {
    const char* what;
    Bytes input;
    std::string iv;
  } cases[] = {
      {"15-character IV", good, "0123456789ABCDE"},
      {"17-character IV", good, "0123456789ABCDEFG"},
      {"IV of 16 characters but 17 UTF-8 bytes", good, "0123456789ABCDE\xc3\xa9"},
      {"truncated", Bytes(good.begin(), good.end() - 5), kIv},
      {"first block only (its last byte is no padding)", Bytes(good.begin(), good.begin() + 16), kIv},
      {"bad padding", badPad, kIv},
  };
  for (auto& c : cases) {
    error.clear();
    auto r = AESEncryption::AesDecrypt(c.input, c.iv, &error);
    EXPECT_FALSE(r.has_value()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  error.clear();
  EXPECT_FALSE(AESEncryption::AesEncrypt(Text("abc"), std::string("short"), &error).has_value());
  EXPECT_NE(error.find("16 bytes"), std::string::npos) << error;
}

TEST(AESEncryption, WithoutAnIvEachCallDrawsItsOwn) {
  KeyedApp k("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  // The first 16 characters fill exactly one block. In CBC the IV affects only the first decrypted
  // block, so without the original IV the text from byte 16 on still comes back.
  Bytes plain = Text("first block here|second block, read back fine");
  auto a = AESEncryption::AesEncrypt(plain, std::nullopt);
  auto b = AESEncryption::AesEncrypt(plain, std::nullopt);
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  auto back = AESEncryption::AesDecrypt(*a, std::nullopt);
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), plain.size());
  EXPECT_TRUE(std::equal(plain.begin() + 16, plain.end(), back->begin() + 16));
}

TEST(AESEncryption, AKeySettingOfTheWrongLengthRefusesEveryCall) {
  KeyedApp k("only-thirty-one-characters-long");
  std::string error;
  EXPECT_FALSE(AESEncryption::AesEncrypt(Text("abc"), kIv, &error).has_value());
  // The message names the setting, not the text being encrypted.
  EXPECT_NE(error.find("aesKey"), std::string::npos);
}

}  // namespace
