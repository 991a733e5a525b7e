// What the game takes from a server, and how much of it a log line shows. Each bound is a setting
// (resources/settings.json, overridable by the environment):
//
//   apiReplyMaxBytes    the longest reply of the game server, in decoded bytes (262144)
//   jsonMaxDepth        the deepest nesting of arrays and objects a reply may have (64)
//   logExcerptBytes     how much of a reply, list or entry a log line shows (200)
//
// A reply is checked before anything parses it, so no parser, printer or destructor ever walks
// a nesting deeper than the bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace BaseFramework {

uint64_t ApiReplyMaxBytes();
int JsonMaxDepth();
size_t LogExcerptBytes();

// The text itself when it fits logExcerptBytes, else its start (cut at a character boundary)
// followed by "... (<n> bytes)". Line breaks and other control characters are shown escaped, so an
// excerpt is one line.
std::string Excerpt(std::string_view text);

// Why a JSON text is refused unread: nested deeper than maxDepth (counted outside strings); empty
// when it is not.
std::string JsonTooDeep(std::string_view text, int maxDepth);

// Why a game server's reply is refused unread (over apiReplyMaxBytes, or nested deeper than
// jsonMaxDepth); empty when it may be parsed.
std::string RefuseReply(std::string_view text);

}  // namespace BaseFramework
