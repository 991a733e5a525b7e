// Connects the window manager to what it reaches of this layer: the tutorial's mask layer and
// the lives. The start-up calls it once the manager exists.
#pragma once

namespace BaseFramework {
class PkgUIManager;
}

namespace Qz {

void ConnectWindowManager(BaseFramework::PkgUIManager& manager);

}  // namespace Qz
