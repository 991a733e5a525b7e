// Lower-casing of UTF-8 text for case-blind searches: ASCII and every other letter with a one-to-one
// lower-case form (Latin, Greek, Cyrillic, Armenian, Georgian, full-width forms and the rest).
#pragma once

#include <string>
#include <string_view>

namespace BaseFramework {

// Bytes that are not well-formed UTF-8 are copied unchanged, so any text goes through.
std::string Utf8ToLower(std::string_view text);

}  // namespace BaseFramework
