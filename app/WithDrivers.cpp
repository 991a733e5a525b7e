// kelvarrow-sdl: the drivers are linked in (engine/render/sdl, engine/audio/sdl).
#include "app/Drivers.h"

namespace kelvarrow {

void HandOverToDrivers(char**) {}

}  // namespace kelvarrow
