// The kinds of the battle's falling blocks; the value is also the `type` column of BlockInfo.
#pragma once

#include <cstdint>

namespace Qz {

enum BlockType : int32_t {
  NAN_BLOCK = 0,  // NAN collides with the math macro
  BLUE = 1,
  GREEN = 2,
  RED = 3,
  GRAY = 4,
  REGULAREND = 5,
  BOMB = 6,
  HARD = 7,
  USUAL = 8,
  FORT = 9,
  TWOSIDEFORT = 10,
  THORN = 11,
  TRUEBOMB = 12,
  AWL = 13,
  LEFTFORT = 14,
  RIGHTFORT = 15,
  BLUETHORN = 16,
  GREENTHORN = 17,
  REDTHORN = 18,
  BANANA = 19,
  GAS = 20,
  BONUSBOMB = 21,
  END = 22,
};

// The pool "GameBlocks" template that serves a kind; empty for kinds no template serves.
const char* BlockTemplateName(int32_t type);

// The colour family a kind is spawned from: the plain colours, banana and gas.
inline bool IsNormalBlockKind(int32_t type) {
  return (type >= BLUE && type <= GRAY) || type == BANANA || type == GAS;
}

}  // namespace Qz
