// Until the hero mode's page switcher runs in the binary: a CHANGEPAGE receiver that logs
// "CHANGEPAGE <page> <game id> <level>" and shows the current home scene again, so that a battle
// request never leaves the game on an empty screen.
#pragma once

namespace kelvarrow {

void RegisterChangePageStandIn();

}  // namespace kelvarrow
