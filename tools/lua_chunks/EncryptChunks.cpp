// Enciphers script chunks for the script host:
//
//   kv_encrypt_chunks <resources dir> <source dir> <target dir>
//
// Every .lua file below <source dir> is checked (source text that compiles; no precompiled chunk) and
// written, enciphered with the key and script IV settings of <resources dir>/settings.json (or their
// environment overrides), to the same relative path below <target dir>. A refused file is named on
// stderr and not written; the exit code is then 1.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/core/App.h"
#include "engine/io/Paths.h"
#include "framework/script/ChunkFiles.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: kv_encrypt_chunks <resources dir> <source dir> <target dir>\n";
    return 2;
  }
  engine::AppOptions options;
  options.resourcesDir = argv[1];
  engine::App app(options);
  std::filesystem::path source = argv[2], target = argv[3];
  std::error_code ec;
  if (!std::filesystem::is_directory(source, ec)) {
    std::cerr << source.string() << ": not a folder\n";
    return 2;
  }
  int failures = 0, written = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".lua") continue;
    std::filesystem::path rel = std::filesystem::relative(entry.path(), source);
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto cipher = BaseFramework::ChunkFiles::Encrypt(text.str(), rel.generic_string(), &error);
    if (!cipher) {
      std::cerr << error << "\n";
      ++failures;
      continue;
    }
    std::filesystem::path out = target / rel;
    std::filesystem::create_directories(out.parent_path(), ec);
    if (!engine::io::WriteFileAtomic(
            out, std::string_view(reinterpret_cast<const char*>(cipher->data()), cipher->size()))) {
      std::cerr << out.string() << ": cannot write\n";
      ++failures;
      continue;
    }
    ++written;
  }
  std::cout << written << " chunks written to " << target.string() << "\n";
  return failures == 0 ? 0 : 1;
}
