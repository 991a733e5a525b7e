/*
 * Pins down how relative paths are joined under a base, what the file helpers leave on disk, and
 * where the data and resource folders are found. The join test is a table of inputs and exact
 * results. The helper test is one running story in a temporary folder, where later checks depend
 * on the files earlier steps wrote. The last test changes a process-wide environment variable and
 * puts it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/TestDir.h"

namespace {

using engine::io::SafeJoin;
namespace fs = std::filesystem;

TEST(SafeJoin, AcceptsRelativePathsInsideBaseAndRefusesTheRest) {
  struct Case {
    // A std::string rather than a char pointer, so that the entry with an embedded NUL keeps its
    // three bytes; a pointer would end at "a" and look like a good name.
    std::string relative;
    const char* expected;  // nullptr = refused
  };
  const Case cases[] = {
      {"a.txt", "/base/a.txt"},
      {"dir/sub/file.lua", "/base/dir/sub/file.lua"},
      {"./dir//file", "/base/dir/file"},
      {"配置/图片.png", "/base/配置/图片.png"},
      {"..foo/bar", "/base/..foo/bar"},  // a name that merely starts with dots is a name
      {"", "/base/"},
      {"../x", nullptr},
      {"a/../../x", nullptr},
      {"a/..", nullptr},
      {"..", nullptr},
      {"/etc/passwd", nullptr},
      {"//etc/passwd", nullptr},
      {std::string("a\0b", 3), nullptr},
  };
  for (const auto& c : cases) {
    auto joined = SafeJoin("/base", c.relative);
    if (c.expected) {
      ASSERT_TRUE(joined) << c.relative;
      EXPECT_EQ(joined->string(), c.expected) << c.relative;
    } else {
      // The streamed text is evaluated only when the expectation fails, which is exactly when
      // joined holds a value to print.
      EXPECT_FALSE(joined) << c.relative << " gave " << joined->string();
    }
  }
  // Bases of other forms give the same joins.
  const std::pair<const char*, const char*> bases[] = {{"/base/", "/base/dir/a.txt"},
                                                       {"res", "res/dir/a.txt"},
                                                       {"a/b/..", "a/dir/a.txt"},
                                                       {"../up", "../up/dir/a.txt"}};
  // The base is normalised as well: "a/b/.." shrinks to "a", while the leading ".." of "../up"
  // stays because nothing before it can cancel it.
  for (const auto& [base, expected] : bases) {
    auto joined = SafeJoin(base, "dir/a.txt");
    ASSERT_TRUE(joined) << base;
    EXPECT_EQ(joined->string(), expected) << base;
  }
  // A base that is a prefix of a sibling's name does not admit the sibling.
  EXPECT_FALSE(engine::io::IsInside("/base", "/base2/x"));
  EXPECT_TRUE(engine::io::IsInside("/base/", "/base/x"));
}

TEST(FileHelpers, WriteReplacesWholeFilesAndLeavesNoTemporaries) {
  kvtest::TestDir dir;
  fs::path file = dir / "deep/folder/save.bin";
  // The length is given because the literal would otherwise end at its NUL; the four bytes are a,
  // 0, b and 0xff.
  std::string bytes("a\0b\xff", 4);
  // The folders deep/folder do not exist yet, so the write has to create them.
  ASSERT_TRUE(engine::io::WriteFileAtomic(file, bytes));
  ASSERT_TRUE(engine::io::WriteFileAtomic(file, "second"));
  EXPECT_EQ(engine::io::ReadFile(file).value(), "second");
  ASSERT_TRUE(engine::io::WriteFileAtomic(dir / "deep/folder/other", bytes));
  EXPECT_EQ(engine::io::ReadFileBytes(dir / "deep/folder/other").value(),
            std::vector<uint8_t>({'a', 0, 'b', 0xff}));
  // The comparison is exact, so a temporary file left behind by any of the three writes would show
  // here. Names come back sorted: "other" is first although it was written last.
  EXPECT_EQ(engine::io::ListDirectory(dir / "deep/folder"), (std::vector<std::string>{"other", "save.bin"}));
  EXPECT_EQ(engine::io::FileSize(file).value(), 6u);

  ASSERT_TRUE(engine::io::CopyTree(dir / "deep", dir / "copy"));
  EXPECT_EQ(engine::io::ReadFile(dir / "copy/folder/save.bin").value(), "second");
  EXPECT_TRUE(engine::io::RemoveTree(dir / "deep"));
  EXPECT_FALSE(engine::io::DirectoryExists(dir / "deep"));
  EXPECT_TRUE(engine::io::RemoveFile(dir / "copy/folder/other"));
  // Removing a file that is not there counts as success.
  EXPECT_TRUE(engine::io::RemoveFile(dir / "copy/folder/never-was"));
  EXPECT_FALSE(engine::io::FileExists(dir / "copy/folder/other"));

  // The capture starts just before the read whose error it has to see.
  engine::LogCapture log;
  EXPECT_FALSE(engine::io::ReadFile(dir / "missing"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "missing"));
  // Writing into a path whose parent is a file fails cleanly.
  EXPECT_FALSE(engine::io::WriteFileAtomic(dir / "copy/folder/save.bin/inner", "x"));
}

TEST(Paths, FollowTheAppOptionsThenTheDefaults) {
  kvtest::TestDir dir;
  {
    engine::AppOptions options;
    options.dataDir = (dir / "data").string();
    options.resourcesDir = (dir / "res").string();
    engine::App app(options);
    EXPECT_EQ(engine::io::Paths::PersistentDataPath(), dir / "data");
    EXPECT_EQ(engine::io::Paths::ResourcesPath(), dir / "res");
    EXPECT_EQ(engine::io::Paths::StreamingAssetsPath(), dir / "res" / "StreamingAssets");
  }
  engine::App app;
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // The text is copied because setenv may invalidate the pointer getenv gave. Afterwards oldXdg
  // serves only to tell whether the variable was set at all, which decides between restoring and
  // unsetting it.
  std::string saved = oldXdg ? oldXdg : "";
  ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
  // The app was built before the variable changed, so the folder has to be worked out at the time
  // of the call.
  EXPECT_EQ(engine::io::Paths::PersistentDataPath(), dir / "kelvarrow");
  if (oldXdg) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  // With no option and no KELVARROW_RESOURCES the repository's resources/ folder serves.
  if (!std::getenv("KELVARROW_RESOURCES")) {
    // Both sides are made canonical so that symbolic links or ".." parts in either spelling do not
    // matter.
    EXPECT_EQ(fs::weakly_canonical(engine::io::Paths::ResourcesPath()),
              fs::weakly_canonical(KV_RESOURCES_DIR));
  }
}

}  // namespace
