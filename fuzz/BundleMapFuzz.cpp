// Fuzzes the bundle map reader: any bytes must parse or fail cleanly, and every entry it hands out
// must name bundles and dependencies that stay inside the data folder.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "framework/resources/BundleMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  std::string_view xml(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path base = "/srv/data/kelvarrow";
  auto inside = [&](const std::string& name) {
    auto joined = engine::io::SafeJoin(base, name);
    return joined && engine::io::IsInside(base, *joined) && *joined != base;
  };
  int added = 0;
  auto result = BaseFramework::ReadBundleMap(
      xml, {"Assets/Resources/", "Assets/Scenes/", "Assets/LuaTemp/"},
      [&](const std::string& /*key*/, BaseFramework::AssetBundleInfo info) {
        ++added;
        if (!inside(info.bundleName)) std::abort();
        if (info.dependencies)
          for (const auto& d : *info.dependencies)
            if (!inside(d)) std::abort();
      },
      "fuzz");
  if (result.entries != added) std::abort();
  if (!result.parsed && added != 0) std::abort();
  return 0;
}
