// The keyed labels' texts, by text key.
#pragma once

#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

// Rows are found by a text key, where LangInfo uses a number, and each language has its own named
// column instead of an array slot.
struct LanguageData {
  std::string key;
  std::string def;
  std::string english;
  std::string chinese;
  std::string traditionalchinese;
  int32_t step;
  std::string script;

  KV_SERIAL_RECORD(LanguageData, "LanguageData", key, def, english, chinese, traditionalchinese, step, script)
  KV_CONFIG_TABLE(LanguageData, key)
};
