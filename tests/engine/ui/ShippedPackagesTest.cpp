// Every shipped UI package loads whole, builds every component, and names only pictures, icons and
// items that exist.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Widgets.h"

namespace kvtest {

using namespace engine::ui;

TEST(ShippedPackagesTest, EveryPackageLoadsAndEveryReferenceResolves) {
  engine::AppOptions options;
  options.resourcesDir = KV_RESOURCES_DIR;
  engine::App app(options);
  UIPackage::SetResourceRoot(KV_RESOURCES_DIR);
  engine::LogCapture log;
  std::vector<UIPackage*> packages;
  for (auto& entry : std::filesystem::directory_iterator(KV_RESOURCES_DIR + "/PkgUI")) {
    if (entry.path().extension() != ".json") continue;
    UIPackage* pkg = UIPackage::AddPackage("PkgUI/" + entry.path().stem().string());
    ASSERT_NE(pkg, nullptr) << entry.path();
    packages.push_back(pkg);
  }
  ASSERT_FALSE(packages.empty());
  for (UIPackage* pkg : packages) {
    EXPECT_EQ(pkg->UnresolvedReferences(), std::vector<std::string>{}) << pkg->name();
    for (const std::string& component : pkg->ComponentNames())
      EXPECT_NE(UIPackage::CreateObject(pkg->name(), component), nullptr) << pkg->name() << "/" << component;
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);

  // The check itself: a loader whose picture is neither a package item nor shipped, an icon of no
  // item, a list item of no component.
  log.Clear();
  UIPackage* bad = UIPackage::AddPackageFromText(R"({"name": "Bad", "items": ["here"], "components": {"C": {
      "children": [{"kind": "loader", "name": "ld", "url": "Pictures/none"},
                   {"kind": "button", "name": "b", "icon": "ui://Bad/gone"},
                   {"kind": "loader", "name": "ok", "url": "ui://Bad/here"},
                   {"kind": "list", "name": "l", "defaultItem": "Nope"},
                   {"kind": "text", "name": "t", "text": "[img]ui://Public/none[/img]"}]}}})",
                                                 "bad");
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->UnresolvedReferences(),
            (std::vector<std::string>{"C/ld: Pictures/none", "C/b: ui://Bad/gone", "C/l: Nope",
                                      "C/t: ui://Public/none"}));
  // Those of its own (and shipped files) are reported when it is added.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "C/ld: Pictures/none names nothing"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "C/b: ui://Bad/gone names nothing"));
  auto c = UIPackage::CreateComponent("Bad", "C");
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->GetChild("ld")->asLoader()->hasContent());
  EXPECT_TRUE(c->GetChild("ok")->asLoader()->hasContent());
  EXPECT_EQ(bad->GetItem("here")->file, "PkgUI/Bad/here.png");
}

}  // namespace kvtest
