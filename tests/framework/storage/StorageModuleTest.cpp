// Storage by save key over the preference store of a fresh App in a temporary data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "framework/kernel/RootModule.h"
#include "framework/storage/StorageModule.h"

namespace {

using engine::io::Prefs;
using engine::serial::ErrorKind;
using engine::serial::OrderedMap;
using engine::serial::SerialError;
using Qz::StorageKey;
using Qz::StorageModule;
using Qz::Tools;

// A record with one field, so a map whose values are records can be stored and loaded as well as
// plain numbers.
struct Level {
  int32_t lv = 0;
  KV_SERIAL_RECORD(Level, "Qz.PlayerInfo+GameLevelInfo", lv)
};

// Gives each test its own data folder and App, so what one test saves cannot show up in another.
class StorageTest : public ::testing::Test {
 protected:
  StorageTest() {
    // Separates the tests of one process; the process id in the name separates processes running
    // at once.
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("kv_storage_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A crashed run with the same process id may have left its folder, and old entries would break
    // the tests that expect a key to be absent.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::AppOptions options;
    options.dataDir = dir_.string();
    app_ = std::make_unique<engine::App>(options);
  }
  ~StorageTest() override {
    // The App is destroyed before its data folder goes. The error-code form of remove_all is used
    // because an exception leaving a destructor would end the whole run.
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The failure a load raises, as its kind.
  template <class F>
  static ErrorKind FailureOf(F load) {
    // Only SerialError is turned into a kind; another exception type leaves this function and
    // fails the test by itself.
    try {
      load();
    } catch (const SerialError& e) {
      return e.kind();
    }
    ADD_FAILURE() << "the load did not fail";
    // A value is needed to return; no caller here expects Io, so its comparison fails too.
    return ErrorKind::Io;
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::App> app_;
};

TEST_F(StorageTest, SavesUnderTheKeyNameAsBase64AndLoadsBack) {
  EXPECT_FALSE(StorageModule::HasStruct(StorageKey::CoinNum));
  StorageModule::SaveStruct<int32_t>(StorageKey::CoinNum, 5);
  EXPECT_TRUE(StorageModule::HasStruct(StorageKey::CoinNum));
  EXPECT_EQ(StorageModule::LoadStruct<int32_t>(StorageKey::CoinNum), 5);
  std::string text = Prefs::Current().GetString("CoinNum", "");
  // Encoding the decoded bytes again must give the same text, which rules out line breaks or other
  // variants in the stored form.
  EXPECT_EQ(engine::serial::Base64Encode(engine::serial::Base64Decode(text).value()), text);
  // The entry is just the serialized value, with no header or index around it.
  EXPECT_EQ(engine::serial::Base64Decode(text).value(), engine::serial::ToBytes<int32_t>(5));

  // One of each stored kind under its key.
  StorageModule::SaveStruct<int64_t>(StorageKey::LotteryTick, 1767225599);
  StorageModule::SaveStruct(StorageKey::FirstGamePlay, true);
  StorageModule::SaveStruct(StorageKey::curMap, std::string("HomeWindow"));
  StorageModule::SaveStruct(StorageKey::animaLevelLocked, std::vector<bool>(100, false));
  // The keys are compared as a list further down, so the map's order has to survive the round trip
  // too.
  StorageModule::SaveStruct(StorageKey::SceneUnlock,
                            OrderedMap<int32_t, int32_t>{{1, 1}, {2, 0}, {3, 0}, {4, 0}});
  StorageModule::SaveStruct(StorageKey::GameLevelInfo, OrderedMap<int32_t, Level>{{1001, {7}}});
  EXPECT_EQ(StorageModule::LoadStruct<int64_t>(StorageKey::LotteryTick), 1767225599);
  EXPECT_TRUE(StorageModule::LoadStruct<bool>(StorageKey::FirstGamePlay));
  EXPECT_EQ(StorageModule::LoadStruct<std::string>(StorageKey::curMap), "HomeWindow");
  EXPECT_EQ(StorageModule::LoadStruct<std::vector<bool>>(StorageKey::animaLevelLocked).size(), 100u);
  EXPECT_EQ((StorageModule::LoadStruct<OrderedMap<int32_t, int32_t>>(StorageKey::SceneUnlock).keys()),
            (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ((StorageModule::LoadStruct<OrderedMap<int32_t, Level>>(StorageKey::GameLevelInfo).at(1001).lv),
            7);
}

TEST_F(StorageTest, IndexedKeysAndDefaults) {
  // With three arguments the middle one is an index, appended to the key's name: index 3 makes
  // "Stage1Score3". The plain key stays a separate, absent entry.
  StorageModule::SaveStruct<int32_t>(StorageKey::Stage1Score, 3, 90);
  EXPECT_TRUE(Prefs::Current().HasKey("Stage1Score3"));
  EXPECT_FALSE(StorageModule::HasStruct(StorageKey::Stage1Score));
  EXPECT_TRUE(StorageModule::HasStruct(StorageKey::Stage1Score, 3));
  EXPECT_EQ(StorageModule::LoadStruct<int32_t>(StorageKey::Stage1Score, 3), 90);

  // Here the second argument is the default. With an index it moves to third place, so the next
  // line asks for entry 1 and falls back to 4.
  EXPECT_EQ(StorageModule::LoadStructDef<int32_t>(StorageKey::LifeNum, 10), 10);
  EXPECT_EQ(StorageModule::LoadStructDef<int32_t>(StorageKey::Stage2Score, 1, 4), 4);
  // Falling back to a default must not store it.
  EXPECT_FALSE(StorageModule::HasStruct(StorageKey::LifeNum));
  EXPECT_FALSE(StorageModule::HasStruct(StorageKey::Stage2Score, 1));

  EXPECT_STREQ(Qz::StorageKeyName(StorageKey::IsNewPlayer), "IsNewPlayer");
  EXPECT_STREQ(Qz::StorageKeyName(StorageKey::Stage4Unlock), "Stage4Unlock");
  EXPECT_STREQ(Qz::StorageKeyName(StorageKey::isLead), "isLead");
  // Pins the numbers behind the keys: a key inserted before isLead, or between the first and
  // fourth stage unlock, shifts them and fails here.
  EXPECT_EQ(static_cast<int>(StorageKey::isLead), 64);
  EXPECT_EQ(static_cast<int>(StorageKey::Stage1Unlock) + 3, static_cast<int>(StorageKey::Stage4Unlock));
}

TEST_F(StorageTest, FailuresReachTheCallerAndCorruptEntriesStay) {
  engine::LogCapture log;
  // Although 12 would fit an int32, the stored type has to match the requested one; nothing is
  // narrowed.
  StorageModule::SaveStruct<int64_t>(StorageKey::TimeStamp, 12);
  EXPECT_EQ(FailureOf([] { StorageModule::LoadStruct<int32_t>(StorageKey::TimeStamp); }),
            ErrorKind::InvalidCast);
  // This key was never saved. Without a default, a missing entry is an error rather than a zero.
  EXPECT_EQ(FailureOf([] { StorageModule::LoadStruct<int32_t>(StorageKey::HouseLevel); }),
            ErrorKind::Serialization);

  Prefs::Current().SetString("DiamondNum", "not base64!");
  EXPECT_EQ(FailureOf([] { StorageModule::LoadStruct<int32_t>(StorageKey::DiamondNum); }), ErrorKind::Format);
  // Valid Base64 of a cut stream: a serialization error, and the default form does not hide it.
  std::vector<uint8_t> cut = engine::serial::ToBytes<int32_t>(7);
  // Dropping three bytes leaves the stream incomplete, and encoding it afterwards keeps the Base64
  // valid, so the failure comes from the deserializer and not the decoder.
  cut.resize(cut.size() - 3);
  std::string corrupt = engine::serial::Base64Encode(cut);
  Prefs::Current().SetString("PlayTimes", corrupt);
  EXPECT_EQ(FailureOf([] { StorageModule::LoadStructDef<int32_t>(StorageKey::PlayTimes, 0); }),
            ErrorKind::Serialization);
  // The same failure, delivered in the result instead of as an exception.
  auto r = StorageModule::TryLoadStruct<int32_t>(StorageKey::PlayTimes);
  ASSERT_FALSE(r.ok());
  // A failed load neither erases nor replaces the entry, so the damaged data can still be examined
  // or recovered.
  EXPECT_EQ(Prefs::Current().GetString("PlayTimes", ""), corrupt);
  EXPECT_EQ(Prefs::Current().GetString("DiamondNum", ""), "not base64!");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "LoadStruct PlayTimes"));

  // A null reference value loads as null; into a value it is an invalid cast.
  StorageModule::SaveStruct(StorageKey::UsedProp, std::optional<std::vector<int32_t>>{});
  EXPECT_FALSE(
      StorageModule::LoadStruct<std::optional<std::vector<int32_t>>>(StorageKey::UsedProp).has_value());
  EXPECT_EQ(FailureOf([] { StorageModule::LoadStruct<int32_t>(StorageKey::UsedProp); }),
            ErrorKind::InvalidCast);
}

TEST_F(StorageTest, ModuleTableAndFiles) {
  StorageModule* module = Qz::RootModule::Instance()->GetModule<StorageModule>();
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->datas.empty());
  EXPECT_FALSE(module->HasData(StorageKey::SceneNum));
  EXPECT_THROW(module->Get(StorageKey::SceneNum), std::out_of_range);
  // Set writes to both places: the module's table, read by Get, and the preference store, read by
  // LoadStruct.
  module->Set(StorageKey::SceneNum, 2);
  EXPECT_EQ(module->Get(StorageKey::SceneNum), 2);
  EXPECT_EQ(StorageModule::LoadStruct<int32_t>(StorageKey::SceneNum), 2);
  // GetData and SetData reach the host's module: its table only, the store only through Set.
  EXPECT_EQ(StorageModule::GetData(StorageKey::ControlMode, -1), -1);
  StorageModule::SetData(StorageKey::ControlMode, 1);
  EXPECT_EQ(module->Get(StorageKey::ControlMode), 1);
  EXPECT_EQ(StorageModule::GetData(StorageKey::ControlMode, -1), 1);
  // The reverse direction: SaveStruct fills only the store, so GetData does not see the 1 and
  // returns its default 0.
  StorageModule::SaveStruct<int32_t>(StorageKey::RemoveAd, 1);
  EXPECT_EQ(StorageModule::GetData(StorageKey::RemoveAd, 0), 0);

  // The raw file form and the Base64 file form are different files.
  auto raw = dir_ / "raw.bin";
  // SaveStructToFile takes a full path and writes raw bytes, while LoadStructFromFile takes a name
  // in the persistent data folder and expects Base64. The two therefore do not form a pair.
  Tools::SaveStructToFile(raw.string(), std::vector<int32_t>{1, 2});
  auto bytes = engine::io::ReadFileBytes(raw).value();
  EXPECT_EQ(Tools::LoadStructFromBytes<std::vector<int32_t>>(bytes), (std::vector<int32_t>{1, 2}));
  EXPECT_THROW(Tools::LoadStructFromFile<std::vector<int32_t>>("raw.bin"), SerialError);
  std::string text = engine::serial::Base64Encode(bytes);
  ASSERT_TRUE(engine::io::WriteFileAtomic(engine::io::Paths::PersistentDataPath() / "b64.txt", text));
  EXPECT_EQ(Tools::LoadStructFromFile<std::vector<int32_t>>("b64.txt"), (std::vector<int32_t>{1, 2}));
}

TEST_F(StorageTest, AddGameObjectCopiesUnderTheParent) {
  auto* parent = engine::GameObject::Create("parent");
  parent->SetLayer(5);
  // An offset that would show up in the copy's local position if the copy kept its world position
  // instead.
  parent->transform()->SetLocalPosition({100, 0, 0});
  auto* templ = engine::GameObject::Create("item");
  templ->transform()->SetLocalPosition({1, 2, 3});
  templ->transform()->SetLocalScale({2, 2, 2});
  engine::GameObject* copy = Tools::AddGameObject(parent, templ);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, templ);
  EXPECT_EQ(copy->transform()->parent(), parent->transform());
  // The template's local values carry over unchanged under the new parent, while the layer comes
  // from the parent: 5, not the template's.
  EXPECT_EQ(copy->transform()->localPosition().x, 1);
  EXPECT_EQ(copy->transform()->localPosition().z, 3);
  EXPECT_EQ(copy->transform()->localScale().y, 2);
  EXPECT_EQ(copy->layer(), 5);

  engine::GameObject* loose = Tools::AddGameObject(nullptr, templ);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->transform()->parent(), nullptr);
  EXPECT_EQ(loose->layer(), 0);
}

TEST_F(StorageTest, SmallUtilities) {
  // The list is the number divided by ten plus one, the unit its remainder: 23 gives 2 + 1 = 3 and
  // 3.
  EXPECT_EQ(Tools::UnitName(23, false), "List 3 Unit 3");
  EXPECT_EQ(Tools::UnitName(23, true), "L3U3");
  EXPECT_EQ(Tools::UnitName(0, true), "L1U0");
  EXPECT_EQ(Tools::UnitName(-13, false), "List 0 Unit -3");  // both parts truncate toward zero

  app_->SetClock(std::make_unique<engine::FakeClock>(951782400000, 0));  // 2000-02-29
  // The day of the year counted from 1: 31 days of January plus 29 of February.
  EXPECT_EQ(Tools::GetNowDay(), 60);

  std::vector<int> empty;
  EXPECT_TRUE(Tools::randomList(empty).empty());
  // Every order of three elements comes out over enough draws of one generator.
  engine::Random random(7);
  std::set<std::vector<int>> orders;
  for (int i = 0; i < 200; ++i) {
    std::vector<int> source{1, 2, 3};
    auto shuffled = Tools::randomList(source, random);
    // randomList empties the list it is given, which is why each round builds a new one.
    EXPECT_TRUE(source.empty());
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    // Sorting the result back shows that no element was lost or doubled.
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3}));
    orders.insert(shuffled);
  }
  // Three elements have 3 * 2 * 1 = 6 orders.
  EXPECT_EQ(orders.size(), 6u);
}

}  // namespace
