// Writes the shipped table files from the built-in rows:
//
//   kv_write_table_files <resources dir>
//
// For every table of the load order, <resources dir>/Config/<Table>.node: the table's built-in
// rows serialised and enciphered under the key and IV settings of <resources dir>/settings.json
// (or their environment overrides). Files of tables outside the load order are left alone.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "config/TableFiles.h"
#include "engine/core/App.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kv_write_table_files <resources dir>\n";
    return 2;
  }
  engine::AppOptions options;
  options.resourcesDir = argv[1];
  engine::App app(options);
  std::filesystem::path dir = std::filesystem::path(argv[1]) / "Config";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int failures = 0;
  for (const auto& entry : TableFiles::Order()) {
    std::string error;
    auto bytes = entry.writeBuiltIn(kAllRows, &error);
    auto path = dir / (std::string(entry.table) + ".node");
    if (!bytes) {
      std::cerr << entry.table << ": " << error << "\n";
      ++failures;
      continue;
    }
    // Beside the target, then renamed: a failed run never leaves half a file.
    auto temp = path;
    temp += ".part";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
      if (!out.flush()) {
        std::cerr << temp << ": cannot write\n";
        ++failures;
        continue;
      }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
      std::cerr << path << ": " << ec.message() << "\n";
      ++failures;
      continue;
    }
    std::cout << path.string() << " (" << bytes->size() << " bytes)\n";
  }
  return failures == 0 ? 0 : 1;
}
