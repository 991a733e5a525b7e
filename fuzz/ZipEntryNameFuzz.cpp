// Fuzzes the unpacker's entry-name check: a name it accepts must join to a path strictly inside the
// data folder (never the folder itself), and a name with a NUL, a backslash, "..", or a leading "/"
// must never be accepted.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/io/Paths.h"
#include "engine/io/Zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view name(reinterpret_cast<const char*>(data), size);
  std::string why = engine::io::CheckEntryName(name);
  if (!why.empty()) return 0;
  bool forbidden = name.empty() || name.find('\0') != std::string_view::npos ||
                   name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos ||
                   name.front() == '/';
  if (forbidden) std::abort();
  const std::filesystem::path base = "/srv/data/kelvarrow";
  auto joined = engine::io::SafeJoin(base, name);
  if (!joined || !engine::io::IsInside(base, *joined)) std::abort();
  if (engine::io::IsInside(*joined, base)) std::abort();  // the folder itself
  return 0;
}
