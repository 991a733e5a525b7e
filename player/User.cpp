#include "player/User.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"

namespace Qz {

int32_t MergedSlotKey(DecorScene scene, int32_t slot) {
  switch (scene) {
    case DecorScene::Home:
      return slot;
    case DecorScene::Garden:
      return slot + 100;
    case DecorScene::Pier:
      return slot + 1000;
  }
  return slot;
}

SceneSlot SplitMergedSlotKey(int32_t key) {
  if (key >= 1000) return {DecorScene::Pier, key % 1000};
  if (key >= 100) return {DecorScene::Garden, key % 100};
  return {DecorScene::Home, key};
}

User& User::GetInstance() {
  return engine::App::Current().Singleton<User>();
}

void User::LocalDec2ServerDec() {
  if (!loginData) {
    // The login steps always set the data before any save or sync; say so if that breaks.
    engine::Log::Error("User.LocalDec2ServerDec: no login data");
    return;
  }
  auto& merged = loginData->usedDecoraItem;
  for (const auto& [slot, item] : usedHomeDecoraItem) merged[MergedSlotKey(DecorScene::Home, slot)] = item;
  for (const auto& [slot, item] : usedGardenDecoraItem)
    merged[MergedSlotKey(DecorScene::Garden, slot)] = item;
  for (const auto& [slot, item] : usedPierDecoraItem) merged[MergedSlotKey(DecorScene::Pier, slot)] = item;
}

}  // namespace Qz
