// Fuzzes the saved player state: any entry under any save key (text, a whole number or a number, as
// a damaged file or another program could leave it) is read by every key's reader and the game's
// common getters without a crash; an entry that does not decode is named in an error, and its bytes
// stay, in place or aside under "<key>.corrupt". Input: the key's index, the entry's type, its value.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"

namespace {

// A player as the game makes one, in a folder of its own.
struct Game {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_fuzz_save_" + std::to_string(::getpid()));
  std::unique_ptr<engine::App> app;
  Game() {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    std::filesystem::remove_all(dir);
    engine::AppOptions options;
    options.headless = true;
    options.dataDir = dir.string();
    app = std::make_unique<engine::App>(options);
    using Qz::PlayerInfo;
    PlayerInfo::InitNewPlayer();
    PlayerInfo::SetGameLv(1001, 12);
    PlayerInfo::SaveBuyedDecoraItem(1, 1002);
    PlayerInfo::SaveUsedDecoraItem(1, 1002);
    PlayerInfo::SetCertainHeroLocalInfo(1002, Qz::HeroLocalInfo(1002, 1, 0, 0, 0, 2, 0, 0, 1, 0, 1, 1, 300));
    PlayerInfo::SetHeroSelectList({1001, 1002});
  }
  ~Game() {
    app.reset();
    std::filesystem::remove_all(dir);
  }
};

// What the game reads on its way through the home, a level and the hero pages.
void ReadAsTheGameDoes() {
  using Qz::PlayerInfo;
  for (const auto& k : Qz::AllSaveKeys())
    if (k.read) k.read();
  (void)PlayerInfo::GetCoinNum();
  (void)PlayerInfo::GetDiamondNum();
  (void)PlayerInfo::GetFragmentNum();
  (void)PlayerInfo::GetLifeNum();
  (void)PlayerInfo::GetPropInfo();
  (void)PlayerInfo::GetGameLv(1001);
  (void)PlayerInfo::GetUsedDecoraItem();
  (void)PlayerInfo::GetUsedDecoraItemGarden();
  (void)PlayerInfo::GetUsedDecoraItemPier();
  (void)PlayerInfo::GetBuyedDecoraItem();
  (void)PlayerInfo::GetHeroLocalInfos();
  (void)PlayerInfo::GetCertainHeroLocalInfo(1002);
  (void)PlayerInfo::GetHeroSelectList();
  (void)PlayerInfo::GetHouseLevel();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Game game;
  if (size < 2) return 0;
  const auto& keys = Qz::AllSaveKeys();
  const Qz::SaveKeyInfo& save = keys[data[0] % keys.size()];
  const std::string name = Qz::StorageKeyName(save.key);
  const std::string payload(reinterpret_cast<const char*>(data + 2), size - 2);
  auto& prefs = engine::io::Prefs::Current();
  const bool had = prefs.HasKey(name);
  const std::string before = prefs.GetString(name);
  switch (data[1] % 3) {
    case 0:
      prefs.SetString(name, payload);
      break;
    case 1: {
      int32_t v = 0;
      std::memcpy(&v, payload.data(), std::min(payload.size(), sizeof v));
      prefs.SetInt(name, v);
      break;
    }
    default: {
      float v = 0;
      std::memcpy(&v, payload.data(), std::min(payload.size(), sizeof v));
      prefs.SetFloat(name, v);  // NaN and the infinities are refused: the entry stays as it was
      break;
    }
  }
  const std::string spoilt = Qz::DescribeEntry(prefs, name);
  const bool decodes = save.pattern == Qz::ReadPattern::Unused || save.storedAsDeclared();
  engine::LogCapture log;
  ReadAsTheGameDoes();
  if (!decodes && !log.Contains(engine::LogLevel::Error, "saved value of " + name)) std::abort();
  if (Qz::DescribeEntry(prefs, name) != spoilt && Qz::DescribeEntry(prefs, name + ".corrupt") != spoilt)
    std::abort();
  // The next input meets the player as made.
  if (had)
    prefs.SetString(name, before);
  else
    prefs.DeleteKey(name);
  prefs.DeleteKey(name + ".corrupt");
  return 0;
}
