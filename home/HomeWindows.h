// The home layer's window types (the three scene windows, the pre-level, go-play and guide dialogs),
// entered in the window-type registry by one explicit call from the start-up.
#pragma once

void RegisterHomeWindows();
