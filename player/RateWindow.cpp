/*
 * Runs the rating dialog by switching controller pages: a star tap stores its count in "star", the
 * rate button reads it back, and Rate opens one of two panels. OnInit wires the clicks, and
 * OnShown puts the window's three controllers back to page 0 at each showing. A feedback tap goes
 * through judgeBlank and SendMail to the mail client, whose callback ends in SendEnded; sending_
 * bars a second send in between. The callback can outlive the window, so it asks the shared alive_
 * flag before it uses the object. Lookups go through Find, and a missing child is skipped.
 */
#include "player/RateWindow.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "engine/net/Smtp.h"
#include "engine/platform/Actions.h"
#include "engine/platform/Device.h"
#include "engine/ui/Controller.h"
#include "engine/ui/Timers.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/WindowTypes.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/NoticeUI.h"
#include "player/PlayerInfo.h"
#include "player/StatsModule.h"

using BaseFramework::PkgUIManager;
using engine::Log;
using engine::ui::GObject;

namespace {

// The hero mode's button sound (AudioType NOR_BACKBTN).
constexpr int kNorBackBtn = 80;
// Length of one pop step; PlayAnimaScale chains three of them, 0.45 in all.
constexpr float kPopStep = 0.15f;
const std::string kDashes(58, '-');

// Can be null, so callers test the result before they use it.
PkgUIManager* Manager() {
  return BaseFramework::AppFacade::Instance().GetPkgUIManager();
}

// The scenes whose "mask" controller PlayAnimaScale switches; under any other map name no scene
// window is looked up.
bool IsSceneWindow(const std::string& name) {
  return name == "HomeWindow" || name == "GardenWindow" || name == "PierWindow";
}

}  // namespace

void RegisterPlayerWindows() {
  engine::ui::WindowTypes::Register<RateWindow>("RateWindow");
}

// These three settings are read once, when the window is made, whereas mailHost is read again at
// each showing.
RateWindow::RateWindow()
    : link(engine::Settings::Get("storeUrl")),
      mailFrom(engine::Settings::Get("mailAccount")),
      mailTo(engine::Settings::Get("mailRecipient")) {}

// alive_ goes false first, so a mail result that arrives later returns without using this object.
// Without a current App the tween kill is skipped.
RateWindow::~RateWindow() {
  *alive_ = false;
  // The pop tweens hold the pane; they end with it.
  if (engine::App::HasCurrent() && contentPane()) engine::ui::Tweens::Kill(contentPane());
}

// Walks the path one name at a time. For "bad/SendBtn" the first round finds the slash at 3 and
// takes child "bad", then start becomes 4 and the rest, "SendBtn", is the answer. A missing name
// on the way, or a missing pane, gives null.
GObject* RateWindow::Find(const std::string& path) const {
  engine::ui::GComponent* at = contentPane();
  size_t start = 0;
  while (at) {
    size_t slash = path.find('/', start);
    GObject* child =
        at->GetChild(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (!child || slash == std::string::npos) return child;
    at = child->asCom();
    start = slash + 1;
  }
  return nullptr;
}

// An empty panel name means the window's own pane. A panel that is not found gives null, like a
// missing controller.
engine::ui::Controller* RateWindow::ControllerOf(const std::string& panel, const std::string& name) const {
  engine::ui::GComponent* holder =
      panel.empty() ? contentPane() : (Find(panel) ? Find(panel)->asCom() : nullptr);
  return holder ? holder->GetController(name) : nullptr;
}

void RateWindow::SetController(const std::string& panel, const std::string& name, int page) const {
  if (engine::ui::Controller* c = ControllerOf(panel, name)) c->SetSelectedIndex(page);
}

// The tweens are stopped before the base class disposes of the window, because their callbacks
// hold a raw pane pointer and would start the next step on it.
void RateWindow::Dispose() {
  if (contentPane()) engine::ui::Tweens::Kill(contentPane());
  Window::Dispose();
  Log::Debug("Dispose");
}

void RateWindow::OnInit() {
  Window::OnInit();
  Log::Debug("OnInit");
  init();
  // The three buttons whose click does nothing but play the sound and close.
  backPaths = {"great/closeBtn", "bad/closeBtn", "LaterBtn"};
  bringToFontOnClick = false;
}

// Meant to run once per window: handlers are added, not replaced, so a second call would leave two
// on each button.
void RateWindow::init() {
  auto on = [this](const std::string& path, std::function<void()> fn) {
    if (GObject* button = Find(path)) button->onClick.Add(std::move(fn));
  };
  on("LaterBtn", [this] {
    PlayAuido(kNorBackBtn);
    Close();
  });
  // The button stays off until a star is tapped (see SetRateBtn). The count is read at the tap, so
  // the last star chosen is the one that decides.
  if (GObject* rate = Find("RateBtn")) {
    rate->touchable = false;
    rate->grayed = true;
    rate->onClick.Add([this] {
      PlayAuido(kNorBackBtn);
      engine::ui::Controller* star = ControllerOf("", "star");
      Rate(star ? star->selectedIndex() : 0);
    });
  }
  SetRateBtn();
  on("great/closeBtn", [this] {
    PlayAuido(kNorBackBtn);
    Close();
  });
  on("great/RoteBtn", [this] {
    PlayAuido(kNorBackBtn);
    GotoStore();
    Close();
  });
  on("bad/closeBtn", [this] {
    PlayAuido(kNorBackBtn);
    Close();
  });
  // The form closes once the mail is delivered (SendEnded), not at the tap: a failed send keeps it.
  on("bad/SendBtn", [this] {
    PlayAuido(kNorBackBtn);
    if (judgeBlank()) SendMail();
  });
  // Puts away the hint that judgeBlank or SendMail raised.
  on("bad/SureBtn", [this] {
    PlayAuido(kNorBackBtn);
    SetController("bad", "tip", 0);
  });
}

// Each handler captures its own star count by value, so "s4" keeps setting page 4 after the loop
// has ended.
void RateWindow::SetRateBtn() {
  for (int stars = 1; stars <= 5; ++stars) {
    if (GObject* button = Find("s" + std::to_string(stars))) {
      button->onClick.Add([this, stars] {
        PlayAuido(kNorBackBtn);
        if (GObject* rate = Find("RateBtn")) rate->SetEnabled(true);
        SetController("", "star", stars);
      });
    }
  }
}

// The parameter is the star count, not a controller: 3 opens "badRate", 4 opens "greatRate". The
// other panel keeps the page 0 that OnShown gave it.
void RateWindow::Rate(int Controller) {
  SetController("", Controller > 3 ? "greatRate" : "badRate", 1);
}

void RateWindow::OnShown() {
  Window::OnShown();
  SetController("", "star", 0);
  SetController("", "badRate", 0);
  SetController("", "greatRate", 0);
  // A send can outlast the showing that started it. When the window is opened again meanwhile, the
  // button stays off until SendEnded clears sending_.
  if (GObject* send = Find("bad/SendBtn")) send->SetEnabled(!sending_);
  // No store page set (the shipped settings): the great panel offers only its close.
  if (GObject* store = Find("great/RoteBtn")) store->visible = !link.empty();
  // No mail server set (the shipped settings): the form has nothing to send with, so it offers no
  // fields and no Send, only its close.
  const bool canMail = !engine::Settings::Get("mailHost").empty();
  for (const char* path : {"bad/SendBtn", "bad/mailinput", "bad/feedbackinput"})
    if (GObject* o = Find(path)) o->visible = canMail;
  Log::Debug("OnShown");
}

void RateWindow::OnHide() {
  Window::OnHide();
  Log::Debug("OnHide");
}

void RateWindow::DoShowAnimation() {
  PlayAnimaScale(true);
  Window::DoShowAnimation();
  Log::Debug("DoShowAnimation");
}

void RateWindow::DoHideAnimation() {
  PlayAnimaScale(false);
  Window::DoHideAnimation();
  Log::Debug("DoHideAnimation");
}

// A missing input counts as blank. Only emptiness is tested, so a single space passes.
bool RateWindow::judgeBlank() {
  GObject* mail = Find("bad/mailinput");
  GObject* feedback = Find("bad/feedbackinput");
  if (mail && feedback && !mail->text().empty() && !feedback->text().empty()) return true;
  SetController("bad", "tip", 1);
  return false;
}

// The address "a\r\nb" becomes "Feedback Mail (ab)". The unsigned cast matters: where char is
// signed, bytes from 0x80 up would compare as negative and non-ASCII letters would be dropped.
std::string RateWindow::MailSubject(const std::string& mail) {
  std::string clean;
  for (char c : mail) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7f) clean += c;
  }
  return "Feedback Mail (" + clean + ")";
}

std::string RateWindow::MailBody(int stars, const std::string& mail, const std::string& feedback) {
  using engine::platform::Device;
  std::string body;
  body += "Hi\n";
  body += "This is a feedback message sent from your application.\n";
  body += "\n";
  body += "Feedback Data:\n";
  body += kDashes + "\n";
  body += "Company Name: " + Device::CompanyName() + "\n";
  body += "Product Name: " + Device::ProductName() + "\n";
  body += "Bundle Identifier: " + Device::BundleIdentifier() + "\n";
  body += "Application Build Version: " + Device::AppVersion() + "\n";
  body += Device::EngineName() + " Build Version: " + Device::EngineVersion() + "\n";
  body += "Device System Language: " + Device::LanguageName() + "\n";
  body += "Platform: " + Device::PlatformName() + "\n";
  body += "User Rate: " + std::to_string(stars) + "\n";
  body += kDashes + "\n";
  body += "\n";
  body += "User mail: " + mail + "\n";
  body += "Feedback Message:\n";
  body += feedback + "\n";
  return body;
}

// Checks the inputs itself, since it can be called without judgeBlank. The analytics report goes
// out before the client is asked, so a send refused at once is reported too.
bool RateWindow::SendMail() {
  GObject* mailInput = Find("bad/mailinput");
  GObject* feedbackInput = Find("bad/feedbackinput");
  std::string mail = mailInput ? mailInput->text() : "";
  std::string feedback = feedbackInput ? feedbackInput->text() : "";
  if (mail.empty() || feedback.empty()) {
    SetController("bad", "tip", 1);
    return false;
  }
  if (sending_) return false;
  Qz::AnalyticsManager::ReportRateType("Rated and send Feedback");
  engine::ui::Controller* star = ControllerOf("", "star");
  std::string body = MailBody(star ? star->selectedIndex() : 0, mail, feedback);
  engine::net::MailMessage message{mailFrom, mailTo, MailSubject(mail), body};
  // Only a weak reference goes into the callback, so a pending mail does not keep the flag alive
  // after the window is gone.
  std::weak_ptr<bool> alive = alive_;
  bool started =
      engine::net::SmtpClient::Current().Send(std::move(message), engine::net::SmtpSettings::FromSettings(),
                                              [this, alive, body](const engine::net::MailResult& result) {
                                                auto window = alive.lock();
                                                if (!window || !*window) return;
                                                SendEnded(result.ok, body);
                                              });
  if (!started) {
    engine::platform::ShowToast("Your feedback could not be sent. Please try again later.");
    return false;
  }
  // Set only after the client has taken the mail, so a refusal leaves the form ready for another
  // try. This relies on the result arriving after Send has returned; otherwise the flag would stay
  // set.
  sending_ = true;
  if (GObject* send = Find("bad/SendBtn")) send->SetEnabled(false);
  return true;
}

// Clears sending_ before anything else, on success and failure alike, so the next send is possible
// even if the window is hidden by now.
void RateWindow::SendEnded(bool ok, const std::string& body) {
  sending_ = false;
  if (!ok) {
    // The client logged why; the form stays as it is.
    engine::platform::ShowToast("Your feedback could not be sent. Please try again later.");
    // A hidden window needs nothing here, because OnShown sets the button from sending_.
    if (isShowing())
      if (GObject* send = Find("bad/SendBtn")) send->SetEnabled(true);
    return;
  }
  Log::Debug("Mail send:\n", body);
  if (!isShowing()) return;  // closed meanwhile: nothing of it, nor the other dialogs, is touched
  if (GObject* send = Find("bad/SendBtn")) send->SetEnabled(true);
  PlayAuido(kNorBackBtn);
  Close();
}

void RateWindow::GotoStore() {
  Qz::AnalyticsManager::ReportRateType("Rated and open store");
  engine::platform::OpenURL(link);
  PlayAuido(kNorBackBtn);
  Close();
}

// Asks the manager to take down the dialogs first; without a manager the window still hides
// itself.
void RateWindow::Close() {
  if (PkgUIManager* manager = Manager()) manager->DisShowAllDialog();
  Hide();
}

void RateWindow::PlayAuido(int type) {
  Qz::NoticeUI::Broadcast(Qz::NoticeID::CHANGEAUDIO, {type});
}

// Showing sets the scene's mask to page 1 and pops the pane; hiding only sets the mask back to 0.
// Outside the three scenes there is no mask to switch, but the pop still runs.
void RateWindow::PlayAnimaScale(bool isShow) {
  std::string current = Qz::PlayerInfo::GetCurrentMapName();
  PkgUIManager* manager = Manager();
  engine::ui::Window* scene = nullptr;
  if (IsSceneWindow(current)) {
    scene = manager ? manager->GetWnd(current) : nullptr;
    if (!scene && isShow) return;  // the window shows at full size at once
  }
  auto setMask = [scene](int page) {
    if (!scene || !scene->contentPane()) return;
    if (engine::ui::Controller* mask = scene->contentPane()->GetController("mask"))
      mask->SetSelectedIndex(page);
  };
  if (!isShow) {
    setMask(0);
    return;
  }
  setMask(1);
  engine::ui::GComponent* pane = contentPane();
  if (!pane) return;
  using engine::ui::Tweens;
  // The pivot in the middle makes the pane grow from its centre, and scale 0 is where the pop
  // begins.
  pane->SetPivot(0.5f, 0.5f);
  pane->SetScale(0, 0);
  // Each step starts the next when it ends: 0 to 1.1, then 0.9, then 1.0. They capture the pane
  // pointer, not the window, which is why the pane's tweens are killed in Dispose and in the
  // destructor.
  Tweens::Scale(
      pane, {1.1f, 1.1f}, kPopStep,
      [pane] {
        Tweens::Scale(
            pane, {0.9f, 0.9f}, kPopStep,
            [pane] {
              Tweens::Scale(pane, {1.0f, 1.0f}, kPopStep, {}, engine::ui::Ease::Linear);
            },
            engine::ui::Ease::Linear);
      },
      engine::ui::Ease::Linear);
}
