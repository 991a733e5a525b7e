#include "app/HomeStart.h"
#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/GRoot.h"
#include "player/GameManagerRate.h"

namespace kelvarrow {

namespace {

// The back key quits.
void QuitOnBack(engine::App& app) {
  engine::ui::GRoot::inst().onKeyDown.Add([&app](const std::string& key) {
    if (key == "Escape") app.Quit();
  });
}

}  // namespace

void BuildGame(engine::App& app) {
  // Until the start-up road exists the game is one scene whose start object opens the home.
  app.scenes().Register("Main", [&app] {
    // Every start counts for the store's rating prompt.
    auto* rate = engine::GameObject::Create("GameManagerRate");
    rate->AddComponent<Qz::GameManagerRate>(rate->AddComponent<Qz::RatingPrompt>());
    StartHome(app);
  });
  app.scenes().LoadScene("Main");
  QuitOnBack(app);
}

}  // namespace kelvarrow
