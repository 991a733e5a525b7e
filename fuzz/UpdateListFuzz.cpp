// Any text read as the update list: never a crash; a good list's every local path lies inside the
// data folder and its sizes are not negative, and a refused list hands out nothing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/io/Paths.h"
#include "framework/startup/UpdateList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path folder = "/data/kelvarrow";
  BaseFramework::UpdateList list = BaseFramework::ParseUpdateList(text, folder);
  if (!list.ok() && !list.entries.empty()) std::abort();
  for (const auto& e : list.entries) {
    if (!engine::io::IsInside(folder, e.local) || e.local == folder) std::abort();
    if (e.size < 0 || e.md5.size() != 32) std::abort();
  }
  return 0;
}
