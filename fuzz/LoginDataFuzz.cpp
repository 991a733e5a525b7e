// Fuzzes the login data reader (the game server's "data" member): any bytes must give login data or
// a std::runtime_error, never another failure, and what it gives holds only what it could read.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "player/User.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<Qz::User::LoginData> partial;
  try {
    auto parsed = Qz::User::ParseLoginData(text, &partial);
    if (!parsed) std::abort();
  } catch (const std::runtime_error&) {
    // A partial result comes only with a missing slot map.
    if (partial && !partial->usedDecoraItem.empty()) std::abort();
  } catch (...) {
    std::abort();
  }
  return 0;
}
