// An in-memory value under a text key for the life of the game ("AutoBomb" for the battle).
#pragma once

#include <any>
#include <string>
#include <unordered_map>

#include "framework/kernel/RootModule.h"

namespace Qz {

class CacheModule : public BaseModule {
 public:
  // The stored value. A key never set is a caller's mistake: it is logged and gives an empty value.
  std::any Get(const std::string& key) const;
  // The stored value as a T; fallback when the key is absent or holds another type (logged).
  template <class T>
  T GetAs(const std::string& key, T fallback = T{}) const {
    std::any v = Get(key);
    if (const T* t = std::any_cast<T>(&v)) return *t;
    LogWrongType(key);
    return fallback;
  }
  void Set(const std::string& key, std::any v) { cacheDict[key] = std::move(v); }
  bool Has(const std::string& key) const { return cacheDict.count(key) > 0; }

  void Notify(RootModule::ModuleEvent ev, int data) override;
  void Init() {}

  std::unordered_map<std::string, std::any> cacheDict;

 private:
  void LogWrongType(const std::string& key) const;
};

}  // namespace Qz
