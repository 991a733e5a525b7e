// A stand-in for the start object "GameMain" until the start-up road is built (the road replaces
// it): the framework's managers on "GameMain", the home's decoration lists and life timer beside
// them, and at its first frame the home windows opened by the start-up's rule (the tree house
// always, the garden or pier window when it is the saved scene, the story lead-in for a fresh
// player). Levels are the match-3 stand-in's: a start is logged and the home shows again.
#pragma once

namespace engine {
class App;
}

namespace kelvarrow {

// Builds "GameMain" in the active scene.
void StartHome(engine::App& app);

// Until the hero mode lands: a CHANGEPAGE receiver that logs "CHANGEPAGE <page> <game id> <level>"
// and shows the current home scene again.
void RegisterChangePageStandIn();

}  // namespace kelvarrow
