// Script chunks as the game ships and downloads them: Lua source text enciphered with the build
// key (setting "aesKey") and the scripts' IV (setting "scriptIV"), AES-256-CBC with PKCS#7. The
// script host deciphers them; the build tool kv_encrypt_chunks and the tests make them with this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace BaseFramework::ChunkFiles {

// The enciphered chunk. Refused (none, the reason in *error) when the text is a precompiled
// chunk, does not compile, or the key and IV settings are not usable.
std::optional<std::vector<uint8_t>> Encrypt(const std::string& text, const std::string& name,
                                            std::string* error = nullptr);
// The source text of an enciphered chunk; none (the reason in *error) when it does not decipher.
std::optional<std::string> Decrypt(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

}  // namespace BaseFramework::ChunkFiles
