// The home layer's window types ("HomeWindow", "StartGameWindow"), entered in the window-type
// registry by one explicit call from the start-up.
#pragma once

void RegisterHomeWindows();
