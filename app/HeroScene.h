// The hero mode's scene in the binary, built from its design file (resources/Hero/HeroScene.json: the
// page switcher with its 21 pages as placeholder pictures until the scene has art, the top bar, the
// sound player, the page helpers and the battle camera), and the --page option that opens one page
// after the logo sequence has shown the hub.
#pragma once

#include <string>

#include "hero/battle/PageType.h"

namespace engine {
class App;
}
namespace Qz {
class GamePageScene;
class PageAnimation;
class PageManager;
}  // namespace Qz

namespace kelvarrow {

struct HeroPageOption {
  std::string page;  // a page type name, "SHOPPAGE"
  int gameId = -1;   // absent: -1
  int stage = -1;    // absent: -1
  int argCount = 0;  // 1 to 3: how many CHANGEPAGE gets
};

// NAME[,GAMEID[,STAGE]]; false with a one-line reason.
bool ParseHeroPage(const std::string& text, HeroPageOption& out, std::string& error);

// Builds the hero scene and its switcher, not yet switched on; none (logged) when the file does not
// build.
Qz::PageManager* BuildHeroScene();

// Builds the hero scene into the game (BuildGame) and switches it on once the framework has started.
// Its logo sequence (tables, logo, the hub's init) begins once the logo's animation has ended and the
// start-up road has handed over; the hand-over's opening of the home windows follows the hub's.
// Every page change sends the home windows away.
void AddHeroScene();

// On the hero scene the game built: once the hub is shown the home windows are hidden and
// CHANGEPAGE goes out with the option's arguments, then the page's init event, if it has one.
void OpenHeroPage(engine::App& app, const HeroPageOption& option);

// Switches the started hero scene to the page at once, with its init event as above.
void ChangeHeroPage(const HeroPageOption& option);

// The back key on the hero page shown now: in a started battle its pause button, elsewhere the page's
// "backButton" touched. False when the page has none to press (a battle not yet started, no page).
bool PressHeroBack();

// The switcher of the hero scene the game built; none before it is built or when it did not build.
Qz::PageManager* GameHeroPages();

// The battle scene on the hero scene's battle page; none without one.
Qz::GamePageScene* GameBattleScene();

// The hero page a player sees now: the switcher running, the page the last one changed to and
// switched on. None while the hero scene is parked or not built.
Qz::PageAnimation* ShownHeroPage();

// Whether that page is the one of `type`.
bool HeroPageShown(Qz::PageType type);

}  // namespace kelvarrow
