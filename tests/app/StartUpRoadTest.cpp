/*
 * Runs the start-up road on the fixture's app and judges it by what it leaves behind: files in the
 * data folder, prefs, log lines, fetch and login counts, and the record of opened windows. A
 * scenario sets up its server replies, files or saved player first and then runs the road, calling
 * NewApp before each further start. The repair scenario steps the scene by hand instead, because
 * it has to act before the home is entered. The music choice is tested apart, on a bare GameMain
 * object.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/RoadAppFixture.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/RootModule.h"
#include "framework/resources/ResourceManager.h"
#include "framework/ui/StartView.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"

namespace {
namespace fs = std::filesystem;
using kvtest::RoadAppFixture;
using kvtest::WindowRecord;
using Shown = std::vector<std::string>;

class StartUpRoadTest : public RoadAppFixture {
 protected:
  std::string ReadData(const std::string& rel) {
    return engine::io::ReadFile(Data() + rel).value_or("<none>");
  }
  static std::string Source(const std::string& rel) {
    return engine::io::ReadFile(std::string(KV_RESOURCES_DIR) + "/FirstRun/" + rel).value_or("<none>");
  }
};

TEST_F(StartUpRoadTest, AFreshDataFolderIsUnpackedUpdatedLoggedInAndOpenedOnce) {
  const std::string fresh = "a file the update brings\n";
  // Output.xml is listed with the content the archive already holds, so it must not be fetched;
  // extra/new.txt is only on the server, so it must be fetched once.
  list = Line("Output.xml", Source("Output.xml")) + Line("extra/new.txt", fresh);
  served = {{"extra/new.txt", fresh}};
  UseServers();
  ASSERT_TRUE(RunRoad());
  app->StepFrames(3);
  // The default of 1 makes a missing key fail: the 0 has to have been stored.
  EXPECT_EQ(engine::io::Prefs::Current().GetInt("FirstOpen", 1), 0);
  EXPECT_EQ(ReadData("Output.xml"), Source("Output.xml"));
  EXPECT_EQ(ReadData("extra/new.txt"), fresh);
  EXPECT_EQ(Fetches("files.txt"), 1);
  EXPECT_EQ(Fetches("Output.xml"), 0);
  EXPECT_EQ(Fetches("extra/new.txt"), 1);
  EXPECT_EQ(logins, 1);
  // A new player: the lead-in over the tree house, each once, the tree house with its lists.
  EXPECT_EQ(WindowRecord::Get().shown, (Shown{"HomeWindow", "LeadWindow"}));
  // Two windows opened but only one received data, so the lead-in is opened without any.
  ASSERT_EQ(WindowRecord::Get().data.size(), 1u);
  EXPECT_EQ(WindowRecord::Get().data[0].second, start->decorationInit.get());
  // The archive's bundle serves its asset through the resource manager.
  auto* res =
      BaseFramework::AppFacade::Instance().GetManager<BaseFramework::ResourceManager>("ResourceManager");
  ASSERT_NE(res, nullptr);
  auto text = res->LoadAsset<BaseFramework::TextAsset>("Texts/FirstRun");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), Source("bundles/texts.bundle/assets/FirstRun.txt"));
  // The road's lines, in order.
  std::vector<std::string> order = {
      "game init",  "开始copy:",  "解压完成:",       "Init CheckUpdate",           "LoadUpdate---->>>",
      "下载完成：", "初始化完成", "login call back", "GameMain: entering the game"};
  // The index moves on only when a log line contains the next phrase, so other lines may stand
  // between but the order must hold. If the index stops early, order[at] is the first phrase not
  // found in its place.
  size_t at = 0;
  for (const auto& e : log.Entries())
    if (at < order.size() && e.message.find(order[at]) != std::string::npos) ++at;
  EXPECT_EQ(at, order.size()) << "missing from " << (at < order.size() ? order[at] : "");

  // The next start: no unpacking, nothing downloaded, one more login, the windows once.
  NewApp();
  // The capture spans both starts; without clearing it, the first start's copy line would fail the
  // check below.
  log.Clear();
  ASSERT_TRUE(RunRoad());
  app->StepFrames(3);
  EXPECT_FALSE(log.Contains("开始copy:"));
  // Fetch and login counts run on from the first start: the list is read again, 1 to 2, while the
  // file already in place stays at 1.
  EXPECT_EQ(Fetches("files.txt"), 2);
  EXPECT_EQ(Fetches("extra/new.txt"), 1);
  EXPECT_EQ(logins, 2);
  EXPECT_EQ(WindowRecord::Get().shown, (Shown{"HomeWindow", "LeadWindow"}));
}

// The repair, offline: the first-run files, which no update brings back, come from the archive again
// and the road goes on to the home.
TEST_F(StartUpRoadTest, TheRepairWithNoUpdateServerBringsTheFirstRunFilesBackAndReachesTheHome) {
  ASSERT_TRUE(RunRoad());
  ASSERT_EQ(ReadData("Output.xml"), Source("Output.xml"));
  // Clears what the first start unpacked, so that its leftovers cannot satisfy the checks on
  // Output.xml and the bundle at the end.
  fs::remove_all(Data());
  WriteData("Output.xml", "<files>damaged</files>");
  // The view needs its layout before Init runs. copy_file throws if the target folder is missing
  // or the file is already there.
  fs::copy_file(std::string(KV_RESOURCES_DIR) + "/PkgUI/登录界面.json",
                root / "res" / "PkgUI" / "登录界面.json");
  NewApp();
  BuildScene();
  ASSERT_TRUE(StepUntil([this] { return start != nullptr; }));
  // Had the road already reached the home, the wait for entered > 0 below would end at once and
  // prove nothing about the repair.
  ASSERT_EQ(entered, 0);
  auto* view = start->gameObject()->AddComponent<BaseFramework::StartView>();
  view->Init();
  view->OnBtnClick("btn_fix_sure");
  ASSERT_TRUE(StepUntil([this] { return entered > 0; }));
  EXPECT_EQ(ReadData("Output.xml"), Source("Output.xml"));
  EXPECT_TRUE(fs::is_regular_file(Data() + "bundles/texts.bundle"));
  EXPECT_EQ(engine::io::Prefs::Current().GetInt("FirstOpen", 1), 0);
}

// The saved map picks the windows; the lead-in needs all four of its conditions.
TEST_F(StartUpRoadTest, TheSavedMapAndTheLeadInRulePickTheWindows) {
  struct Case {
    const char* what;
    std::string map;
    bool lead;
    int level;  // 0: no record
    int instructIndex;
    Shown shown;
    Shown withData;
  };
  // The first row meets every condition of the lead-in, and level 1 still counts as new. Level 2,
  // a lead-in already seen, an instruct index of 1 or another saved map each suffice to stop it.
  // An unknown map name opens the home alone.
  const Case cases[] = {
      {"a new player", "HomeWindow", false, 0, 0, {"HomeWindow", "LeadWindow"}, {"HomeWindow"}},
      {"level 1", "HomeWindow", false, 1, 0, {"HomeWindow", "LeadWindow"}, {"HomeWindow"}},
      {"level 2", "HomeWindow", false, 2, 0, {"HomeWindow"}, {"HomeWindow"}},
      {"lead-in seen", "HomeWindow", true, 0, 0, {"HomeWindow"}, {"HomeWindow"}},
      {"tutorial begun", "HomeWindow", false, 0, 1, {"HomeWindow"}, {"HomeWindow"}},
      {"the garden",
       "GardenWindow",
       false,
       0,
       0,
       {"HomeWindow", "GardenWindow"},
       {"HomeWindow", "GardenWindow"}},
      {"the pier", "PierWindow", true, 5, 2, {"HomeWindow", "PierWindow"}, {"HomeWindow", "PierWindow"}},
      {"another name", "MapWindow", false, 0, 0, {"HomeWindow"}, {"HomeWindow"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewApp();
    // The defaults come first and the row's values go over them, all before RunRoad opens the
    // windows by them.
    Qz::PlayerInfo::InitNewPlayer();
    Qz::PlayerInfo::SetCurrentMapName(c.map);
    Qz::PlayerInfo::SetLead(c.lead);
    if (c.level) Qz::PlayerInfo::SetGameLv(1001, c.level);
    Qz::RootModule::Instance()->GetModule<Qz::InstructModule>()->SetInstructIndex(c.instructIndex);
    ASSERT_TRUE(RunRoad());
    EXPECT_EQ(WindowRecord::Get().shown, c.shown);
    Shown withData;
    for (const auto& [type, data] : WindowRecord::Get().data) {
      withData.push_back(type);
      // Any type other than the home and the garden is held to the pier's component; the
      // comparison of withData below then limits which types may appear.
      engine::Component* expected = type == "HomeWindow"     ? start->decorationInit.get()
                                    : type == "GardenWindow" ? start->decorationInitGarden.get()
                                                             : start->decorationInitPier.get();
      EXPECT_EQ(data, expected) << type;
    }
    EXPECT_EQ(withData, c.withData);
  }
  // The window manager's guide switch off: no lead-in for the new player either.
  NewApp();
  ASSERT_TRUE(RunRoad());
  auto* windows = BaseFramework::AppFacade::Instance().GetPkgUIManager();
  // The home is closed and the record emptied so that the record holds only what the second
  // ShowPkgUI call opens.
  windows->DisShowWnd("HomeWindow");
  WindowRecord::Get() = {};
  windows->isGuide = false;
  start->ShowPkgUI();
  EXPECT_EQ(WindowRecord::Get().shown, (Shown{"HomeWindow"}));
}

// Whatever the login answers, the player is built and the windows open exactly once.
TEST_F(StartUpRoadTest, EachLoginReplyOpensTheWindowsOnce) {
  // The 42 diamonds mark a player built from this reply.
  const std::string archive =
      R"({"errCode":0,"data":{"uniqueIdentifer":"u1","serverTime":1769860800,"diamond":42,"juice":777,"life":3,)"
      R"("level":7,"props":{"101":2,"102":0,"103":1},"buyedDecoraItem":{"1":[3,5]},"usedDecoraItem":{"1":4}}})";
  struct Case {
    const char* what;
    std::string reply;
    bool hold;  // no answer: the HTTP layer's time-out
    bool fromServer;
  };
  const Case cases[] = {
      {"the server archive", archive, false, true},
      {"errCode 5", R"({"errCode":5})", false, false},
      {"plain text", "Service Unavailable", false, false},
      {"no answer", "", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewApp();
    // Keeps what one row's player saved from carrying over into the next row.
    engine::io::Prefs::Current().DeleteAll();
    loginReply = c.reply;
    holdLogin = c.hold;
    logins = 0;
    // Assignment alone would build the new guard before destroying the old one, whose clean-up
    // would then act on the variable just set.
    web.reset();
    web = std::make_unique<kvtest::ScopedEnv>("KELVARROW_WEB_URL", server.Url("/"));
    // The held login ends only by time-out, and steps of 0.25 s get there in a fifteenth of the
    // frames that 1/60 s steps need.
    ASSERT_TRUE(RunRoad(c.hold ? 0.25 : 1.0 / 60.0));
    // Another 7.5 simulated seconds, in which a late second login or entry would raise the counts.
    app->StepFrames(30, 0.25);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(entered, 1);
    // The server's player stands at level 7: past the lead-in.
    EXPECT_EQ(WindowRecord::Get().shown,
              (c.fromServer ? Shown{"HomeWindow"} : Shown{"HomeWindow", "LeadWindow"}));
    // Checks both ways: the archive must give 42 diamonds, and the other replies must not.
    EXPECT_EQ(Qz::PlayerInfo::GetDiamondNum() == 42, c.fromServer);
  }
}

TEST(StartObject, PlayBgmPicksThePageMusic) {
  using Qz::AudioType;
  using Qz::PageType;
  struct Case {
    PageType page;
    int chapter;
    AudioType music;
  };
  // The chapter matters only on GAMEPAGE, so LOGOPAGE with 1005 still gets SELLPAGEBGM. Its sign
  // is dropped, as -1004 picks the same music as 1004, and a chapter without its own music, such
  // as -3, falls back to SELLPAGEBGM.
  const Case cases[] = {
      {PageType::GAMEPAGE, 1005, AudioType::STAGE1BGM}, {PageType::GAMEPAGE, 1006, AudioType::STAGE2BGM},
      {PageType::GAMEPAGE, 1007, AudioType::STAGE3BGM}, {PageType::GAMEPAGE, 1004, AudioType::STAGE4BGM},
      {PageType::GAMEPAGE, -3, AudioType::SELLPAGEBGM}, {PageType::GAMEPAGE, -1004, AudioType::STAGE4BGM},
      {PageType::GAMEENDPAGE, 1001, AudioType::NAN_},   {PageType::GAMEENDPAGELOSE, 0, AudioType::NAN_},
      {PageType::PAUSEPAGE, 0, AudioType::NAN_},        {PageType::LOADINGPAGE, 0, AudioType::NAN_},
      {PageType::SHOPPAGE, 0, AudioType::SELLPAGEBGM},  {PageType::LOGOPAGE, 1005, AudioType::SELLPAGEBGM},
  };
  engine::App app;
  std::vector<AudioType> played;
  Qz::GameMainSlots::Get().playBGMAudio = [&](AudioType a) { played.push_back(a); };
  auto* main = engine::GameObject::Create("GameMain");
  auto* start = main->AddComponent<Qz::GameMain>();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.page) * 10000 + c.chapter);
    EXPECT_EQ(start->PlayBGM(static_cast<int>(c.page), c.chapter), c.music);
    // The slot is called for NAN_ too: the first NAN_ row follows a STAGE4BGM one, so the last
    // entry could not match without a new call.
    EXPECT_EQ(played.back(), c.music);
  }
}

}  // namespace
