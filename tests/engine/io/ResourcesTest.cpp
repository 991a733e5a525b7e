/*
 * Loads assets from a private resources folder to fix how a path finds its file, how long a loaded
 * asset is kept, and which paths are refused. The fixture points an App at the folder; tests write
 * files with Put and then ask Resources for them. Loaded assets are remembered per App, so the
 * order of writing and loading matters.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"
#include "engine/io/TestDir.h"

namespace {

using engine::io::Resources;

class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() : app_(Options()) {}
  engine::AppOptions Options() {
    engine::AppOptions o;
    o.resourcesDir = dir_.path().string();
    return o;
  }
  // A failed ASSERT here returns from Put alone; the test that called it is marked as failed but
  // runs on.
  void Put(const std::string& rel, const std::string& bytes) {
    ASSERT_TRUE(engine::io::WriteFileAtomic(dir_ / rel, bytes));
  }
  // Must be declared before app_: members are built in this order, and building app_ calls
  // Options(), which reads dir_. On destruction the app goes first, then its folder.
  kvtest::TestDir dir_;
  engine::App app_;
};

TEST_F(ResourcesTest, FindsAssetsByPathWithOrWithoutTheirExtension) {
  Put("Levels/Level_1.json", "{\"level\":1}");
  Put("Config/GameConf.node", std::string("\x01\x00\xff", 3));
  // A decoy: a file matching the path exactly must win over one found by adding an extension.
  Put("Config/GameConf.node.txt", "not this one");
  Put("UI/登录界面.bytes", "pkg");
  Put("Scripts/main.lua", "return 1");
  Put("Both.txt", "txt wins over json");
  Put("Both.json", "{}");

  EXPECT_EQ(Resources::Load("Levels/Level_1")->text(), "{\"level\":1}");
  EXPECT_EQ(Resources::Load("Levels/Level_1")->name(), "Level_1");
  EXPECT_EQ(Resources::Load("Config/GameConf.node")->bytes(), std::string("\x01\x00\xff", 3));
  EXPECT_EQ(Resources::Load("UI/登录界面")->text(), "pkg");
  EXPECT_EQ(Resources::Load("Scripts/main")->text(), "return 1");
  EXPECT_EQ(Resources::Load("Both")->text(), "txt wins over json");
  EXPECT_EQ(Resources::Load("Levels/Level_2"), nullptr);
  EXPECT_EQ(Resources::Load("Levels"), nullptr);  // a folder is no asset
  EXPECT_EQ(Resources::List("Levels"), (std::vector<std::string>{"Level_1.json"}));
}

TEST_F(ResourcesTest, OneSharedInstancePerPathPerApp) {
  Put("Levels/DebugSettings.json", "v1");
  auto first = Resources::Load("Levels/DebugSettings");
  Put("Levels/DebugSettings.json", "v2");
  auto second = Resources::Load("Levels/DebugSettings");
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(second->text(), "v1");
  {
    // A second App on the same folder starts with nothing loaded, so it reads the newer bytes.
    engine::App fresh(Options());
    EXPECT_EQ(Resources::Load("Levels/DebugSettings")->text(), "v2");
  }
  // A miss is not remembered: the asset is found once it is there.
  EXPECT_EQ(Resources::Load("Late"), nullptr);
  Put("Late.txt", "here");
  ASSERT_NE(Resources::Load("Late"), nullptr);
}

TEST_F(ResourcesTest, PathsLeavingResourcesAreRefusedWithAnError) {
  // This file really exists just outside the folder, so the first path below would find it if it
  // were followed.
  ASSERT_TRUE(engine::io::WriteFileAtomic(
      dir_.path().parent_path() / (dir_.path().filename().string() + "_secret.txt"), "outside"));
  for (const std::string& path :
       {"../" + dir_.path().filename().string() + "_secret", std::string("/etc/hostname"),
        std::string("a/../../x"), std::string("ok\0bad", 6)}) {
    // A missing asset also gives nullptr, so the logged error is what tells a refusal from a miss.
    engine::LogCapture log;
    EXPECT_EQ(Resources::Load(path), nullptr) << path;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refused")) << path;
  }
  // It lies beside dir_, not in it, so the fixture's cleanup would leave it behind.
  std::filesystem::remove(dir_.path().parent_path() / (dir_.path().filename().string() + "_secret.txt"));
}

}  // namespace
