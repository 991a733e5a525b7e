// The hero pages' texts in six languages, by text id.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

struct LangInfo {
  int32_t textID;
  std::array<std::string, 6>
      lang;  // by LangType: CHINESE, ENGLISH, CHINESETAIWAN, JAPANESE, RUSSIAN, SPANISH
  std::string Comment;

  KV_SERIAL_RECORD(LangInfo, "LangInfo", textID, lang, Comment)
  KV_CONFIG_TABLE(LangInfo, textID)
};
