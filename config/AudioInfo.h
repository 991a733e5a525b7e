// The hero mode's sound list: for each sound id, the resource path of its clip.
#pragma once

#include <cstdint>
#include <string>

#include "config/ConfigTable.h"

struct AudioInfo {
  int32_t audioID;      // the sound id (AudioType value)
  std::string path;     // "game/Sounds/" + clip name; just "game/Sounds/" or "" for no clip
  std::string comment;  // where the sound is used; nothing reads it

  KV_SERIAL_RECORD(AudioInfo, "AudioInfo", audioID, path, comment)
  KV_CONFIG_TABLE(AudioInfo, audioID)
};
