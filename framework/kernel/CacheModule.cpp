/*
 * Looks values up by key and logs misses, while the type check sits in GetAs.
 */
#include "framework/kernel/CacheModule.h"

#include "engine/core/Log.h"

namespace Qz {

std::any CacheModule::Get(const std::string& key) const {
  auto it = cacheDict.find(key);
  if (it == cacheDict.end()) {
    engine::Log::Error("The given key '", key, "' was not present in the dictionary.");
    return {};
  }
  return it->second;
}

void CacheModule::LogWrongType(const std::string& key) const {
  // An absent key was already logged by Get, so only a type mismatch is reported.
  if (Has(key)) engine::Log::Error("CacheModule: the value under '", key, "' is of another type");
}

void CacheModule::Notify(RootModule::ModuleEvent, int) {}

}  // namespace Qz
