// A store the game itself made (a first start, a level and a battle won by the bots, a decoration
// bought and placed, a second hero), each entry in turn damaged in each way a store can be, then the
// game run as the binary runs it to the home, the map, a level or the hero hub: the run ends well, a
// damaged save key is named in an error, and its bytes stay (in place, or aside as "<key>.corrupt")
// since no player acted.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/BattleBot.h"
#include "app/HeroScene.h"
#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/serial/Base64.h"
#include "framework/kernel/Facade.h"
#include "framework/storage/StorageModule.h"
#include "framework/storage/Tools.h"
#include "framework/ui/PkgUIManager.h"
#include "match3/core/LevelManager.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"
#include "tests/framework/startup/UpdateServer.h"

namespace {

namespace fs = std::filesystem;
using engine::io::Prefs;

enum class Damage { WrongType, BadBase64, CutStream, Empty, OneMegabyte, Negative, NaN };
constexpr Damage kDamages[] = {Damage::WrongType,   Damage::Empty,    Damage::BadBase64, Damage::CutStream,
                               Damage::OneMegabyte, Damage::Negative, Damage::NaN};
const char* NameOf(Damage d) {
  switch (d) {
    case Damage::WrongType:
      return "wrong type";
    case Damage::BadBase64:
      return "bad Base64";
    case Damage::CutStream:
      return "cut stream";
    case Damage::Empty:
      return "empty";
    case Damage::OneMegabyte:
      return "1 MB";
    case Damage::Negative:
      return "negative";
    case Damage::NaN:
      return "NaN";
  }
  return "?";
}

enum class Destination { Home, Map, Level, HeroHub };
const char* NameOf(Destination d) {
  switch (d) {
    case Destination::Home:
      return "home";
    case Destination::Map:
      return "map";
    case Destination::Level:
      return "level";
    case Destination::HeroHub:
      return "hero hub";
  }
  return "?";
}

const Qz::SaveKeyInfo* SaveKeyOf(const std::string& name) {
  for (const auto& k : Qz::AllSaveKeys())
    if (name == Qz::StorageKeyName(k.key)) return &k;
  return nullptr;
}

class SaveFuzzTest : public ::testing::Test {
 protected:
  static fs::path Base() { return fs::temp_directory_path() / ("kv_savefuzz_" + std::to_string(::getpid())); }

  // The store of a game that has been played: built once for the suite.
  static void SetUpTestSuite() {
    kvtest::ScopedEnv web{"KELVARROW_WEB_URL", ""};
    kvtest::ScopedEnv update{"KELVARROW_UPDATE_URL", ""};
    fs::remove_all(Base());
    const fs::path data = Base() / "made";
    ASSERT_EQ(Run(data, Destination::Home, nullptr), 0);
    {
      engine::App app(Headless(data));
      ASSERT_EQ(kelvarrow::RunLevelBot(app, 1, 1, 60 * 60 * 10), 0);
    }
    {
      engine::App app(Headless(data));
      ASSERT_EQ(kelvarrow::RunBattleBot(app, {1001, -1}, 60 * 60 * 10, "", ""), 0);
    }
    {
      engine::App app(Headless(data));
      using Qz::PlayerInfo;
      PlayerInfo::SaveBuyedDecoraItem(1, 1002);
      PlayerInfo::SaveUsedDecoraItem(1, 1002);
      PlayerInfo::SetCertainHeroLocalInfo(1002,
                                          Qz::HeroLocalInfo(1002, 1, 0, 0, 0, 2, 0, 0, 1, 0, 1, 1, 300));
      PlayerInfo::SetHeroSelectList({1001, 1002});
      Qz::Tools::SaveStruct("fuzz.negative", int32_t{-1000000});
      NegativeText() = Prefs::Current().GetString("fuzz.negative");
      Prefs::Current().DeleteKey("fuzz.negative");
    }
  }
  static void TearDownTestSuite() { fs::remove_all(Base()); }

  static engine::AppOptions Headless(const fs::path& data) {
    engine::AppOptions o;
    o.headless = true;
    o.dataDir = data.string();
    return o;
  }

  // The game as the binary builds and runs it, headless, to one destination; `check` sees the App
  // before it ends.
  static int Run(const fs::path& data, Destination to, const std::function<void()>* check) {
    engine::App app(Headless(data));
    kelvarrow::Options options;
    options.headless = true;
    options.frames = 100;
    if (to == Destination::Level) {
      options.level = 1;
      kelvarrow::BuildLevelGame(app, 1);
    } else {
      kelvarrow::BuildGame(app);
    }
    if (to == Destination::Map) options.taps = {{"HomeWindow/Btn_home", 1.0}};
    if (to == Destination::HeroHub) {
      options.frames = 300;
      kelvarrow::OpenHeroPage(app, {"SHOPPAGE"});
    }
    int rc = kelvarrow::RunGame(app, options);
    if (check) (*check)();
    return rc;
  }

  // The played store's entries, by name; none of the ".corrupt" copies.
  static std::map<std::string, int> Entries(const fs::path& data) {
    std::map<std::string, int> out;
    sqlite3* db = nullptr;
    if (sqlite3_open((data / Prefs::kFileName).c_str(), &db) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT key, typeof(value) FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
          std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
          std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
          out[key] = type == "text" ? SQLITE_TEXT : type == "integer" ? SQLITE_INTEGER : SQLITE_FLOAT;
        }
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
  }

  // Damages one entry of the store in `data`; what the store then holds there.
  static std::string Spoil(const fs::path& data, const std::string& key, int type, Damage damage) {
    const fs::path file = data / Prefs::kFileName;
    if (damage == Damage::NaN) {
      // Only another program writes a NaN (the store's own setter refuses it); SQLite keeps no value.
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?1 WHERE key = ?2", -1, &st, nullptr);
      sqlite3_bind_double(st, 1, std::nan(""));
      sqlite3_bind_text(st, 2, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_finalize(st);
      sqlite3_close(db);
    }
    Prefs prefs(file);
    const std::string text = prefs.GetString(key);
    switch (damage) {
      case Damage::WrongType:
        if (type == SQLITE_TEXT)
          prefs.SetInt(key, 7);
        else
          prefs.SetString(key, "7");
        break;
      case Damage::BadBase64:
        prefs.SetString(key, "@@ not Base64 @@");
        break;
      case Damage::CutStream: {
        auto bytes = engine::serial::Base64Decode(text);
        std::vector<uint8_t> half;
        if (bytes)
          half.assign(bytes.value().begin(),
                      bytes.value().begin() + static_cast<long>(bytes.value().size() / 2));
        prefs.SetString(key, engine::serial::Base64Encode(half));
        break;
      }
      case Damage::Empty:
        prefs.SetString(key, "");
        break;
      case Damage::OneMegabyte:
        prefs.SetString(key, std::string(1 << 20, 'A'));
        break;
      case Damage::Negative:
        if (type == SQLITE_TEXT)
          prefs.SetString(key, NegativeText());
        else if (type == SQLITE_INTEGER)
          prefs.SetInt(key, -1000000);
        else
          prefs.SetFloat(key, -1e6f);
        break;
      case Damage::NaN:
        break;
    }
    return Qz::DescribeEntry(prefs, key);
  }

  // The saved form of the whole number -1,000,000.
  static std::string& NegativeText() {
    static std::string text;
    return text;
  }

  // A copy of the played store with the given damages; what each damaged entry then holds.
  static std::map<std::string, std::string> Damaged(
      const std::vector<std::pair<std::string, Damage>>& damages) {
    const fs::path data = Base() / "damaged";
    fs::remove_all(data);
    fs::copy(Base() / "made", data, fs::copy_options::recursive);
    const auto entries = Entries(data);
    std::map<std::string, std::string> spoilt;
    for (const auto& [key, damage] : damages) spoilt[key] = Spoil(data, key, entries.at(key), damage);
    return spoilt;
  }

  // Runs the game on the damaged copy; then every damaged save key has been named in an error (in
  // the run, or at a read after it) and still holds its bytes, in place or aside. A negative whole
  // number is a value like any other: the game may use it and write over it.
  static void RunAndCheck(const std::map<std::string, std::string>& spoilt,
                          const std::map<std::string, Damage>& damages, Destination to) {
    engine::LogCapture log;
    std::function<void()> check = [&] {
      Prefs& prefs = Prefs::Current();
      for (const auto& [key, bytes] : spoilt) {
        const Qz::SaveKeyInfo* save = SaveKeyOf(key);
        if (!save || save->pattern == Qz::ReadPattern::Unused) continue;
        if (damages.at(key) == Damage::Negative && std::string(save->storedType) == "int32") continue;
        SCOPED_TRACE(key + " / " + NameOf(damages.at(key)));
        save->read();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "saved value of " + key));
        if (bytes == "none") continue;  // a NaN left no value: nothing to keep
        EXPECT_TRUE(Qz::DescribeEntry(prefs, key) == bytes ||
                    Qz::DescribeEntry(prefs, key + ".corrupt") == bytes)
            << "now " << Qz::DescribeEntry(prefs, key) << ", aside "
            << Qz::DescribeEntry(prefs, key + ".corrupt") << ", damaged " << bytes.substr(0, 80);
      }
    };
    EXPECT_EQ(Run(Base() / "damaged", to, &check), 0);
  }
};

TEST_F(SaveFuzzTest, ThePlayedStoreReachesEachDestinationWithoutAnError) {
  const fs::path made = Base() / "made";
  ASSERT_GE(Entries(made).size(), 40u);
  for (Destination to : {Destination::Home, Destination::Map, Destination::Level, Destination::HeroHub}) {
    SCOPED_TRACE(NameOf(to));
    const fs::path data = Base() / "clean";
    fs::remove_all(data);
    fs::copy(made, data, fs::copy_options::recursive);
    engine::LogCapture log;
    bool reached = false;
    std::function<void()> check = [&] {
      auto window = [](const char* name) {
        auto* ui = BaseFramework::AppFacade::Instance().GetPkgUIManager();
        return ui && ui->GetWnd(name) && ui->GetWnd(name)->isShowing();
      };
      switch (to) {
        case Destination::Home:
          reached = window("HomeWindow");
          break;
        case Destination::Map:
          reached = window("MapWindow");
          break;
        case Destination::Level: {
          auto* lm = Fernlace::Scripts::Core::LevelManager::THIS();
          reached =
              lm && lm->currentLevel == 1 && lm->gameStatus() != Fernlace::Scripts::Core::GameState::Map;
          break;
        }
        case Destination::HeroHub:
          reached = log.Contains("change to SHOPPAGE");
          break;
      }
    };
    EXPECT_EQ(Run(data, to, &check), 0);
    EXPECT_TRUE(reached);
    std::string errors;
    for (const auto& e : log.Entries())
      if (e.level == engine::LogLevel::Error) errors += e.message + "\n";
    EXPECT_EQ(errors, "");
  }
}

constexpr Destination kDestinations[] = {Destination::Home, Destination::Map, Destination::Level,
                                         Destination::HeroHub};

// Every entry damaged at once, each a different way, in seven rounds: each entry meets each damage,
// and the rounds go to each destination in turn.
TEST_F(SaveFuzzTest, EveryEntryDamagedEachWayAtOnceIsNamedKeptAndSurvived) {
  const auto entries = Entries(Base() / "made");
  for (size_t round = 0; round < std::size(kDamages); ++round) {
    const Destination to = kDestinations[round % std::size(kDestinations)];
    SCOPED_TRACE("round " + std::to_string(round) + " / " + NameOf(to));
    std::vector<std::pair<std::string, Damage>> damages;
    size_t i = 0;
    for (const auto& [key, type] : entries)
      damages.emplace_back(key, kDamages[(i++ + round) % std::size(kDamages)]);
    RunAndCheck(Damaged(damages), {damages.begin(), damages.end()}, to);
  }
}

// Each entry damaged alone, the damage and the destination turning with it: a damaged entry among
// sound ones.
TEST_F(SaveFuzzTest, EachEntryDamagedAloneIsNamedKeptAndSurvived) {
  size_t i = 0;
  for (const auto& [key, type] : Entries(Base() / "made")) {
    const Damage damage = kDamages[i % std::size(kDamages)];
    const Destination to = kDestinations[i % std::size(kDestinations)];
    ++i;
    SCOPED_TRACE(key + " / " + NameOf(damage) + " / " + NameOf(to));
    RunAndCheck(Damaged({{key, damage}}), {{key, damage}}, to);
  }
}

}  // namespace
