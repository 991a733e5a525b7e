#include "app/MainScene.h"
#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Window.h"
#include "engine/ui/WindowTypes.h"

namespace kelvarrow {

namespace {

// Until the home game registers its tree-house window, the road's hand-over has no window to open,
// so the game greets the player with the shared dialog: a window run shows a drawn, clickable
// screen. Either button closes it; the back key quits.
struct StandInView {
  std::unique_ptr<engine::ui::Window> window;
};

void ShowStandIn(engine::App& app) {
  using namespace engine::ui;
  if (!UIPackage::AddPackage("PkgUI/Public")) return;  // logged
  auto pane = UIPackage::CreateComponent("Public", "AlertDialog");
  if (!pane) return;
  auto& view = app.Singleton<StandInView>();
  view.window = std::make_unique<Window>();
  Window* win = view.window.get();
  win->name = "StandIn";
  if (GObject* title = pane->GetChild("titleText")) title->SetText("Kelvarrow");
  pane->SetText("[color=#FFF2C0]Kelvarrow[/color]\n欢迎来到游戏");
  for (const char* button : {"Btn_Yes", "Btn_No"})
    if (GObject* b = pane->GetChild(button)) b->onClick.Add([win] { win->Hide(); });
  win->SetContentPane(std::move(pane));
  win->Show();
  GRoot::inst().onKeyDown.Add([&app](const std::string& key) {
    if (key == "Escape") app.Quit();
  });
}

}  // namespace

void BuildGame(engine::App& app) {
  // The main scene's start object runs the start-up road: unpacking, update, login, hand-over.
  app.scenes().Register("Main", [] { BuildMainScene(); });
  app.scenes().LoadScene("Main");
  if (!engine::ui::WindowTypes::Has("HomeWindow")) ShowStandIn(app);
}

}  // namespace kelvarrow
