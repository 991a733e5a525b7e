#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Window.h"
#include "player/GameManagerRate.h"

namespace kelvarrow {

namespace {

// Until the start-up road exists, the game greets the player with the shared dialog, so a window run
// shows a drawn, clickable screen. Either button closes it; the back key quits.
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
  // Until the start-up road exists the game is one scene and a greeting.
  app.scenes().Register("Main", [] {
    // Every start counts for the store's rating prompt.
    auto* rate = engine::GameObject::Create("GameManagerRate");
    rate->AddComponent<Qz::GameManagerRate>(rate->AddComponent<Qz::RatingPrompt>());
  });
  app.scenes().LoadScene("Main");
  ShowStandIn(app);
}

}  // namespace kelvarrow
