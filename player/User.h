// What the game server knows of the player: the login data of the login reply and the
// decorations in use in the three home scenes, with the server's merged form of those.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/serial/OrderedMap.h"

namespace Qz {

using IntMap = engine::serial::OrderedMap<int32_t, int32_t>;
using IntListMap = engine::serial::OrderedMap<int32_t, std::vector<int32_t>>;

// The scene a merged slot key belongs to, and the slot within it.
enum class DecorScene { Home = 0, Garden = 1, Pier = 2 };
struct SceneSlot {
  DecorScene scene;
  int32_t slot;
};
// Tree-house slot k is stored under k, garden slot k under k + 100, pier slot k under k + 1000.
int32_t MergedSlotKey(DecorScene scene, int32_t slot);
SceneSlot SplitMergedSlotKey(int32_t key);

class User {
 public:
  // The login reply's "data" member; JSON member names are the field names.
  struct LoginData {
    std::string uniqueIdentifer;
    int64_t serverTime = 0;
    int32_t diamond = 0;
    int32_t juice = 0;
    int32_t life = 0;
    int32_t level = 0;
    std::optional<IntMap> props;  // absent when the reply carried none
    IntListMap buyedDecoraItem;
    IntMap usedDecoraItem;
  };

  // The instance of the current App, created on first use with empty slot maps and no login data.
  static User& GetInstance();

  // Writes the three slot maps into loginData.usedDecoraItem in the merged form: added or
  // replaced, never removed. Without login data it does nothing but log.
  void LocalDec2ServerDec();

  std::unique_ptr<LoginData> loginData;
  IntMap usedHomeDecoraItem;
  IntMap usedGardenDecoraItem;
  IntMap usedPierDecoraItem;
};

}  // namespace Qz
