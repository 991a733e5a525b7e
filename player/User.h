// What the game server knows of the player: the login data of the login reply and the
// decorations in use in the three home scenes, with the server's merged form of those.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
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
    std::optional<int32_t> juice;  // absent when the reply carried none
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

  // The login data of a JSON text (the login reply's "data" member). Members are read by their
  // field names; absent ones stay empty or 0. Throws std::runtime_error for text that is not a JSON
  // object, a member of the wrong type or out of range, or a missing "usedDecoraItem" (the data is
  // then still returned through *partial). A map entry whose key is no decimal int32 or whose value
  // is of the wrong type is dropped with a log line; the rest of the map is kept.
  // A text nested deeper than the setting "jsonMaxDepth" is refused unread (thrown).
  static std::unique_ptr<LoginData> ParseLoginData(const std::string& jsonStr,
                                                   std::unique_ptr<LoginData>* partial = nullptr);
  static std::unique_ptr<LoginData> ParseLoginData(const nlohmann::ordered_json& data,
                                                   std::unique_ptr<LoginData>* partial = nullptr);

  // A successful login: the server's slot usage applied, and on a fresh install the player built
  // from the archive. Throws when the text gives no login data at all (the caller then builds the
  // player from the local saves); data without "usedDecoraItem" is logged and taken as no slots.
  void InitWithLoginData(const std::string& jsonStr);
  // The same with the login reply's "data" member as the caller parsed it.
  void InitWithLoginData(const nlohmann::ordered_json& data);
  // No usable login reply: the login data built from the local saves.
  void InitWithLocalData();
  // Splits loginData.usedDecoraItem into the three slot maps and saves them. Keys outside the
  // stored slots (1-9, 101-109, 1001-1009) are dropped with a log line. An empty server map on a
  // device that holds a player keeps the local maps (logged).
  void ServerDec2LocalDec();
  // Sends the archive to the game server (nothing without one: setting "webUrl" empty).
  void SyncData();
  // The reply of the newest sync, which sent the count `sent`: a reply {"errCode":0,"diamond":n}
  // (n not negative) moves the count by n - sent, within 0..INT32_MAX. Without `sent` the count
  // is taken as unchanged since the sync, so n is stored.
  void SyncCallback(const std::string& cmd, const std::string& data,
                    std::optional<int32_t> sent = std::nullopt);

  // The form SyncData posts, in order.
  std::vector<std::pair<std::string, std::string>> SyncForm();
  // The number of the newest sync sent; a reply to an older one is ignored.
  uint64_t syncNumber = 0;

  std::unique_ptr<LoginData> loginData;
  IntMap usedHomeDecoraItem;
  IntMap usedGardenDecoraItem;
  IntMap usedPierDecoraItem;

 private:
  // The login steps on parsed data; refused, when not empty, says why there is none.
  void ApplyLoginData(const nlohmann::ordered_json& data, const std::string& refused);
};

}  // namespace Qz
