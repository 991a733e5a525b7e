#include "app/Options.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"

namespace kelvarrow {

void BuildGame(engine::App& app) {
  // Until the start-up road exists the game is one empty scene.
  app.scenes().Register("Main", [] {});
  app.scenes().LoadScene("Main");
}

}  // namespace kelvarrow
