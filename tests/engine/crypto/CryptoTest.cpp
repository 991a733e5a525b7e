/*
 * Checks the AES-256-CBC, MD5, random byte and GUID functions against published vectors, known
 * digests and format rules. The cipher tests share a key, an IV and a pair of matching texts
 * decoded from hex when the program starts. Cipher calls return a result that tests as true or
 * false and carries either bytes or an error, so the tests look at success before they compare
 * bytes. The file digest is held against the in-memory one, using temporary files that are removed
 * at the end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "engine/crypto/Crypto.h"

namespace {

using engine::crypto::Bytes;
using engine::crypto::Padding;

Bytes FromHex(std::string_view hex) {
  Bytes out;
  // Takes two digits per byte, so "f5" gives 245; a lone last digit would be dropped. Text that
  // does not start with a hex digit makes std::stoi throw.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

Bytes FromText(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// NIST SP 800-38A, F.2.5 / F.2.6 (CBC-AES256).
const Bytes kKey = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kIv = FromHex("000102030405060708090a0b0c0d0e0f");
// Four whole 16-byte blocks, which is what allows Padding::None below.
const Bytes kPlain = FromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const Bytes kCipher = FromHex(
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");

TEST(Aes256Cbc, NistVectorsBothWays) {
  auto enc = engine::crypto::Aes256CbcEncrypt(kKey, kIv, kPlain, Padding::None);
  ASSERT_TRUE(enc) << enc.error;
  EXPECT_EQ(enc.bytes, kCipher);
  auto dec = engine::crypto::Aes256CbcDecrypt(kKey, kIv, kCipher, Padding::None);
  ASSERT_TRUE(dec) << dec.error;
  EXPECT_EQ(dec.bytes, kPlain);

  // With padding, the NIST blocks come first and one whole padding block follows.
  auto padded = engine::crypto::Aes256CbcEncrypt(kKey, kIv, kPlain);
  ASSERT_TRUE(padded);
  ASSERT_EQ(padded.bytes.size(), 80u);
  // A CBC block depends only on the blocks up to it, so adding padding after the text leaves the
  // first 64 bytes of ciphertext unchanged.
  EXPECT_TRUE(std::equal(kCipher.begin(), kCipher.end(), padded.bytes.begin()));
  auto back = engine::crypto::Aes256CbcDecrypt(kKey, kIv, padded.bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back.bytes, kPlain);
}

TEST(Aes256Cbc, PaddingBoundariesRoundTrip) {
  struct Case {
    size_t plain, cipher;
  } cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {31, 32}, {32, 48}, {1000, 1008}};
  for (auto c : cases) {
    Bytes plain(c.plain);
    // The cast wraps modulo 256, so index 36 gives 255 and index 37 gives 6. The pattern repeats
    // only after 256 bytes, so swapped neighbouring blocks would show.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7 + 3);
    auto enc = engine::crypto::Aes256CbcEncrypt(kKey, kIv, plain);
    ASSERT_TRUE(enc) << c.plain;
    EXPECT_EQ(enc.bytes.size(), c.cipher) << c.plain;
    auto dec = engine::crypto::Aes256CbcDecrypt(kKey, kIv, enc.bytes);
    ASSERT_TRUE(dec) << c.plain;
    EXPECT_EQ(dec.bytes, plain) << c.plain;
  }
}

TEST(Aes256Cbc, RefusesBadInputWithoutPartialOutput) {
  auto good = engine::crypto::Aes256CbcEncrypt(kKey, kIv, FromText("seventeen bytes!!")).bytes;
  // 17 bytes of text fill two blocks. The check also stops the test if the encryption above
  // failed, before the cases slice the result.
  ASSERT_EQ(good.size(), 32u);
  Bytes badPad = good;
  badPad.back() ^= 0x5a;  // the last block deciphers to junk padding
  Bytes otherKey = kKey;
  otherKey[0] ^= 1;
  // Each case spoils one argument and keeps the rest usable, so the refusal can be traced to it.
  // Empty ciphertext is refused although 0 is a multiple of 16, since padded output has at least
  // one block.
  struct Case {
    const char* what;
    Bytes key, iv, input;
    bool encrypt;
  } cases[] = {
      {"short key", Bytes(31, 1), kIv, good, false},
      {"long key", Bytes(33, 1), kIv, good, true},
      {"15-byte IV", kKey, Bytes(15, 0), good, false},
      {"17-byte IV", kKey, Bytes(17, 0), FromText("x"), true},
      {"empty IV", kKey, Bytes{}, FromText("x"), true},
      {"truncated", kKey, kIv, Bytes(good.begin(), good.end() - 1), false},
      {"one block short", kKey, kIv, Bytes(good.begin(), good.begin() + 8), false},
      {"empty ciphertext", kKey, kIv, Bytes{}, false},
      {"bad padding", kKey, kIv, badPad, false},
      {"wrong key", otherKey, kIv, good, false},
  };
  for (auto& c : cases) {
    auto r = c.encrypt ? engine::crypto::Aes256CbcEncrypt(c.key, c.iv, c.input)
                       : engine::crypto::Aes256CbcDecrypt(c.key, c.iv, c.input);
    // A wrong key gives a valid-looking pad with probability ~1/256; this key does not.
    EXPECT_FALSE(r) << c.what;
    // Bad padding shows only in the last block, after the first could already be deciphered, so
    // those earlier bytes must not be handed out.
    EXPECT_TRUE(r.bytes.empty()) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
  }
}

TEST(Md5, KnownDigestsOfTextAndFile) {
  struct Case {
    std::string text, hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
  };
  // The process id keeps test processes running at the same time out of each other's files.
  auto dir = std::filesystem::temp_directory_path() / ("kv_md5_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (auto& c : cases) {
    EXPECT_EQ(engine::crypto::Md5Hex(c.text), c.hex);
    auto path = (dir / "f.bin").string();
    // The unnamed stream is closed at the end of this statement, so the bytes are on file before
    // Md5File opens it. Binary mode prevents newline translation, and opening truncates the
    // previous case's content.
    std::ofstream(path, std::ios::binary) << c.text;
    auto d = engine::crypto::Md5File(path);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(engine::crypto::ToHex(*d), c.hex);
  }
  // A file larger than one read chunk.
  std::string big(200000, 'a');
  auto path = (dir / "big.bin").string();
  std::ofstream(path, std::ios::binary) << big;
  EXPECT_EQ(engine::crypto::ToHex(*engine::crypto::Md5File(path)), engine::crypto::Md5Hex(big));

  std::string error;
  // A missing file gives no digest, unlike the empty file above, which has one.
  EXPECT_FALSE(engine::crypto::Md5File((dir / "missing").string(), &error).has_value());
  EXPECT_NE(error.find("missing"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(RandomAndGuid, FormatAndUniqueness) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string g = engine::crypto::NewGuid();
    ASSERT_EQ(g.size(), 36u);
    for (size_t p : {8u, 13u, 18u, 23u}) EXPECT_EQ(g[p], '-');
    // In the 8-4-4-4-12 layout, index 14 opens the third group and holds the version digit of a
    // random GUID.
    EXPECT_EQ(g[14], '4');
    // Index 19 opens the fourth group; its top two bits are fixed at binary 10, which leaves the
    // digits 8, 9, a and b.
    EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos);
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 200u);
  // 33 is no multiple of 16, so a length rounded to blocks would be noticed.
  EXPECT_EQ(engine::crypto::RandomBytes(33).size(), 33u);
  EXPECT_NE(engine::crypto::RandomBytes(16), engine::crypto::RandomBytes(16));
}

}  // namespace
