/*
 * Compiles Lua source and enciphers it, and turns enciphered bytes back into source. Both
 * directions take the IV from the same setting, so a chunk made under one value has to be read
 * under that value.
 */
#include "framework/script/ChunkFiles.h"

#include "engine/io/Settings.h"
#include "engine/script/LuaState.h"
#include "framework/storage/AESEncryption.h"

namespace BaseFramework::ChunkFiles {

std::optional<std::vector<uint8_t>> Encrypt(const std::string& text, const std::string& name,
                                            std::string* error) {
  // Lua's precompiled chunks begin with the escape byte 0x1b, and the compile step below may not
  // tell them from source.
  if (!text.empty() && text[0] == '\x1b') {
    if (error) *error = name + ": a precompiled chunk; only source text is shipped";
    return std::nullopt;
  }
  std::string message;
  engine::script::LuaState lua;
  // The state is only a syntax check: nothing runs, and it goes when the function returns.
  if (!lua.Compile(text, "@" + name, &message)) {
    if (error) *error = message;
    return std::nullopt;
  }
  auto cipher = AESEncryption::AesEncrypt(AESEncryption::Bytes(text.begin(), text.end()),
                                          engine::io::Settings::Get("scriptIV"), &message);
  if (!cipher) {
    if (error) *error = name + ": " + (message.empty() ? "an empty chunk" : message);
    return std::nullopt;
  }
  return cipher;
}

std::optional<std::string> Decrypt(const std::vector<uint8_t>& bytes, std::string* error) {
  auto plain = AESEncryption::AesDecrypt(bytes, engine::io::Settings::Get("scriptIV"), error);
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

}  // namespace BaseFramework::ChunkFiles
