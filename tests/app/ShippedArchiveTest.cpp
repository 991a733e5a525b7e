/*
 * Unpacks the built game.zip into a temporary folder named after the process id and compares the
 * result with the FirstRun source tree. The walk over the sources checks contents and collects the
 * expected names; a second walk over the output then has to find exactly those names, so a missing
 * or an extra file fails as well.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/core/App.h"
#include "engine/io/Paths.h"
#include "engine/io/Zip.h"
#include "framework/resources/AssetBundle.h"
#include "framework/util/ZipUtility.h"

namespace {
namespace fs = std::filesystem;

// The archive the build made unpacks to exactly its sources: each file as it stands, each bundle
// folder as a bundle file holding that folder's files.
TEST(ShippedArchive, UnpacksToItsSources) {
  engine::App app;
  const fs::path sources = fs::path(KV_RESOURCES_DIR) / "FirstRun";
  const fs::path out = fs::temp_directory_path() / ("kv_shipped_" + std::to_string(::getpid()));
  fs::remove_all(out);
  ASSERT_TRUE(BaseFramework::ZipUtility::UnzipFile(
      std::string(KV_RESOURCES_DIR) + "/StreamingAssets/kelvarrow/game.zip", out.string()));

  std::set<std::string> expected, unpacked;
  for (auto it = fs::recursive_directory_iterator(sources); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    std::string rel = p.lexically_relative(sources).generic_string();
    if (it->is_directory() && p.extension() == ".bundle") {
      // Without this the walk would descend into the bundle folder and expect its files loose in
      // the output, where the whole folder is one file.
      it.disable_recursion_pending();
      expected.insert(rel);
      SCOPED_TRACE(rel);
      EXPECT_TRUE(BaseFramework::AssetBundle::Validate(out / rel).empty());
      auto reader = engine::io::ZipReader::Open(out / rel);
      ASSERT_NE(reader, nullptr);
      std::set<std::string> inBundle, inFolder;
      for (const auto& e : reader->Entries()) {
        inBundle.insert(e.name);
        // The two fallbacks differ on purpose of the comparison: when neither side can be read,
        // "?" against "!" still fails.
        EXPECT_EQ(reader->Read(e).value_or("?"), engine::io::ReadFile(p / e.name).value_or("!")) << e.name;
      }
      for (const auto& f : fs::recursive_directory_iterator(p))
        if (f.is_regular_file()) inFolder.insert(f.path().lexically_relative(p).generic_string());
      EXPECT_EQ(inBundle, inFolder);
    } else if (it->is_regular_file()) {
      expected.insert(rel);
      EXPECT_EQ(engine::io::ReadFile(out / rel), engine::io::ReadFile(p)) << rel;
    }
  }
  for (const auto& f : fs::recursive_directory_iterator(out))
    if (f.is_regular_file()) unpacked.insert(f.path().lexically_relative(out).generic_string());
  EXPECT_EQ(unpacked, expected);
  fs::remove_all(out);
}

}  // namespace
