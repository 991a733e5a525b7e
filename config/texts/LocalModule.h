// Keyed labels: the module that maps each key of the keyed-label table to its text in the device's
// language, built once when the module host makes the module (a later change of the device language
// is not followed). Chinese and Simplified Chinese devices read the `chinese` cell, Traditional
// Chinese ones `traditionalchinese`, every other device `english`. A chosen cell that is empty gives
// the next non-empty one of `traditionalchinese`, `english`: the table's `chinese` cells are empty
// but for "next-stage", and a Chinese device would otherwise show empty labels. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "framework/kernel/RootModule.h"

namespace Qz {

class LocalModule : public BaseModule {
 public:
  // Init on InitModule; other events are ignored.
  void Notify(RootModule::ModuleEvent ev, int data) override;
  // Fills `dic` from every row of the table, in row order, and sets TextEx's translator.
  void Init();
  // The text of `key`, also when it is empty; for a key without one, `def` when given, else the key.
  std::string GetValue(const std::string& key, const std::optional<std::string>& def = std::nullopt) const;

  // GetValue of the host's module.
  static std::string Local(const std::string& key, const std::string& def);
  // The host's module (made on first use).
  static LocalModule* Instance();

  std::unordered_map<std::string, std::string> dic;
};

}  // namespace Qz
