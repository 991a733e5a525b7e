// kelvarrow: the drivers' entry points stand here in place of engine/render/sdl and engine/audio/sdl,
// and a run that needs them is handed over to kelvarrow-sdl (app/Drivers.h).
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/Drivers.h"
#include "engine/audio/sdl/Mixer.h"
#include "engine/render/sdl/Backends.h"

namespace kelvarrow {
namespace {

// Why the drivers are missing, for the line each entry point's caller prints.
std::string& Missing() {
  static std::string why = "this build has no SDL drivers";
  return why;
}

std::nullptr_t Refuse(std::string* why) {
  if (why) *why = Missing();
  return nullptr;
}

}  // namespace

void HandOverToDrivers(char** argv) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::filesystem::path full = (ec ? std::filesystem::path(argv[0]) : self).parent_path() / "kelvarrow-sdl";
  ::execv(full.c_str(), argv);
  Missing() = full.string() + " did not start (" + std::strerror(errno) + ")";
}

}  // namespace kelvarrow

namespace engine::render::sdl {

std::unique_ptr<Backend> OpenWindow(const WindowOptions&, std::string* why) {
  return kelvarrow::Refuse(why);
}

std::unique_ptr<Backend> OpenSoftware(int, int, std::string* why, bool) {
  return kelvarrow::Refuse(why);
}

}  // namespace engine::render::sdl

namespace engine::audio::sdl {

std::unique_ptr<AudioBackend> OpenMixer(std::string* why) {
  return kelvarrow::Refuse(why);
}

}  // namespace engine::audio::sdl
