/*
 * Checks where ResourceManager finds an asset: in a bundle named by an XML map in the data folder,
 * or else among the built-in resources. The tests write both sides as files and then call
 * Initialize, which reads the map, so bundle content is expected only after that call. Further
 * cases cover the map of a single game folder, plain and encrypted script text, and text assets
 * read through the facade's manager. Failed loads are judged by their null or empty result and, in
 * several cases, by the errors in the log.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "framework/DataFolder.h"
#include "framework/kernel/Facade.h"
#include "framework/resources/ResourceManager.h"
#include "framework/storage/AESEncryption.h"
#include "framework/util/Util.h"

namespace {

using BaseFramework::AssetBundle;
using BaseFramework::ResourceManager;
using BaseFramework::TextAsset;

class ResourceManagerTest : public kvtest::DataFolderTest {
 protected:
  ResourceManagerTest() { res = engine::GameObject::Create("GameMain")->AddComponent<ResourceManager>(); }
  // Adds one mapping to those made so far and rewrites the whole file, so a test may call it
  // several times. Call it before Initialize, or the manager will not know the mapping.
  void Map(const std::string& fileName, const std::string& assetName, const std::string& bundleName) {
    entries += "<f><fileName>" + fileName + "</fileName><assetName>" + assetName +
               "</assetName><bundleName>" + bundleName + "</bundleName></f>";
    WriteData("Output.xml", "<files>" + entries + "</files>");
  }
  // The cipher text travels as raw bytes in a std::string, so use its size and don't treat it as a
  // C string. The IV comes from the same settings the program reads; LoadFileText must use a
  // matching one for the round trip below to hold.
  std::string Encrypt(const std::string& text) {
    auto c = BaseFramework::AESEncryption::AesEncrypt(
        BaseFramework::AESEncryption::Bytes(text.begin(), text.end()), engine::io::Settings::Get("scriptIV"));
    return std::string(c->begin(), c->end());
  }
  std::string entries;
  ResourceManager* res = nullptr;
  engine::LogCapture log;
};

TEST_F(ResourceManagerTest, BundlesFirstThenTheBuiltInResources) {
  WriteResource("Config/GameConf.node", "built-in conf");
  WriteResource("Levels/Level_1.json", "{\"level\":1}");
  WriteResource("Config/Other.node", "built-in other");
  // GameConf.node now exists in both places with different text, so the text returned tells which
  // source answered.
  ASSERT_TRUE(AssetBundle::Write(Data() + "cfg.bundle", {{"GameConf.node", "text", "updated conf"}}));
  Map("Assets/Resources/Config/GameConf.node", "GameConf.node", "cfg.bundle");
  Map("Assets/Resources/Config/Other.node", "Other.node", "gone.bundle");  // mapped, file missing

  EXPECT_EQ(res->LoadAsset<TextAsset>("Config/GameConf.node")->text(), "built-in conf");  // map not read yet
  res->Initialize();
  EXPECT_TRUE(log.Contains("resmgr init"));
  EXPECT_EQ(res->LoadAsset<TextAsset>("Config/GameConf.node")->text(), "updated conf");
  EXPECT_EQ(res->LoadAsset<TextAsset>("Config/Other.node")->text(), "built-in other");
  // The path has no extension, yet it finds Level_1.json, and no mapping exists for it.
  EXPECT_EQ(res->LoadAsset<TextAsset>("Levels/Level_1")->text(), "{\"level\":1}");
  EXPECT_EQ(res->LoadAssetAsync<TextAsset>("Levels/Level_1")->text(), "{\"level\":1}");
  EXPECT_EQ(res->LoadAsset<TextAsset>("Levels/Level_999"), nullptr);
  EXPECT_FALSE(res->LoadText("Config/GameConf.node").has_value());
}

TEST_F(ResourceManagerTest, GameFoldersAddTheirMaps) {
  ASSERT_TRUE(AssetBundle::Write(Data() + "Hero/lv.bundle", {{"L1", "data", "hero level"}}));
  // The mapped name carries the Games/Hero/ folder, but the load below asks for Levels/L1 alone.
  // The bundle name stays relative to the data folder's root, hence its Hero/ prefix.
  WriteData("Hero/Output.xml",
            "<files><f><fileName>Assets/Resources/Games/Hero/Levels/L1</fileName><assetName>L1</assetName>"
            "<bundleName>Hero/lv.bundle</bundleName></f></files>");
  res->Initialize();
  // No map was written at the root, so Initialize reports the absent XML, and the manager can
  // still take a game's map afterwards.
  EXPECT_TRUE(log.Contains("XML不存在!"));
  res->AddGameRes("Hero", nullptr);
  EXPECT_EQ(res->LoadAsset<TextAsset>("Levels/L1")->text(), "hero level");
}

TEST_F(ResourceManagerTest, LoadFileTextPlainAndEncrypted) {
  WriteResource("CommonUI/Plain.lua", "print('hi')");
  WriteResource("CommonUI/GameMain.lua", Encrypt("-- 你好\nreturn 1"));
  // One byte cannot be a whole 16-byte AES block, while the 32 bytes of Garbage.lua are exactly
  // two. The second file therefore passes on length and has to fail in the deciphering itself.
  WriteResource("CommonUI/Tiny.lua", "x");
  WriteResource("CommonUI/Garbage.lua", std::string(32, 'g'));
  EXPECT_EQ(res->LoadFileText("CommonUI/Plain.lua", false), "print('hi')");
  EXPECT_EQ(res->LoadFileText("CommonUI/GameMain.lua", true), "-- 你好\nreturn 1");
  EXPECT_EQ(res->LoadFileText("CommonUI/Tiny.lua", true), "");
  EXPECT_TRUE(log.Contains("/CommonUI/Tiny.lua读取错误！"));
  // Cleared before each further load, so the count of one error belongs to that load alone.
  log.Clear();
  EXPECT_EQ(res->LoadFileText("CommonUI/Garbage.lua", true), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  log.Clear();
  EXPECT_EQ(res->LoadFileText("CommonUI/Missing.lua", false), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(ResourceManagerTest, LoadAssetBundleFallsBackToThePlainFile) {
  // No map mentions this bundle; it is found by its path under the game's folder. Without the game
  // name the same path gives null.
  ASSERT_TRUE(AssetBundle::Write(Data() + "Hero/PkgUIData/pkg", {{"p", "package", "{}"}}));
  res->Initialize();
  EXPECT_NE(res->LoadAssetBundle("PkgUIData/pkg", "Hero"), nullptr);
  EXPECT_EQ(res->LoadAssetBundle("PkgUIData/pkg"), nullptr);
}

}  // namespace

namespace {

TEST_F(ResourceManagerTest, UtilReadsTextAssetsThroughTheFacadesManager) {
  auto& facade = BaseFramework::AppFacade::Instance();
  // Util looks the manager up in the facade, so this test needs one registered there and leaves
  // the fixture's own res unused.
  facade.AddManager<ResourceManager>("ResourceManager");
  auto* managed = facade.GetManager<ResourceManager>("ResourceManager");
  ASSERT_NE(managed, nullptr);
  WriteResource("Config/HeroInfo.node", "built");
  // The explicit length of 2 makes the content exactly the bytes 1 and 2, which the byte reader
  // must return unchanged.
  ASSERT_TRUE(
      AssetBundle::Write(Data() + "t.bundle", {{"HeroInfo.node", "text", std::string("\x01\x02", 2)}}));
  Map("Assets/Resources/Config/HeroInfo.node", "HeroInfo.node", "t.bundle");
  EXPECT_EQ(BaseFramework::Util::GetTextAssetText("Config/HeroInfo.node"), "built");
  EXPECT_TRUE(log.Contains("GetTextAssetText Path:Config/HeroInfo.node"));
  managed->Initialize();
  EXPECT_EQ(BaseFramework::Util::GetTextAssetBytes("Config/HeroInfo.node"), (std::vector<uint8_t>{1, 2}));
  log.Clear();
  EXPECT_TRUE(BaseFramework::Util::GetTextAssetBytes("Config/Nothing.node").empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace
