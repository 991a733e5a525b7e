#include "engine/core/World.h"

namespace engine {

World::World() = default;
World::~World() = default;
void World::RunFixedUpdates() {}
void World::RunStarts() {}
void World::RunUpdates() {}
void World::RunSteps() {}
void World::RunInvokes() {}
void World::RunLateUpdates() {}
void World::RunEndOfFrame() {}
void World::FlushDestroys() {}
void World::Shutdown() {}

}  // namespace engine
