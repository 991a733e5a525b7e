// The sandbox's string.find, string.match, string.gmatch and string.gsub: the pattern rules of the
// string library, with every matcher step charged to the instruction budget of the call under way,
// so a pattern that backtracks without end stops like an endless loop does.
#pragma once

#include <cstdint>

struct lua_State;

namespace engine::script::detail {

// Replaces the four functions in the string table on the top of the stack.
void OpenPatterns(lua_State* L);

// Charges work done outside the virtual machine to the budget of the call under way; past the
// budget it raises the budget error (it does not return).
void ChargeSteps(lua_State* L, int64_t steps);

}  // namespace engine::script::detail
