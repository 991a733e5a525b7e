// Numbers typed into the tester's text fields, read the same way on every device: the C locale's
// decimal point only, the whole text a number (surrounding blanks allowed), finite and inside the
// target type's range. Anything else is no number, so the caller can refuse a whole form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Qz::FieldText {

// A finite float ("75", "2.5", "-3", "1e3"); "", "abc", "75,5", "nan", "inf", "1e400": none.
std::optional<float> ReadFloat(std::string_view text);
// An integer in [lo, hi] ("500", "+7"); "2.5", "1e3", "" or beyond the range: none.
std::optional<int32_t> ReadInt(std::string_view text, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX);
// The shortest decimal text that reads back as the same float ("75", "2.5").
std::string Write(float value);

}  // namespace Qz::FieldText
