// The rating window through the real window manager and the headless toolkit, its feedback mail
// against the loopback SMTP server, and the count of game starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "engine/net/SelfSigned.h"
#include "engine/net/Smtp.h"
#include "engine/net/SmtpServer.h"
#include "engine/platform/Actions.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIHarness.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/WindowTypes.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/ui/PkgUIManager.h"
#include "player/GameManagerRate.h"
#include "player/PlayerInfo.h"
#include "player/PlayerTestSupport.h"
#include "player/RateWindow.h"

namespace {

using BaseFramework::PkgUIManager;
using engine::ui::GObject;
using engine::ui::UIHarness;
using kvtest::SmtpServer;

// Drives the rating window by taps through the UI harness and reads the outcome from controller
// pages, recorded actions, analytics records, logs and the mail server. The fixture registers the
// windows and creates the manager before Show opens anything, and passes store and mail settings
// through environment variables that TearDown unsets. Mail tests start a server, point the
// variables at it, send the form and step frames until sending ends. The suite at the end works
// without the fixture and checks the package component by itself.
const char* kPassword = "abcdefghijklmnop";

// A home scene window: the shared dialog's look with a "mask" controller.
class SceneWindow : public engine::ui::Window, public BaseFramework::IPkgWindow {
 public:
  std::string getPkgName() override { return "Public"; }
  std::string getObjName() override { return "AlertDialog"; }

 protected:
  // The pop test reads this controller: page 1 while the rating window covers the scene, page 0
  // once it has closed.
  void OnInit() override {
    contentPane()->AddController(
        std::make_unique<engine::ui::Controller>("mask", std::vector<std::string>{"0", "1"}));
  }
};
// Separate types with nothing of their own, so that each can be registered and looked up under its
// own window name.
class PierWindow : public SceneWindow {};
class HomeWindow : public SceneWindow {};

class RateWindowTest : public kvtest::PlayerTest {
 protected:
  void SetUp() override {
    // Runs first, so that the App exists before windows, game objects and managers are set up.
    PlayerTest::SetUp();
    engine::ui::UIPackage::SetResourceRoot(KV_RESOURCES_DIR);
    RegisterPlayerWindows();
    engine::ui::WindowTypes::Register<PierWindow>("PierWindow");
    engine::ui::WindowTypes::Register<HomeWindow>("HomeWindow");
    engine::GameObject::Create("GameMain");
    BaseFramework::AppFacade::Instance().AddManager<PkgUIManager>("PkgUIManager");
    mgr_ = BaseFramework::AppFacade::Instance().GetPkgUIManager();
    recorder_ = std::make_unique<engine::platform::ActionRecorder>();
    // Button sounds arrive as this notice, which lets the tests count them without any audio
    // output.
    Qz::NoticeUI::RegisterNotice(Qz::NoticeID::CHANGEAUDIO, Qz::NoticeCall(this, &RateWindowTest::OnSound));
    ::setenv("KELVARROW_STORE_URL", "https://store.example/kelvarrow", 1);
    ::setenv("KELVARROW_SYSTEM_LANGUAGE", "en_US", 1);
    ::setenv("KELVARROW_MAIL_ACCOUNT", "sender@kv.test", 1);
    ::setenv("KELVARROW_MAIL_RECIPIENT", "studio@kv.test", 1);
    ::setenv("KELVARROW_MAIL_PASSWORD", kPassword, 1);
    ::setenv("KELVARROW_MAIL_HOST", "mail.kv.test", 1);  // never reached: no test sends to it
  }
  // The list also holds the port and CA file, which SetUp doesn't set but the mail tests do; left
  // in place, they would reach the next test in the process. The recorder goes before the base
  // class destroys the App, the reverse of the order they were made in.
  void TearDown() override {
    for (const char* v : {"KELVARROW_STORE_URL", "KELVARROW_SYSTEM_LANGUAGE", "KELVARROW_MAIL_ACCOUNT",
                          "KELVARROW_MAIL_RECIPIENT", "KELVARROW_MAIL_PASSWORD", "KELVARROW_MAIL_HOST",
                          "KELVARROW_MAIL_PORT", "KELVARROW_MAIL_CA_FILE"})
      ::unsetenv(v);
    recorder_.reset();
    PlayerTest::TearDown();
  }

  // ASSERT_NE can't be used in a function that returns a value, so a window of another type is
  // recorded as a failure and null goes back to the caller.
  RateWindow* Show() {
    auto* w = dynamic_cast<RateWindow*>(mgr_->ShowWnd("RateWindow"));
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Walks the path one name at a time. For "bad/SendBtn" the slash is at 3, so the first round
  // looks up "bad" and the second starts at 4 and takes the rest, "SendBtn". A missing name gives
  // null at once; a name before a slash must be a component, because its asCom() result is used
  // directly.
  static GObject* At(RateWindow* w, const std::string& path) {
    engine::ui::GComponent* c = w->contentPane();
    size_t start = 0;
    for (;;) {
      size_t slash = path.find('/', start);
      GObject* child = c->GetChild(path.substr(start, slash == std::string::npos ? slash : slash - start));
      if (!child || slash == std::string::npos) return child;
      c = child->asCom();
      start = slash + 1;
    }
  }
  // An empty panel name means the window's own pane. The panel and the controller must exist, as
  // neither is checked here.
  static int Page(RateWindow* w, const std::string& panel, const std::string& controller) {
    engine::ui::GComponent* holder = panel.empty() ? w->contentPane() : At(w, panel)->asCom();
    return holder->GetController(controller)->selectedIndex();
  }
  // Keeps the order of the log and skips other events. A record without the parameter still adds
  // an empty string, so it would show up in a comparison.
  std::vector<std::string> RateTypes() const {
    std::vector<std::string> out;
    for (const auto& r : engine::platform::AnalyticsLog::Current().Records())
      if (r.name == "rate_type") out.push_back(r.params.value("rate_type", ""));
    return out;
  }
  // Fills the form and taps "SendBtn" after three stars.
  void FillAndSend(RateWindow* w, const std::string& mail, const std::string& feedback) {
    // ASSERT is possible here because the helper returns void; a failure ends the helper, not the
    // test that called it.
    ASSERT_TRUE(UIHarness::Click(At(w, "s3")));
    ASSERT_TRUE(UIHarness::Click(At(w, "RateBtn")));
    At(w, "bad/mailinput")->SetText(mail);
    At(w, "bad/feedbackinput")->SetText(feedback);
    ASSERT_TRUE(UIHarness::Click(At(w, "bad/SendBtn")));
  }
  // The limit of 20 seconds is real time, since the App runs on a fake clock that can't measure a
  // stuck send. Each round waits briefly for the mail client and then steps a frame, so that the
  // App gets its turn to take in the result. On a timeout the loop just ends, and the caller's
  // checks have to notice it.
  void StepUntilSent(RateWindow* w) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (w->sending() && std::chrono::steady_clock::now() < deadline) {
      engine::net::SmtpClient::Current().WaitForActivity(5);
      app_->Step(1.0 / 60.0);
    }
    app_->StepFrames(1);
  }
  // Replaces the unreachable host from SetUp. A self-signed certificate is its own issuer, so the
  // same file serves as the CA that the client checks the server against. The tests call this
  // before they show the window.
  void UseServer(const SmtpServer& server, const std::filesystem::path& cert) {
    ::setenv("KELVARROW_MAIL_HOST", "127.0.0.1", 1);
    ::setenv("KELVARROW_MAIL_PORT", std::to_string(server.port()).c_str(), 1);
    ::setenv("KELVARROW_MAIL_CA_FILE", cert.c_str(), 1);
  }

  // Stores the first argument of the notice as an int, in order of arrival.
  void OnSound(Qz::NoticeID, const Qz::NoticeArgs& args) { sounds_.push_back(Qz::NoticeArg<int>(args, 0)); }

  PkgUIManager* mgr_ = nullptr;
  std::unique_ptr<engine::platform::ActionRecorder> recorder_;
  std::vector<int> sounds_;
};

TEST_F(RateWindowTest, StarsPanelsHintAndClosing) {
  struct Case {
    const char* what;
    std::vector<std::string> taps;  // paths tapped in order
    // Expected page numbers: star is 0 for none and otherwise the number of stars, while the
    // others are 0 or 1 for closed or open.
    int star, great, bad, tip;
    bool showing;
    std::vector<std::string> rateTypes;
    size_t urls;
    size_t sounds;  // the button sound: once per tap taken, once more by the way to the store
  };
  // The row without a star has to stay first, because RATE remains enabled in later showings once
  // a star was tapped. In the row with "s1" and "s4" the later tap wins, giving page 4, and the
  // three taps give three sounds. The way to the store has three taps and one extra sound, hence
  // 4.
  const std::vector<Case> cases = {
      {"no star: RATE takes no tap", {"RateBtn"}, 0, 0, 0, 0, true, {}, 0, 0},
      {"three stars: the form", {"s3", "RateBtn"}, 3, 0, 1, 0, true, {}, 0, 2},
      {"four stars: the store panel", {"s1", "s4", "RateBtn"}, 4, 1, 0, 0, true, {}, 0, 3},
      {"five stars, to the store",
       {"s5", "RateBtn", "great/RoteBtn"},
       5,
       1,
       0,
       0,
       false,
       {"Rated and open store"},
       1,
       4},
      {"send with nothing typed: the hint", {"s2", "RateBtn", "bad/SendBtn"}, 2, 0, 1, 1, true, {}, 0, 3},
      {"the hint dismissed", {"s2", "RateBtn", "bad/SendBtn", "bad/SureBtn"}, 2, 0, 1, 0, true, {}, 0, 4},
      {"later", {"LaterBtn"}, 0, 0, 0, 0, false, {}, 0, 1},
      {"the form closed", {"s1", "RateBtn", "bad/closeBtn"}, 1, 0, 1, 0, false, {}, 0, 3},
      {"the store panel closed", {"s4", "RateBtn", "great/closeBtn"}, 4, 1, 0, 0, false, {}, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Destroys the old recorder before the new one is built; assignment alone would have both
    // alive for a moment, with the old one destroyed last.
    recorder_.reset();
    recorder_ = std::make_unique<engine::platform::ActionRecorder>();
    engine::platform::AnalyticsLog::Current().ClearMemory();
    sounds_.clear();
    RateWindow* w = Show();
    ASSERT_NE(w, nullptr);
    // The result of Click is ignored on purpose, as the first row taps a button that takes no tap;
    // the checks below tell whether it had an effect.
    for (const auto& tap : c.taps) UIHarness::Click(At(w, tap));
    // Pages are read even when the row has closed the window. Closing leaves them as they were,
    // and the next showing resets them.
    EXPECT_EQ(Page(w, "", "star"), c.star);
    EXPECT_EQ(Page(w, "", "greatRate"), c.great);
    EXPECT_EQ(Page(w, "", "badRate"), c.bad);
    EXPECT_EQ(Page(w, "bad", "tip"), c.tip);
    EXPECT_EQ(w->isShowing(), c.showing);
    EXPECT_EQ(RateTypes(), c.rateTypes);
    ASSERT_EQ(recorder_->urls.size(), c.urls);
    if (c.urls) {
      EXPECT_EQ(recorder_->urls[0], "https://store.example/kelvarrow");
    }
    // Checks number and value together: a count of 3 gives {80, 80, 80}, and 0 gives an empty
    // list.
    EXPECT_EQ(sounds_, std::vector<int>(c.sounds, 80));
    EXPECT_TRUE(recorder_->toasts.empty());
    // Rows that leave the window open are closed here, so that the next Show is a new showing with
    // reset pages.
    if (w->isShowing()) w->Hide();
  }
  // A new showing resets the stars and panels; RATE stays enabled once a star was tapped.
  RateWindow* w = Show();
  EXPECT_EQ(Page(w, "", "star"), 0);
  EXPECT_EQ(Page(w, "", "badRate"), 0);
  EXPECT_TRUE(At(w, "RateBtn")->enabled());
}

// The shipped settings give no mail server: the form offers no fields and no Send, only its close.
TEST_F(RateWindowTest, WithoutAMailServerTheFormOffersOnlyItsClose) {
  ::setenv("KELVARROW_MAIL_HOST", "", 1);
  // Shown after the variable is emptied, so the window meets the setting from its start.
  RateWindow* w = Show();
  ASSERT_TRUE(UIHarness::Click(At(w, "s2")));
  ASSERT_TRUE(UIHarness::Click(At(w, "RateBtn")));
  // The stars still lead to the form as usual; what changes is what can be clicked inside it.
  EXPECT_EQ(Page(w, "", "badRate"), 1);
  for (const char* path : {"bad/SendBtn", "bad/mailinput", "bad/feedbackinput"})
    EXPECT_FALSE(engine::ui::GRoot::inst().IsClickable(At(w, path))) << path;
  EXPECT_TRUE(engine::ui::GRoot::inst().IsClickable(At(w, "bad/closeBtn")));
}

// The shipped settings give no store page: four stars thank the player with nothing to open.
TEST_F(RateWindowTest, WithoutAStorePageTheGreatPanelOffersOnlyItsClose) {
  ::setenv("KELVARROW_STORE_URL", "", 1);
  RateWindow* w = Show();
  ASSERT_TRUE(UIHarness::Click(At(w, "s4")));
  ASSERT_TRUE(UIHarness::Click(At(w, "RateBtn")));
  EXPECT_EQ(Page(w, "", "greatRate"), 1);
  EXPECT_FALSE(At(w, "great/RoteBtn")->visible);
  EXPECT_TRUE(At(w, "great/closeBtn")->visible);
  EXPECT_TRUE(recorder_->urls.empty());
}

// With a scene name set, the window pops if that scene's window has been made, and otherwise
// appears at full size. With an empty name it pops as well.
TEST_F(RateWindowTest, ThePopFollowsTheCurrentSceneWindow) {
  struct Case {
    const char* scene;
    bool open;  // the scene's window made (cached) before
    bool pops;
  };
  // The closed row for PierWindow must come before the open one, because ShowLayer makes the
  // window and the manager caches it from then on.
  const std::vector<Case> cases = {{"PierWindow", false, false},
                                   {"PierWindow", true, true},
                                   {"HomeWindow", true, true},
                                   {"", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + (c.open ? " open" : " closed"));
    Qz::PlayerInfo::SetCurrentMapName(c.scene);
    engine::ui::Window* scene = c.open ? mgr_->ShowLayer(c.scene) : nullptr;
    RateWindow* w = Show();
    auto* pane = w->contentPane();
    if (!c.pops) {
      EXPECT_EQ(pane->scaleX, 1.0f);
      // Half a second is longer than the whole pop of 0.45 s, so a pop that began late would be
      // noticed too.
      UIHarness::StepSeconds(0.5);
      EXPECT_EQ(pane->scaleX, 1.0f);
    } else {
      EXPECT_EQ(pane->scaleX, 0.0f);
      // 0 -> 1.1 -> 0.9 -> 1.0, each step 0.15 s (9 frames) and linear, the next starting as one ends.
      std::vector<float> scales;
      // The three steps take 27 frames; 40 leaves room to see that the scale then stays at rest.
      for (int f = 0; f < 40; ++f) {
        UIHarness::StepFrames(1);
        scales.push_back(pane->scaleX);
        EXPECT_EQ(pane->scaleY, pane->scaleX);
      }
      size_t peak = std::max_element(scales.begin(), scales.end()) - scales.begin();
      // The search starts at the peak, since the smallest value of the whole list lies in the
      // first frames, where the scale is still growing from 0.
      size_t trough = std::min_element(scales.begin() + peak, scales.end()) - scales.begin();
      EXPECT_NEAR(scales[peak], 1.1f, 1e-4f);
      EXPECT_NEAR(scales[trough], 0.9f, 1e-4f);
      // Index 0 holds the scale after the first frame, so frame 9 is at index 8; the tolerance of
      // one covers that and a frame of delay.
      EXPECT_NEAR(peak, 9u, 1u);
      EXPECT_NEAR(trough - peak, 9u, 1u);
      // Tests that the growth is linear. With the peak at 9, index 4 is the fifth frame, so the
      // ratio should be near 5 / 10 = 0.5; a quadratic ease-out would give about 0.75 at half time
      // and fail.
      EXPECT_NEAR(scales[peak / 2] / scales[peak], float(peak / 2 + 1) / float(peak + 1), 0.12f);
      EXPECT_EQ(scales.back(), 1.0f);
      // Nine frames for the last step and two to spare, after which the scale must be exactly 1.
      EXPECT_EQ(scales[trough + 11], 1.0f);
    }
    if (scene) {
      EXPECT_EQ(scene->contentPane()->GetController("mask")->selectedIndex(), 1);
    }
    UIHarness::Click(At(w, "LaterBtn"));
    EXPECT_FALSE(w->isShowing());
    if (scene) {
      EXPECT_EQ(scene->contentPane()->GetController("mask")->selectedIndex(), 0);
      mgr_->HideLayer(c.scene);
    }
  }
}

// Follows one mail from the form to the server and checks both ends. The typed address contains a
// line break followed by what looks like a header, and the message has a line with a lone dot, the
// two places where plain text could upset the mail format.
TEST_F(RateWindowTest, FeedbackIsMailedOffTheMainThread) {
  std::filesystem::path cert = dir_ / "smtp.pem", key = dir_ / "smtp.key";
  ASSERT_TRUE(kvtest::MakeSelfSigned(cert, key, "127.0.0.1", "IP:127.0.0.1"));
  SmtpServer server(SmtpServer::Mode::Normal, cert, key);
  UseServer(server, cert);
  engine::LogCapture log;
  RateWindow* w = Show();
  // Remembered to show later that frames went on while the mail was under way.
  int64_t frame = app_->time().frameCount;
  FillAndSend(w, "a@b\r\nBcc: x@y", "Too hard.\n.\nThanks");
  // The event is already recorded here, before any waiting, so it doesn't depend on how the mail
  // ends.
  EXPECT_EQ(RateTypes(), (std::vector<std::string>{"Rated and send Feedback"}));
  EXPECT_TRUE(w->sending());
  EXPECT_FALSE(At(w, "bad/SendBtn")->enabled());
  EXPECT_FALSE(UIHarness::Click(At(w, "bad/SendBtn")));  // off while it runs
  StepUntilSent(w);
  EXPECT_GT(app_->time().frameCount, frame);

  auto seen = server.seen();
  ASSERT_TRUE(seen.delivered);
  EXPECT_EQ(seen.mailFrom, "<sender@kv.test>");
  EXPECT_EQ(seen.rcpt, (std::vector<std::string>{"<studio@kv.test>"}));
  EXPECT_EQ(seen.authPassword, kPassword);
  // The + 2 keeps the line end of the last header, so a search for a header between two line ends
  // also finds the last one.
  std::string headers = seen.data.substr(0, seen.data.find("\r\n\r\n") + 2);
  EXPECT_NE(headers.find("\r\nSubject: Feedback Mail (a@bBcc: x@y)\r\n"), std::string::npos) << headers;
  // The bracket and "a@b" are four characters, which puts "Bcc:" at that distance from the
  // bracket.
  EXPECT_EQ(headers.find("Bcc:"), headers.find("(a@bBcc:") + 4);  // inside the Subject only
  // The body keeps the line break inside the address, whereas the Subject drops it. The text uses
  // plain "\n"; the checks on the received data below expect "\r\n".
  const std::string body =
      "Hi\n"
      "This is a feedback message sent from your application.\n"
      "\n"
      "Feedback Data:\n"
      "----------------------------------------------------------\n"
      "Company Name: Kelvarrow\n"
      "Product Name: kelvarrow\n"
      "Bundle Identifier: app.kelvarrow.game\n"
      "Application Build Version: 1.0.0\n"
      "Kelvarrow Engine Build Version: 1.0\n"
      "Device System Language: English\n"
      "Platform: Linux\n"
      "User Rate: 3\n"
      "----------------------------------------------------------\n"
      "\n"
      "User mail: a@b\r\nBcc: x@y\n"
      "Feedback Message:\n"
      "Too hard.\n.\nThanks\n";
  EXPECT_EQ(RateWindow::MailBody(3, "a@b\r\nBcc: x@y", "Too hard.\n.\nThanks"), body);
  EXPECT_NE(seen.data.find("\r\nUser Rate: 3\r\n"), std::string::npos);
  // In SMTP a line with a lone dot ends the message, so the sender has to double it and the
  // receiver undo that. Finding "Thanks" after the dot shows that the text wasn't cut short.
  EXPECT_NE(seen.data.find("\r\nToo hard.\r\n.\r\nThanks\r\n"), std::string::npos);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "Mail send:\n" + body));
  EXPECT_FALSE(w->isShowing());
  EXPECT_TRUE(recorder_->toasts.empty());
  // The log holds the full mail text at Debug level, so the search covers all entries, whatever
  // their level.
  for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find(kPassword), std::string::npos);
}

TEST_F(RateWindowTest, AFailedSendKeepsTheFormAndTellsThePlayer) {
  std::filesystem::path cert = dir_ / "smtp.pem", key = dir_ / "smtp.key";
  ASSERT_TRUE(kvtest::MakeSelfSigned(cert, key, "127.0.0.1", "IP:127.0.0.1"));
  // The rows fail at different stages: one finds nothing to connect to, the other reaches a server
  // that offers no STARTTLS. In the second, nothing may be delivered, so the client must not fall
  // back to an unencrypted mail.
  struct Case {
    const char* what;
    std::optional<SmtpServer::Mode> server;  // none: a mailHost where no server listens
  };
  for (const Case& c :
       {Case{"no server at mailHost", std::nullopt}, Case{"no STARTTLS", SmtpServer::Mode::NoStartTls}}) {
    SCOPED_TRACE(c.what);
    recorder_.reset();
    recorder_ = std::make_unique<engine::platform::ActionRecorder>();
    engine::platform::AnalyticsLog::Current().ClearMemory();
    std::unique_ptr<SmtpServer> server;
    ::setenv("KELVARROW_MAIL_HOST", "127.0.0.1", 1);
    ::setenv("KELVARROW_MAIL_PORT", "1", 1);  // refused at once
    // Overrides the host and port just set, so the row with a server reaches that one instead of
    // port 1.
    if (c.server) {
      server = std::make_unique<SmtpServer>(*c.server, cert, key);
      UseServer(*server, cert);
    }
    // Made anew for each row, so that the count of exactly one error below belongs to this row.
    engine::LogCapture log;
    RateWindow* w = Show();
    FillAndSend(w, "player@example.com", "It crashed.");
    StepUntilSent(w);
    EXPECT_EQ(RateTypes(), (std::vector<std::string>{"Rated and send Feedback"}));  // sent before the mail
    EXPECT_TRUE(w->isShowing());
    EXPECT_EQ(Page(w, "", "badRate"), 1);
    // The typed text and an enabled Send button let the player try again without writing the
    // message a second time.
    EXPECT_EQ(At(w, "bad/feedbackinput")->text(), "It crashed.");
    EXPECT_TRUE(At(w, "bad/SendBtn")->enabled());
    ASSERT_EQ(recorder_->toasts.size(), 1u);
    EXPECT_NE(recorder_->toasts[0].text.find("could not be sent"), std::string::npos);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_FALSE(log.Contains("Mail send:"));
    if (server) {
      EXPECT_FALSE(server->seen().delivered);
    }
    w->Hide();
  }
}

// Closing the form doesn't cancel the mail. Its late result must still be logged, but must neither
// bring the rating window back nor hide the window now showing.
TEST_F(RateWindowTest, AWindowClosedWhileTheMailGoesIsLeftAlone) {
  std::filesystem::path cert = dir_ / "smtp.pem", key = dir_ / "smtp.key";
  ASSERT_TRUE(kvtest::MakeSelfSigned(cert, key, "127.0.0.1", "IP:127.0.0.1"));
  SmtpServer server(SmtpServer::Mode::Normal, cert, key);
  UseServer(server, cert);
  RateWindow* w = Show();
  FillAndSend(w, "player@example.com", "Nice.");
  ASSERT_TRUE(UIHarness::Click(At(w, "bad/closeBtn")));
  EXPECT_FALSE(w->isShowing());
  engine::ui::Window* other = mgr_->ShowLayer("HomeWindow");  // the player moved on
  // Starts after the form was closed, so the entry found below was written when the mail finished,
  // not at the tap.
  engine::LogCapture log;
  // The window is still asked for its sending state after closing, so the object has to outlive
  // its hiding.
  StepUntilSent(w);
  EXPECT_TRUE(server.seen().delivered);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "Mail send:"));
  EXPECT_FALSE(w->isShowing());
  EXPECT_TRUE(other->isShowing());
  // Shown again, the form can send again.
  w = Show();
  EXPECT_TRUE(At(w, "bad/SendBtn")->enabled());
}

TEST_F(RateWindowTest, EveryStartCountsOnceAndReachesThePrompt) {
  auto* go = engine::GameObject::Create("GameManagerRate");
  auto* prompt = go->AddComponent<Qz::RatingPrompt>();
  // Stored before the component is added, so that counting starts from 4 whenever the component
  // first reads it.
  engine::io::Prefs::Current().SetInt("gameOpenCounter", 4);
  go->AddComponent<Qz::GameManagerRate>(prompt);
  // Three frames rather than one: a count made in each frame would end at 7 instead of 5.
  app_->StepFrames(3);
  EXPECT_EQ(engine::io::Prefs::Current().GetInt("gameOpenCounter"), 5);
  EXPECT_EQ(prompt->counts, (std::vector<int32_t>{5}));
  EXPECT_FALSE(prompt->prompted);
}

}  // namespace

namespace {

// Every child and controller the window looks up is in its package component.
TEST(RateWindowPackage, HoldsEveryNameTheWindowUses) {
  // This suite has no fixture, so it makes its own App before it touches the package.
  engine::App app;
  engine::ui::UIPackage::SetResourceRoot(KV_RESOURCES_DIR);
  ASSERT_TRUE(engine::ui::UIPackage::AddPackage("PkgUI/Public"));
  auto pane = engine::ui::UIPackage::CreateComponent("Public", "RateWindow");
  ASSERT_NE(pane, nullptr);
  // The null check before asButton() turns a missing name into a failed expectation that names it,
  // and the loop goes on to the rest.
  for (const char* name : {"LaterBtn", "RateBtn", "s1", "s2", "s3", "s4", "s5"})
    EXPECT_NE(pane->GetChild(name) ? pane->GetChild(name)->asButton() : nullptr, nullptr) << name;
  struct Panel {
    const char* name;
    std::vector<const char*> buttons;
  };
  for (const Panel& p :
       {Panel{"great", {"closeBtn", "RoteBtn"}}, Panel{"bad", {"closeBtn", "SendBtn", "SureBtn"}}}) {
    auto* panel = pane->GetChild(p.name) ? pane->GetChild(p.name)->asCom() : nullptr;
    // Has to stop the test, since the loop over the buttons and the lookups after it use the panel
    // directly.
    ASSERT_NE(panel, nullptr) << p.name;
    for (const char* b : p.buttons)
      EXPECT_NE(panel->GetChild(b) ? panel->GetChild(b)->asButton() : nullptr, nullptr) << p.name << "/" << b;
  }
  auto* bad = pane->GetChild("bad")->asCom();
  for (const char* input : {"mailinput", "feedbackinput"})
    EXPECT_EQ(bad->GetChild(input)->kind(), engine::ui::ObjectKind::TextInput) << input;
  EXPECT_EQ(bad->GetController("tip")->pageCount(), 2);
  // Six pages are one for no star and one for each of the five stars; the panels need two, closed
  // and open.
  EXPECT_EQ(pane->GetController("star")->pageCount(), 6);
  EXPECT_EQ(pane->GetController("greatRate")->pageCount(), 2);
  EXPECT_EQ(pane->GetController("badRate")->pageCount(), 2);
}

}  // namespace
