/*
 * Checks how a resource key is turned into an asset, from the XML map through the bundle file to
 * the text inside. The helpers write a small Output.xml and the bundles it names into the data
 * folder; a loader then reads the map with Initialize, or adds a game folder's map with
 * AddGameRes, before assets are asked for by key. Much of the input is bad: broken maps, paths
 * that leave the data folder and damaged bundles must be left out or give null. The built-in
 * loader, which needs no map, is checked beside it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Zip.h"
#include "framework/DataFolder.h"
#include "framework/resources/AssetBundle.h"
#include "framework/resources/AssetLoader.h"
#include "framework/resources/BundleMap.h"
#include "framework/resources/FileUtils.h"
#include "framework/resources/ResourcesLoader.h"

namespace {

using BaseFramework::AssetBundle;
using BaseFramework::AssetLoader;
using BaseFramework::ResourcesLoader;
using BaseFramework::TextAsset;

// Builds one map entry as raw XML. The texts go in unescaped, so they must not hold < or &. With
// no dependencies the deps element is left out altogether, and the loader then holds no list
// instead of an empty one.
std::string Entry(const std::string& fileName, const std::string& assetName, const std::string& bundleName,
                  const std::vector<std::string>& deps = {}, const std::string& tag = "file") {
  std::string xml = "<" + tag + "><fileName>" + fileName + "</fileName><assetName>" + assetName +
                    "</assetName><bundleName>" + bundleName + "</bundleName>";
  if (!deps.empty()) {
    xml += "<deps>";
    for (const auto& d : deps) xml += "<dep>" + d + "</dep>";
    xml += "</deps>";
  }
  return xml + "</" + tag + ">";
}

std::string Map(const std::vector<std::string>& entries) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<files>";
  for (const auto& e : entries) xml += e;
  return xml + "</files>";
}

class ResourceLoadingTest : public kvtest::DataFolderTest {
 protected:
  // ASSERT_TRUE ends only this helper when the write fails; the case that called it goes on.
  void Bundle(const std::string& rel, const std::vector<AssetBundle::Input>& assets,
              const std::vector<std::string>& scenes = {}) {
    std::string error;
    ASSERT_TRUE(AssetBundle::Write(Data() + rel, assets, scenes, &error)) << error;
  }
  engine::LogCapture log;
};

TEST_F(ResourceLoadingTest, WithNoMapTheBuiltInResourcesServe) {
  WriteResource("Config/GameConf.node", "built-in");
  AssetLoader bundles;
  // With no map on disk Initialize logs the absence and leaves an empty map, so even a file that
  // exists among the built-in resources is not found through this loader.
  bundles.Initialize({}, nullptr);
  EXPECT_TRUE(log.Contains("XML不存在!"));
  EXPECT_TRUE(bundles.fileMap().empty());
  EXPECT_EQ(bundles.LoadAsset<TextAsset>("Config/GameConf.node"), nullptr);
  ResourcesLoader builtIn;
  auto asset = builtIn.LoadAsset<TextAsset>("Config/GameConf.node");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->text(), "built-in");
  EXPECT_EQ(builtIn.LoadAsset<TextAsset>("Config/Missing.node"), nullptr);
}

TEST_F(ResourceLoadingTest, KeysLoseTheProjectPrefixesAnywhere) {
  struct Case {
    std::string fileName;
    std::string key;      // in the main map
    std::string gameKey;  // in the game folder "Hero"'s map
  };
  // The main map drops Assets/Resources/, Assets/LuaTemp/ and Assets/Scenes/, and not just at the
  // start, as the third row shows. The game folder's map drops the longer
  // Assets/Resources/Games/Hero/ and leaves a bare Assets/Resources/ alone, so the first row keeps
  // its full name there while the fifth shrinks to Levels/L1.
  const Case cases[] = {
      {"Assets/Resources/Config/GameConf.node", "Config/GameConf.node",
       "Assets/Resources/Config/GameConf.node"},
      {"Assets/LuaTemp/CommonUI/GameMain.lua", "CommonUI/GameMain.lua", "CommonUI/GameMain.lua"},
      {"x/Assets/LuaTemp/CommonUI/A.lua", "x/CommonUI/A.lua", "x/CommonUI/A.lua"},
      {"Assets/Scenes/Home.scene", "Home.scene", "Home.scene"},
      {"Assets/Resources/Games/Hero/Levels/L1", "Games/Hero/Levels/L1", "Levels/L1"},
      {" Padded ", " Padded ", " Padded "},  // inner text untrimmed
  };
  std::vector<std::string> entries;
  for (const auto& c : cases) entries.push_back(Entry(c.fileName, "a", "b.bundle"));
  WriteData("Output.xml", Map(entries));
  WriteData("Hero/Output.xml", Map(entries));
  AssetLoader main;
  main.Initialize({}, nullptr);
  AssetLoader game;
  game.AddGameRes("Hero", nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileName);
    EXPECT_EQ(main.fileMap().count(c.key), 1u);
    EXPECT_EQ(game.fileMap().count(c.gameKey), 1u);
  }
}

TEST_F(ResourceLoadingTest, DuplicateKeysKeepTheFirstEntry) {
  // Without its prefix the first name becomes A.txt, the same key as the second. The first entry
  // stays and the second is reported as an error.
  WriteData("Output.xml", Map({Entry("Assets/Resources/A.txt", "first", "one.bundle"),
                               Entry("A.txt", "second", "two.bundle")}));
  WriteData("G/Output.xml", Map({Entry("A.txt", "third", "three.bundle"), Entry("B.txt", "b", "b.bundle")}));
  AssetLoader loader;
  loader.Initialize({}, nullptr);
  EXPECT_EQ(loader.fileMap().at("A.txt").assetName, "first");
  EXPECT_TRUE(log.Contains("A.txt<<err f name"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  loader.AddGameRes("G", nullptr);  // adds, never replaces, and says nothing of it
  EXPECT_EQ(loader.fileMap().at("A.txt").assetName, "first");
  EXPECT_EQ(loader.fileMap().count("B.txt"), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  loader.Initialize({}, nullptr);  // rebuilt from scratch
  EXPECT_EQ(loader.fileMap().count("B.txt"), 0u);
}

TEST_F(ResourceLoadingTest, BadEntriesAreRefusedAndTheRestLoads) {
  // Paths are refused when they start at the root or climb out: sub/../../x.bundle goes down one
  // level and up two. A single bad dependency costs the whole entry, even though its bundle and
  // its other dependency are fine. A missing or empty bundle name and loose text are refused as
  // well.
  WriteData("Output.xml",
            Map({Entry("good1", "a", "ok.bundle"), Entry("up", "a", "../outside.bundle"),
                 Entry("abs", "a", "/etc/passwd"), Entry("deep", "a", "sub/../../x.bundle"),
                 Entry("dep", "a", "ok.bundle", {"fine.bundle", "../../evil"}), Entry("empty", "a", ""),
                 "<file><fileName>nobundle</fileName><assetName>a</assetName></file>", "loose text",
                 Entry("good2", "a", "sub/ok.bundle", {"d1.bundle"}, "anyName")}));
  AssetLoader loader;
  loader.Initialize({}, nullptr);
  EXPECT_EQ(loader.fileMap().size(), 2u);
  EXPECT_EQ(loader.fileMap().count("good1"), 1u);
  ASSERT_EQ(loader.fileMap().count("good2"), 1u);
  EXPECT_EQ(*loader.fileMap().at("good2").dependencies, std::vector<std::string>{"d1.bundle"});
  EXPECT_FALSE(loader.fileMap().at("good1").dependencies.has_value());
  // One error for each refused item: up, abs, deep, dep, empty, nobundle and the loose text.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 7);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "../outside.bundle"));
  // A game folder name that climbs out is refused too.
  loader.AddGameRes("../..", nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "path refused"));
}

TEST_F(ResourceLoadingTest, AMapThatIsNotXmlLeavesTheMapEmpty) {
  // The text stops in the middle of an element, and the unfinished entry must not reach the map.
  WriteData("Output.xml", "<files><file><fileName>x");
  AssetLoader loader;
  loader.Initialize({}, nullptr);
  EXPECT_TRUE(loader.fileMap().empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "XML error"));
}

TEST_F(ResourceLoadingTest, BundlesAndSharedDependenciesLoadOnce) {
  Bundle("ui.bundle", {{"GameMain.lua", "text", "main chunk"}, {"Other.lua", "text", "other chunk"}});
  Bundle("shared.bundle", {{"atlas", "data", "{}"}});
  Bundle("cfg.bundle", {{"GameConf.node", "text", "from bundle"}});
  WriteData(
      "Output.xml",
      Map({Entry("Assets/LuaTemp/CommonUI/GameMain.lua", "GameMain.lua", "ui.bundle", {"shared.bundle"}),
           Entry("Assets/LuaTemp/CommonUI/Other.lua", "Other.lua", "ui.bundle", {"shared.bundle"}),
           Entry("Assets/Resources/Config/GameConf.node", "GameConf.node", "cfg.bundle", {"shared.bundle"}),
           Entry("Assets/Resources/Shared", "atlas", "shared.bundle"),
           Entry("Assets/Resources/Gone", "x", "missing.bundle")}));
  AssetLoader loader;
  loader.Initialize({}, nullptr);
  // The count is static and may already be above 0, so the case works with the difference from
  // here.
  int before = AssetBundle::OpenCount();
  auto main = loader.LoadAsset<TextAsset>("CommonUI/GameMain.lua");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->text(), "main chunk");
  EXPECT_EQ(AssetBundle::OpenCount() - before, 2);  // ui + shared
  // The same pointer comes back, so a loaded asset is kept and shared, not read again.
  EXPECT_EQ(loader.LoadAsset<TextAsset>("CommonUI/GameMain.lua"), main);
  EXPECT_EQ(loader.LoadAsset<TextAsset>("CommonUI/Other.lua")->text(), "other chunk");
  EXPECT_EQ(loader.LoadAsset<TextAsset>("Config/GameConf.node")->text(), "from bundle");
  // The shared bundle, reached first as a dependency, is not opened again as a main bundle.
  EXPECT_EQ(loader.LoadAsset<TextAsset>("Shared")->text(), "{}");
  // ui, shared and cfg make three opens for five loads; the two bundles that name shared as a
  // dependency do not open it twice.
  EXPECT_EQ(AssetBundle::OpenCount() - before, 3);
  EXPECT_EQ(loader.loadedBundleCount(), 3u);
  EXPECT_EQ(loader.LoadAsset<TextAsset>("Gone"), nullptr);  // mapped, but the file is not there
  EXPECT_EQ(loader.LoadAsset<TextAsset>("Unmapped"), nullptr);
}

TEST_F(ResourceLoadingTest, ASceneBundleStaysLoadedAndGivesNothing) {
  Bundle("scenes/home.bundle", {}, {"Scenes/Home", "Scenes/Garden"});
  WriteData("Output.xml", Map({Entry("Assets/Scenes/Home", "Home", "scenes/home.bundle")}));
  AssetLoader loader;
  loader.Initialize({}, nullptr);
  // A scene bundle has no asset to hand out. The load logs each scene path and returns null, so
  // null here does not mean failure: the loaded count of 1 shows that the bundle is kept.
  EXPECT_EQ(loader.LoadAsset<AssetBundle>("Home"), nullptr);
  EXPECT_TRUE(log.Contains("Get Scene Path:>>>Scenes/Home <<<From>>> Home"));
  EXPECT_TRUE(log.Contains("Get Scene Path:>>>Scenes/Garden <<<From>>> Home"));
  EXPECT_EQ(loader.loadedBundleCount(), 1u);
}

TEST_F(ResourceLoadingTest, LoadAssetBundleByKeyOrByFile) {
  Bundle("PkgUIData/login_pkg", {{"登录界面", "package", "{\"components\":[]}"}});
  Bundle("Hero/PkgUIData/login_pkg", {{"登录界面", "package", "hero"}});
  WriteData("Output.xml",
            Map({Entry("Assets/Resources/PkgUIData/登录界面_pkg", "登录界面", "PkgUIData/login_pkg")}));
  AssetLoader loader;
  loader.Initialize({}, nullptr);
  // The key is the file name less its prefix; the map turns it into PkgUIData/login_pkg under the
  // data folder.
  auto bundle = loader.LoadAssetBundle("PkgUIData/登录界面_pkg", std::nullopt);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->LoadTextAsset("登录界面")->text(), "{\"components\":[]}");
  // The folder goes in front of the mapped bundle path, so the same key now opens
  // Hero/PkgUIData/login_pkg, whose text differs to show which file was read.
  auto inFolder = loader.LoadAssetBundle("PkgUIData/登录界面_pkg", "Hero");
  ASSERT_NE(inFolder, nullptr);
  EXPECT_EQ(inFolder->LoadTextAsset("登录界面")->text(), "hero");
  EXPECT_EQ(loader.LoadAssetBundle("PkgUIData/unmapped", std::nullopt), nullptr);
  ResourcesLoader builtIn;  // no map: the plain file under the data folder (and folder)
  EXPECT_NE(builtIn.LoadAssetBundle("PkgUIData/login_pkg", std::nullopt), nullptr);
  EXPECT_NE(builtIn.LoadAssetBundle("PkgUIData/login_pkg", "Hero"), nullptr);
  EXPECT_EQ(builtIn.LoadAssetBundle("nothing", std::nullopt), nullptr);
  EXPECT_EQ(builtIn.LoadAssetBundle("../../escape", std::nullopt), nullptr);
}

TEST_F(ResourceLoadingTest, BrokenBundleFilesDoNotLoad) {
  struct Case {
    std::string name;
    std::string bytes;  // empty: write a zip with this manifest text instead
    std::string manifest;
  };
  const Case cases[] = {
      {"not a zip", "just text", ""},
      {"no manifest", "", ""},
      {"manifest not JSON", "", "{oops"},
      {"wrong format", "", "{\"format\":2}"},
      {"asset without entry field", "", "{\"format\":1,\"assets\":[{\"name\":\"a\"}]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = Data() + "broken.bundle";
    // The file of the row before is removed so that no row can read an older archive.
    std::filesystem::remove(file);
    if (!c.bytes.empty()) {
      Write(file, c.bytes);
    } else {
      auto zip = engine::io::ZipWriter::Create(file);
      ASSERT_NE(zip, nullptr);
      // The archive itself is well formed with one unrelated entry, which leaves the manifest as
      // the sole reason for the refusal.
      zip->AddFile("other.txt", "x");
      if (!c.manifest.empty()) zip->AddFile("manifest.json", c.manifest);
      ASSERT_TRUE(zip->Close());
    }
    log.Clear();
    EXPECT_EQ(AssetBundle::LoadFromFile(file), nullptr);
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
  }
  // An asset whose entry is missing is left out; the rest of the bundle serves.
  {
    std::string file = Data() + "partial.bundle";
    auto zip = engine::io::ZipWriter::Create(file);
    zip->AddFile("a.txt", "A");
    // The manifest names b with an entry that is not in the archive. Loading tolerates that and
    // gives null for b alone, while Validate reports it as a problem.
    zip->AddFile("manifest.json",
                 R"({"format":1,"assets":[{"name":"a","entry":"a.txt"},{"name":"b","entry":"gone.txt"}]})");
    ASSERT_TRUE(zip->Close());
    auto bundle = AssetBundle::LoadFromFile(file);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadTextAsset("a")->text(), "A");
    EXPECT_EQ(bundle->LoadTextAsset("b"), nullptr);
  }
}

TEST_F(ResourceLoadingTest, TheValidatorNamesEachProblemOfABundle) {
  std::string good = Data() + "good.bundle";
  ASSERT_TRUE(AssetBundle::Write(good, {{"GameConf.node", "text", "x"}, {"登录界面", "package", "{}"}},
                                 {"Scenes/Home"}));
  EXPECT_TRUE(AssetBundle::Validate(good).empty());
  struct Case {
    std::string name;
    std::string manifest;  // empty: no manifest entry
    std::string problem;   // part of the one problem expected
  };
  const Case cases[] = {
      {"no manifest", "", "no readable manifest.json"},
      {"not JSON", "{oops", "not a JSON object"},
      {"wrong format", R"({"format":2,"assets":[]})", "format is not 1"},
      {"assets not a list", R"({"format":1,"assets":{}})", "\"assets\" is not a list"},
      {"asset without entry", R"({"format":1,"assets":[{"name":"a"}]})", "needs a text"},
      {"missing entry", R"({"format":1,"assets":[{"name":"a","entry":"gone"}]})", "is not in the archive"},
      {"name twice", R"({"format":1,"assets":[{"name":"a","entry":"a.txt"},{"name":"a","entry":"a.txt"}]})",
       "listed twice"},
      {"unknown type", R"({"format":1,"assets":[{"name":"a","type":"img","entry":"a.txt"}]})", "type is not"},
      {"scenes not texts", R"({"format":1,"assets":[],"scenes":[1]})", "\"scenes\" is not a list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = Data() + "checked.bundle";
    std::filesystem::remove(file);
    auto zip = engine::io::ZipWriter::Create(file);
    ASSERT_NE(zip, nullptr);
    // a.txt is in each archive so that rows which point to it are wrong in one way only; without
    // it the unknown type row would have a missing entry too.
    zip->AddFile("a.txt", "A");
    if (!c.manifest.empty()) zip->AddFile("manifest.json", c.manifest);
    ASSERT_TRUE(zip->Close());
    auto problems = AssetBundle::Validate(file);
    // Exactly one problem is allowed for each archive, so a fault must not set off follow-up
    // messages: a missing manifest, for instance, is not also reported as a wrong format.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
  }
  Write(Data() + "text.bundle", "just text");
  EXPECT_EQ(AssetBundle::Validate(Data() + "text.bundle").size(), 1u);
}

TEST_F(ResourceLoadingTest, LoadTextIsNotImplemented) {
  AssetLoader loader;
  EXPECT_FALSE(loader.LoadText("any").has_value());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not implemented"));
}

// Builds its own app with a fixed data folder so that the full path can be written out. getPath
// puts the data root in front, getLocalPath returns the text as it is, and SafePath gives no value
// for a path that climbs out.
TEST(FileUtils, GetPathConcatenates) {
  engine::AppOptions options;
  options.dataDir = "/tmp/kv_fileutils";
  engine::App app(options);
  EXPECT_EQ(BaseFramework::FileUtils::getPath("a/b.txt"), "/tmp/kv_fileutils/kelvarrow/a/b.txt");
  EXPECT_EQ(BaseFramework::FileUtils::getLocalPath("x"), "x");
  EXPECT_FALSE(BaseFramework::FileUtils::SafePath("../x").has_value());
}

}  // namespace
