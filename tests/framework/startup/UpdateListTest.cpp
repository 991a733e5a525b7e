/*
 * Feeds update lists as text to ParseUpdateList and checks both outcomes: a good list gives its
 * entries in order, and a bad line gives an error and no entries at all. Nothing is read from disk
 * or fetched; the data folder is only a path that the local names are joined to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/startup/UpdateList.h"

namespace {

using BaseFramework::ParseUpdateList;

// Only the form matters here, 32 hexadecimal digits: no file is hashed against it.
const std::string kMd5 = "0123456789abcdef0123456789abcdef";

// A last line without a line end still counts, and blanks around a field are cut off. Empty text
// is a good list with no entries, not an error.
TEST(UpdateList, GoodListsGiveEveryLineInOrder) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> paths;
    std::vector<int64_t> sizes;
  };
  const Case cases[] = {
      {"plain", "a.txt|" + kMd5 + "|3\nsub/b.bin|" + kMd5 + "|10\n", {"a.txt", "sub/b.bin"}, {3, 10}},
      {"windows line ends", "a.txt|" + kMd5 + "|3\r\nb|" + kMd5 + "|4\r\n", {"a.txt", "b"}, {3, 4}},
      {"empty lines", "\n\r\na|" + kMd5 + "|1\n\n\nb|" + kMd5 + "|2", {"a", "b"}, {1, 2}},
      {"blanks around the fields", " a/b.txt |  " + kMd5 + " | 7 \n", {"a/b.txt"}, {7}},
      {"upper-case digest", "a|0123456789ABCDEF0123456789ABCDEF|1\n", {"a"}, {1}},
      {"sizes past 32 bits", "big|" + kMd5 + "|5000000000\n", {"big"}, {5000000000}},
      {"nothing", "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = ParseUpdateList(c.text, "/data/kelvarrow");
    ASSERT_TRUE(list.ok()) << list.error;
    // Stops the test on a wrong count, because the loop below indexes the entries by the expected
    // paths.
    ASSERT_EQ(list.entries.size(), c.paths.size());
    for (size_t i = 0; i < c.paths.size(); ++i) {
      EXPECT_EQ(list.entries[i].path, c.paths[i]);
      // The path stays as listed, while local has the folder in front: "sub/b.bin" becomes
      // "/data/kelvarrow/sub/b.bin".
      EXPECT_EQ(list.entries[i].local, std::filesystem::path("/data/kelvarrow") / c.paths[i]);
      EXPECT_EQ(list.entries[i].size, c.sizes[i]);
    }
  }
}

// A size of 99999999999999999999 does not fit in 64 bits and is refused like "12x", not cut down
// to the largest value. "a/" fails for the empty segment after its slash.
TEST(UpdateList, OneBadLineRefusesTheWholeList) {
  struct Case {
    std::string line;
    std::string why;
  };
  const Case cases[] = {
      {"a.txt|" + kMd5, "2 fields, not 3"},
      {"a.txt|" + kMd5 + "|3|x", "4 fields, not 3"},
      {"a.txt|" + kMd5 + "|12x", "the size is not a whole number"},
      {"a.txt|" + kMd5 + "|-1", "the size is not a whole number"},
      {"a.txt|" + kMd5 + "|", "the size is not a whole number"},
      {"a.txt|" + kMd5 + "|99999999999999999999", "the size is not a whole number"},
      {"a.txt|0123|3", "the MD5 is not 32 hexadecimal digits"},
      {"a.txt|0123456789abcdef0123456789abcdeg|3", "the MD5 is not 32 hexadecimal digits"},
      {"../../x|" + kMd5 + "|3", "\"..\""},
      {"a/../../x|" + kMd5 + "|3", "\"..\""},
      {"/etc/x|" + kMd5 + "|3", "absolute"},
      {"a\\..\\x|" + kMd5 + "|3", "backslash"},
      {"a//b|" + kMd5 + "|3", "empty segment"},
      {"a/|" + kMd5 + "|3", "empty segment"},
      {std::string("a\0b", 3) + "|" + kMd5 + "|3", "NUL"},
      {"|" + kMd5 + "|3", "empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The bad line comes last: the good ones before it are not handed out either.
    auto list = ParseUpdateList("good|" + kMd5 + "|1\n" + c.line + "\n", "/data/kelvarrow");
    EXPECT_FALSE(list.ok());
    EXPECT_TRUE(list.entries.empty());
    EXPECT_NE(list.error.find("line 2: "), std::string::npos) << list.error;
    EXPECT_NE(list.error.find(c.why), std::string::npos) << list.error;
  }
}

}  // namespace
