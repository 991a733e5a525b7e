#include <cstdio>

#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "match3/levels/LevelLoader.h"

namespace kelvarrow {

int CheckLevels(const std::string& dir) {
  // Only the report goes to the terminal: one line per bad file.
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  std::filesystem::path folder =
      dir.empty() ? engine::io::Paths::ResourcesPath() / "Levels" : std::filesystem::path(dir);
  auto report = Fernlace::Scripts::Core::CheckLevelsFolder(folder);
  for (const auto& line : report.errors) std::fprintf(stderr, "%s\n", line.c_str());
  if (!report.errors.empty()) return 1;
  std::printf("%d levels valid\n", report.levels);
  return 0;
}

}  // namespace kelvarrow
