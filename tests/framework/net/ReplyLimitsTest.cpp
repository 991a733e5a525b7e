/*
 * Pins how a server reply is quoted in a log line and when it is refused. The excerpt and nesting
 * cases run from tables of input and expected result. The refusal cases go through the settings: a
 * reply is judged by its size in bytes and its bracket depth, and an empty result means it is
 * accepted. A setting changed through ScopedEnv counts from the next call on.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/net/LoopbackServer.h"
#include "framework/net/ReplyLimits.h"

namespace {

using BaseFramework::Excerpt;
using BaseFramework::JsonTooDeep;
using BaseFramework::RefuseReply;

TEST(ReplyLimits, AnExcerptIsOneLineOfTheStartAndTheLength) {
  engine::App app;
  // 199 letters plus a three-byte character make 202 bytes. A cut at 200 would leave one byte of
  // the character, so the excerpt backs up to 199 while the count still gives 202.
  const std::string chinese = std::string(199, 'a') + "请";  // the character straddles the bound
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"{\"errCode\":0}", "{\"errCode\":0}"},
      {"a|b|1\r\nc|d|2\n", "a|b|1\\r\\nc|d|2\\n"},
      {std::string("\x01\x7f", 2), "\\x01\\x7F"},
      {std::string(200, 'x'), std::string(200, 'x')},
      {std::string(201, 'x'), std::string(200, 'x') + "... (201 bytes)"},
      {chinese, std::string(199, 'a') + "... (202 bytes)"},
      {std::string(1 << 20, '['), std::string(200, '[') + "... (1048576 bytes)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Excerpt(c.text), c.shown);
  kvtest::ScopedEnv shorter("KELVARROW_LOG_EXCERPT_BYTES", "4");
  EXPECT_EQ(Excerpt("abcdef"), "abcd... (6 bytes)");
}

TEST(ReplyLimits, NestingIsCountedOutsideStringsBeforeAnyParse) {
  struct Case {
    std::string text;
    int depth;
    bool refused;
  };
  const Case cases[] = {
      {"{}", 1, false},
      {"{\"a\":[{\"b\":[]}]}", 4, false},
      {"{\"a\":[{\"b\":[]}]}", 3, true},
      {"{\"a\":\"[[[[[[\"}", 1, false},    // brackets inside a string
      {"{\"a\":\"\\\"[[[[\"}", 1, false},  // an escaped quote does not end the string
      {"]]]]{}", 1, false},                // stray closers do not earn depth
      {std::string(200000, '[') + std::string(200000, ']'), 64, true},
      {std::string(64, '[') + std::string(64, ']'), 64, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(!JsonTooDeep(c.text, c.depth).empty(), c.refused);
  }
  EXPECT_EQ(JsonTooDeep(std::string(65, '['), 64), "nested deeper than 64 levels");
}

TEST(ReplyLimits, AReplyIsBoundedBySizeAndDepthBySettings) {
  engine::App app;
  EXPECT_EQ(RefuseReply(R"({"errCode":0,"data":{"usedDecoraItem":{}}})"), "");
  EXPECT_EQ(RefuseReply(std::string(262145, ' ')), "262145 bytes, over 262144");
  EXPECT_EQ(RefuseReply(std::string(65, '[')), "nested deeper than 64 levels");
  kvtest::ScopedEnv bytes("KELVARROW_API_REPLY_MAX_BYTES", "10");
  kvtest::ScopedEnv depth("KELVARROW_JSON_MAX_DEPTH", "2");
  // 14 bytes break the limit of 10 while the depth of 1 is within 2; the next text has 6 bytes but
  // three levels, so each limit is seen to refuse alone.
  EXPECT_EQ(RefuseReply("{\"errCode\":12}"), "14 bytes, over 10");
  EXPECT_EQ(RefuseReply("[[[]]]"), "nested deeper than 2 levels");
  // A negative size is not used: the cut is at 200 again, as with no setting.
  kvtest::ScopedEnv bad("KELVARROW_LOG_EXCERPT_BYTES", "-3");
  EXPECT_EQ(Excerpt(std::string(201, 'y')), std::string(200, 'y') + "... (201 bytes)");
}

}  // namespace
