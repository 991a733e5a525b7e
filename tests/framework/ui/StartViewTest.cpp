/*
 * Drives the start screen through messages sent by name, button clicks and stepped frames, then
 * checks its page, bar, labels and side effects. Pages are indexes of the "state" controller, from
 * 0 for loading to 6 for the bad server dialog, and the tests set and read them by number. Quits
 * and opened addresses land in a recorder, and calls to the game manager in a list. The
 * table-driven tests share one view across their rows, so each row first resets the state that it
 * checks.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/Zip.h"
#include "engine/net/Reachability.h"
#include "engine/platform/Actions.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "framework/script/AppView.h"
#include "framework/script/ScriptHostFixture.h"
#include "framework/ui/StartView.h"

namespace kvtest {
namespace {

using BaseFramework::StartView;
using engine::LogLevel;

// Builds one initialised view per test on top of the script host fixture, which supplies the
// temporary root, the main object, the message sender and the log.
class StartViewTest : public ScriptHostTest {
 protected:
  // The package description is copied into the temporary resources folder before the view exists,
  // because Init needs it to build the UI. The read result is dereferenced at once, so the
  // resources folder given at build time must hold the file.
  StartViewTest() {
    Write(root / "res" / "PkgUI" / "登录界面.json",
          *engine::io::ReadFile(std::string(KV_RESOURCES_DIR) + "/PkgUI/登录界面.json"));
    view = main->AddComponent<StartView>();
    view->Init();
  }
  // Goes through mUI() without a check, so it can't be used after DisposeMUI, when mUI() is null.
  // Text and Click rely on it and also need the path to exist.
  engine::ui::GObject* Child(const std::string& path) { return view->mUI()->GetChildByPath(path); }
  std::string Text(const std::string& path) { return Child(path)->text(); }
  // The assertion ends this helper alone, not the test that called it: after a failed click the
  // test goes on to its own checks.
  void Click(const std::string& path) { ASSERT_TRUE(engine::ui::GRoot::inst().Click(Child(path))) << path; }

  // Puts an archive where the repair looks for the first-run files. A second call in the same test
  // creates the archive anew at the same path.
  void WriteFirstRunArchive(const std::vector<std::pair<std::string, std::string>>& files) {
    const std::filesystem::path zip = root / "res" / "StreamingAssets" / "kelvarrow" / "game.zip";
    std::filesystem::create_directories(zip.parent_path());
    auto w = engine::io::ZipWriter::Create(zip);
    for (const auto& [name, bytes] : files) w->AddFile(name, bytes);
    w->Close();
  }

  // Created by the main object through AddComponent; the fixture keeps a plain pointer and never
  // deletes it.
  StartView* view = nullptr;
  engine::platform::ActionRecorder actions;
};

// Looks up each child by path, so a rename in the package fails here with the path in the message
// rather than as a null pointer in another test.
TEST_F(StartViewTest, ThePackageHasEveryNameTheViewLooksUp) {
  for (const char* path : {"bg",
                           "loadprogress",
                           "title",
                           "load_lab_info",
                           "load_lab_size",
                           "load_lab_speed",
                           "btn_fix",
                           "btn_close",
                           "nonetwindow/btn_nonet_sure",
                           "fixwindow/btn_fix_sure",
                           "fixwindow/btn_fix_cancle",
                           "Firstin/title",
                           "Firstin/FI_sure",
                           "Firstin/FI_close",
                           "sureUpdateWin/title",
                           "sureUpdateWin/btn_update_sure",
                           "sureUpdateWin/btn_update_cancle",
                           "updateFailureWindow/btn_fail_sure",
                           "badserverWindow/title",
                           "badserverWindow/btn_bserver_sure"})
    EXPECT_NE(Child(path), nullptr) << path;
  engine::ui::Controller* state = view->mUI()->GetController("state");
  ASSERT_NE(state, nullptr);
  // The order matters: an entry's place is the page number that the other tests pass to SetState.
  const char* pages[] = {"loading",    "nonet",         "surefix",  "firstInTips",
                         "sureUpdate", "updateFailure", "badserver"};
  // Lined up with the page names. Page 0 has no dialog, so its entry is null and the inner loop
  // starts at 1.
  const char* dialogs[] = {nullptr,         "nonetwindow",         "fixwindow",      "Firstin",
                           "sureUpdateWin", "updateFailureWindow", "badserverWindow"};
  ASSERT_EQ(state->pageCount(), 7);
  for (int page = 0; page < 7; ++page) {
    EXPECT_EQ(state->GetPageName(page), pages[page]);
    view->SetState(page);
    // Each page is checked against all six dialogs: on page 2 "fixwindow" must be visible and the
    // other five hidden, and on page 0 none may show.
    for (int d = 1; d < 7; ++d)
      EXPECT_EQ(Child(dialogs[d])->internalVisible(), d == page) << pages[page] << " " << dialogs[d];
  }
  EXPECT_TRUE(engine::ui::UIPackage::GetByName("登录界面")->UnresolvedReferences().empty());
  EXPECT_EQ(Text("title"), "0.0.1") << "no stored version";
}

TEST_F(StartViewTest, MessagesBecomeTextsPagesAndTheBar) {
  // One message and the state expected after it. The bar is a percentage: "3.5|7" gives 3.5 / 7 =
  // 50, and "9|3" would give 300 but stops at 100. The progress text keeps the numbers as they
  // were sent, even when the bar is clamped.
  struct Case {
    const char* name;
    const char* body;
    int page;          // -1: unchanged
    float bar;         // the bar's value after
    const char* info;  // the info label, or nullptr
    const char* progress;
  } cases[] = {
      {"UpdateMessage", "正在获取服务器地址", -1, 0, "正在获取服务器地址", ""},
      {"UpdateProgress", "3.5|7", -1, 50, nullptr, "3.5/7mb"},
      {"UpdateProgress", "3|", -1, 100, nullptr, "3/mb"},
      {"UpdateProgress", "2|0", -1, 100, nullptr, "2/0mb"},  // a total of 0: nothing left to fetch
      {"UpdateProgress", "9|3", -1, 100, nullptr, "9/3mb"},  // clamped
      {"UpdateProgress", "-1|4", -1, 0, nullptr, "-1/4mb"},
      {"UpdateProgress", "12", -1, 0, nullptr, ""},        // no "|": ignored
      {"UpdateProgress", "a|b", -1, 0, nullptr, "a/bmb"},  // no numbers: the bar stays
      {"UpdateExtract", "40", -1, 40, nullptr, ""},
      {"UpdateExtract", "150", -1, 100, nullptr, ""},
      {"UpdateFail", "files.txt", 5, 0, "更新失败", ""},
      {"ResourcesLoaded", "", -1, 0, nullptr, ""},
  };
  // Page, bar and progress text go back to their starting values for each row, so an ignored
  // message such as "12" shows as 0 and an empty text instead of leftovers from the row before.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.body);
    view->SetState(0);
    view->barValue = 0;
    view->PROGRESSMESSAGE = "";
    log.Clear();
    Send(c.name, c.body);
    EXPECT_EQ(view->state(), c.page < 0 ? 0 : c.page);
    EXPECT_FLOAT_EQ(view->barValue, c.bar);
    if (c.info) {
      EXPECT_EQ(Text("load_lab_info"), c.info);
    }
    EXPECT_EQ(view->PROGRESSMESSAGE, c.progress);
  }
  // Cleared so that the error found next can come from this one message. The log line carries the
  // file name, while the label in the table shows just the general failure text.
  log.Clear();
  Send("UpdateFail", "files.txt");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "更新失败：files.txt"));
  Send("UpdateSpeed", "12KB/S");
  Send("UpdateDownload", "a.bundle");
  // The labels are read after a frame has run, with the speed text already sent. No download size
  // was announced, so the size label reads 0KB.
  app->StepFrames(1);
  EXPECT_EQ(Text("load_lab_speed"), "速度:12KB/S");
  EXPECT_EQ(Text("load_lab_size"), "本次更新:0KB");
  EXPECT_EQ(view->DOWNLOADMESSAGE, "a.bundle");
}

TEST_F(StartViewTest, SuccessEntersTheScriptsOrShowsTheNoticeAndLaterMessagesChangeNothing) {
  // No version record: no notice, so the script host starts at once.
  Send("UpdateSuccess", "");
  EXPECT_TRUE(view->isUpdateSuccess);
  EXPECT_FLOAT_EQ(view->barValue, 100);
  EXPECT_NE(main->GetComponent<BaseFramework::AppView>(), nullptr);
  // Once the update has succeeded, a late failure must not open page 5 and a late "1|4" must not
  // pull the bar back from 100 to 25.
  Send("UpdateFail", "late");
  Send("UpdateProgress", "1|4");
  EXPECT_EQ(view->state(), 0);
  EXPECT_FLOAT_EQ(view->barValue, 100);
  view->OnBtnClick("btn_close");
  EXPECT_EQ(actions.quits, 0) << "closing after the update does nothing";
}

TEST_F(StartViewTest, ANoticeWaitsForThePlayer) {
  // A version record with show_notice set to 1 turns success into page 3, and the script host
  // component is not added until the player confirms.
  view->mdata = VersionData{};
  view->mdata->show_notice = 1;
  Child("Firstin/title")->SetText("今日公告");
  Send("UpdateSuccess", "");
  EXPECT_EQ(view->state(), 3);
  EXPECT_EQ(main->GetComponent<BaseFramework::AppView>(), nullptr);
  Click("Firstin/FI_sure");
  EXPECT_EQ(view->state(), 0);
  EXPECT_NE(main->GetComponent<BaseFramework::AppView>(), nullptr);
  // The fallback 7 differs from the expected 0, so the check passes only if 0 was really stored.
  // The notice text is stored too, taken from the title set above.
  EXPECT_EQ(engine::io::Prefs::Current().GetInt("FristFinishUpdate", 7), 0);
  EXPECT_EQ(engine::io::Prefs::Current().GetString("LastNotice"), "今日公告");
}

TEST_F(StartViewTest, ButtonsSelectPagesAnswerTheGameManagerAndQuit) {
  // A button, the page it is pressed on, and what must follow: the new page, the calls to the game
  // manager in order, and the number of quits. The unknown name "something_else" also leads back
  // to page 0.
  struct Case {
    const char* button;  // a path: clicked; a bare name: given to OnBtnClick
    int from, to;
    std::vector<std::string> calls;
    int quits;
  } cases[] = {
      {"nonetwindow/btn_nonet_sure", 1, 0, {}, 0},
      {"fixwindow/btn_fix_cancle", 2, 0, {}, 0},
      {"fixwindow/btn_fix_sure", 2, 0, {"StopUpdate", "ReTryGetAllRes"}, 0},
      {"updateFailureWindow/btn_fail_sure", 5, 0, {}, 0},
      {"sureUpdateWin/btn_update_sure", 4, 0, {"sureUpdate=true"}, 0},
      {"sureUpdateWin/btn_update_cancle", 4, 4, {}, 1},
      {"badserverWindow/btn_bserver_sure", 6, 6, {}, 1},  // no forced package: quits
      {"btn_fix", 0, 2, {}, 0},
      {"btn_close", 0, 0, {}, 1},
      {"something_else", 3, 0, {}, 0},
  };
  // The repair row needs a good archive to unpack; without one the data folder would be put back
  // and kept.bundle would survive.
  WriteFirstRunArchive({{"Output.xml", "<files/>"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    view->SetState(c.from);
    game->calls.clear();
    actions.quits = 0;
    // Written again for each row, because the repair row replaces the data folder and removes it.
    WriteData("kept.bundle", "x");
    // A slash marks a path inside a dialog, which is clicked through the UI root; a bare name goes
    // straight to the handler.
    if (std::string(c.button).find('/') != std::string::npos)
      Click(c.button);
    else
      view->OnBtnClick(c.button);
    EXPECT_EQ(view->state(), c.to);
    EXPECT_EQ(game->calls, c.calls);
    EXPECT_EQ(actions.quits, c.quits);
    // Just the row that calls StopUpdate rebuilds the folder, so there alone the extra file must
    // be gone.
    bool repaired = !c.calls.empty() && c.calls[0] == "StopUpdate";
    EXPECT_EQ(std::filesystem::exists(Data() + "kept.bundle"), !repaired);
  }
  // The last row left the quit count at 0, so the 1 comes from the key.
  engine::ui::GRoot::inst().DispatchKey("Escape");
  EXPECT_EQ(actions.quits, 1) << "the back key quits";
}

// The repair makes the data folder afresh from the first-run archive, which the update never fetches
// again; an archive that does not unpack leaves the folder as it was.
TEST_F(StartViewTest, TheRepairBringsTheFirstRunFilesBackOrLeavesTheFolderAsItWas) {
  struct Case {
    const char* what;
    bool archive;  // a good one, or bytes that are no archive
    bool repaired;
  } cases[] = {{"a good archive", true, true}, {"a broken archive", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both rows start from the same damaged folder, with nothing left from the previous repair.
    std::filesystem::remove_all(Data());
    WriteData("Output.xml", "<files>damaged</files>");
    WriteData("bundles/downloaded.bundle", "d");
    if (c.archive)
      WriteFirstRunArchive({{"Output.xml", "<files>first run</files>"}, {"bundles/t.bundle", "t"}});
    else
      WriteResource("StreamingAssets/kelvarrow/game.zip", "PK\3\4 not a zip");
    game->calls.clear();
    log.Clear();
    view->FixGame();
    // The update is stopped and started again in both rows, so a failed unpacking does not keep
    // the player from updating.
    EXPECT_EQ(game->calls, (std::vector<std::string>{"StopUpdate", "ReTryGetAllRes"}));
    EXPECT_EQ(*engine::io::ReadFile(Data() + "Output.xml"),
              c.repaired ? "<files>first run</files>" : "<files>damaged</files>");
    EXPECT_EQ(std::filesystem::exists(Data() + "bundles/t.bundle"), c.repaired);
    EXPECT_EQ(std::filesystem::exists(Data() + "bundles/downloaded.bundle"), !c.repaired);
    // The neighbouring folder must be gone after success and after failure alike.
    EXPECT_FALSE(std::filesystem::exists(root / "data" / "kelvarrow.aside"));
    EXPECT_EQ(log.Contains(LogLevel::Error, "put back as it was"), !c.repaired);
  }
}

TEST_F(StartViewTest, TheServerPageTellsMaintenanceOrANewPackageAndOpensOnlyWebAddresses) {
  // A server record and the expected title, opened addresses and quits. Maintenance quits on
  // confirm. A forced package opens its address if it is a web one and does not quit, even when
  // the address is refused.
  struct Case {
    int serverOn, force;
    const char* url;
    const char* title;
    std::vector<std::string> opened;
    int quits;
  } cases[] = {
      {1, 0, "", "服务器正在维护中", {}, 1},
      {0,
       1,
       "https://example.org/app.apk",
       "检测到新版本更新,点击确定将前往下载",
       {"https://example.org/app.apk"},
       0},
      {0, 1, "file:///etc/passwd", "检测到新版本更新,点击确定将前往下载", {}, 0},
      {0, 1, "javascript:alert(1)", "检测到新版本更新,点击确定将前往下载", {}, 0},
      {0, 0, "", "服务器暂时无法连接", {}, 1},  // the title keeps its text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Set again for each row, since the last one expects a title that the view leaves untouched.
    Child("badserverWindow/title")->SetText("服务器暂时无法连接");
    view->mdata = VersionData{};
    view->mdata->is_server_on = c.serverOn;
    view->mdata->force = c.force;
    view->mdata->force_url = c.url;
    actions.urls.clear();
    actions.quits = 0;
    // Selecting the page is what fills in the title from the record, so the record has to be
    // complete before this call.
    view->SetState(6);
    EXPECT_EQ(Text("badserverWindow/title"), c.title);
    Click("badserverWindow/btn_bserver_sure");
    EXPECT_EQ(actions.urls, c.opened);
    EXPECT_EQ(actions.quits, c.quits);
    EXPECT_EQ(view->state(), 6);
  }
  view->mdata.reset();
  Child("badserverWindow/title")->SetText("x");
  view->SetState(6);
  EXPECT_EQ(Text("badserverWindow/title"), "x") << "no record: nothing to tell";
}

TEST_F(StartViewTest, ALostNetworkShowsItsPageOnceAndItsReturnGoesBack) {
  // Counts page changes. Twenty frames without a network must give a single change, so the view
  // acts on the loss and not on each frame that sees it.
  int changes = 0;
  view->mUI()->GetController("state")->onChanged.Add([&](engine::ui::Controller&) { ++changes; });
  engine::net::Reachability::Set(engine::net::NetworkReachability::NotReachable);
  app->StepFrames(20);
  EXPECT_EQ(view->state(), 1);
  EXPECT_EQ(changes, 1);
  engine::net::Reachability::Set(engine::net::NetworkReachability::ViaLocalAreaNetwork);
  app->StepFrames(1);
  EXPECT_EQ(view->state(), 0);
  view->UpdateAllSize();
  EXPECT_EQ(Text("sureUpdateWin/title"), "检测到新版本:0KB\r请在良好的网络下进行更新");
  // Comes last because the child lookups above need the UI. After it, selecting a page must be
  // harmless.
  view->DisposeMUI();
  EXPECT_EQ(view->mUI(), nullptr);
  view->SetState(3);  // nothing to show it on
}

}  // namespace
}  // namespace kvtest
