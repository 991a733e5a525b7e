// The rating window: five stars, then a thank-you panel that opens the store page (four or five
// stars) or a feedback form sent as mail (one to three). Opened with ShowWnd("RateWindow"); package
// "Public", component "RateWindow": buttons "LaterBtn", "RateBtn", "s1" to "s5"; controllers "star"
// (0 to 5), "greatRate" and "badRate" (1 shows that panel); the panel "great" with buttons
// "closeBtn" and "RoteBtn"; the panel "bad" with buttons "closeBtn", "SendBtn", "SureBtn", the inputs
// "mailinput" and "feedbackinput" and the controller "tip" (1 shows the hint that both are needed).
//
// The mail goes through the engine's SMTP client (mailHost, mailPort, mailAccount, mailRecipient;
// the password from the environment) on its worker thread: the frames go on, "SendBtn" is off while
// a send runs, and the result comes back on the main thread. A delivered mail logs "Mail send:" with
// the body and closes the dialogs and this window; a failed one keeps the form, is logged and told
// to the player in a toast. A window closed meanwhile is left alone. With no mailHost the form shows
// neither its fields nor "SendBtn". The typed address reaches the
// Subject only, without line breaks or other control characters, never the envelope.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Window.h"
#include "framework/ui/PkgUIManager.h"

class RateWindow : public engine::ui::Window, public BaseFramework::IPkgWindow {
 public:
  RateWindow();
  ~RateWindow() override;

  std::string link;      // the store page (storeUrl)
  std::string mailFrom;  // the sending account (mailAccount), also the SMTP user
  std::string mailTo;    // where feedback goes (mailRecipient)
  int32_t remindRating = 3;
  std::string pkgName = "Public";
  std::string objName = "RateWindow";
  int32_t decCount = 4;

  std::string getPkgName() override { return pkgName; }
  std::string getObjName() override { return objName; }
  using BaseFramework::IPkgWindow::RefreshData;

  void init();
  void SetRateBtn();
  // The great panel above three stars, else the bad one.
  void Rate(int Controller);
  // Both inputs hold text; else the hint shows and false.
  bool judgeBlank();
  // Starts the feedback mail; false when nothing was sent off (blank inputs, a send running, or
  // the mail client refused at once).
  bool SendMail();
  void GotoStore();
  // CHANGEAUDIO with the sound id on the event bus.
  void PlayAuido(int type);
  void PlayAnimaScale(bool isShow);

  // The mail body for the star count and the two inputs, lines joined by LF.
  static std::string MailBody(int stars, const std::string& mail, const std::string& feedback);
  // "Feedback Mail (" + the address without control characters + ")".
  static std::string MailSubject(const std::string& mail);

  bool sending() const { return sending_; }

  void Dispose() override;

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  engine::ui::GObject* Find(const std::string& path) const;
  engine::ui::Controller* ControllerOf(const std::string& panel, const std::string& name) const;
  void SetController(const std::string& panel, const std::string& name, int page) const;
  void Close();
  void SendEnded(bool ok, const std::string& body);

  bool sending_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The player layer's windows, registered by the start-up.
void RegisterPlayerWindows();
