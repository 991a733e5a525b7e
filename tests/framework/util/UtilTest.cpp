/*
 * Exercises the static helpers of Util: weighted picks, versions and conversions, digests and
 * text, time, files, images, scene objects and the network. The fixture gives each test a new App
 * over temporary data and resources folders, which the path, clock and scene helpers work against.
 * Expected values are mostly fixed tables, and failing input is checked along with good input,
 * since some helpers throw, some log an error and some return a default.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/image/Texture.h"
#include "engine/io/Paths.h"
#include "engine/net/Reachability.h"
#include "engine/ui/Widgets.h"
#include "framework/util/Util.h"

namespace {

namespace fs = std::filesystem;
using BaseFramework::Util;

// A fresh App over temporary data and resources folders.
struct UtilTest : ::testing::Test {
  // The process id keeps test programs that run at the same time out of each other's folders.
  fs::path root = fs::temp_directory_path() / ("kv_util_" + std::to_string(::getpid()));
  std::unique_ptr<engine::App> app;
  void SetUp() override {
    // Clears what a crashed run with the same process id may have left behind.
    fs::remove_all(root);
    fs::create_directories(root / "res");
    engine::AppOptions o;
    o.dataDir = (root / "data").string();
    o.resourcesDir = (root / "res").string();
    app = std::make_unique<engine::App>(o);
  }
  void TearDown() override {
    // The App goes first, so it is no longer there when its folders are deleted.
    app.reset();
    fs::remove_all(root);
  }
  // Creates missing parent folders, and writes in binary mode so that pictures and digests see the
  // exact bytes.
  static void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
};

TEST_F(UtilTest, WeightedPickFollowsTheDrawTable) {
  std::vector<float> w = {1, 1, 2};
  // Each unit of weight covers 1000 draws: weights 1, 1, 2 give 0 to 999, 1000 to 1999 and 2000 to
  // 3999. A draw of 4000 lies past the end and falls back to index 0.
  struct Case {
    int draw, index;
  } cases[] = {{0, 0}, {999, 0}, {1000, 1}, {1999, 1}, {2000, 2}, {3999, 2}, {4000, 0}};
  for (auto c : cases) EXPECT_EQ(Util::ProbIdxForDraw(w, c.draw), c.index) << c.draw;
  EXPECT_EQ(Util::ProbIdxForDraw({0, 0, 0}, 0), 0);
  EXPECT_EQ(Util::ProbIdxForDraw({0, 5}, 0), 1);  // a zero weight is never chosen
  EXPECT_EQ(Util::GetProbIdxFromArray({}), 0);
  EXPECT_EQ(Util::GetProbIdxFromArray({0, 0}), 0);
  // Over 4000 random picks the expected counts are 1000, 1000 and 2000. The standard deviations
  // are about 27 and 32, so the tolerances of 150 and 200 leave more than five of them and a
  // chance failure is very unlikely.
  std::vector<int> counts(3);
  for (int i = 0; i < 4000; ++i) ++counts.at(Util::GetProbIdxFromArray(w));
  EXPECT_NEAR(counts[2], 2000, 200);
  EXPECT_NEAR(counts[0], 1000, 150);
}

TEST_F(UtilTest, VersionsSizesAndNumbers) {
  // The result is true when the second version is the newer one; equal versions give false. Space
  // around a number is accepted.
  struct V {
    const char *a, *b;
    bool newer;
  } versions[] = {{"1.0.9", "1.1.0", true},  {"1.10.0", "2.0.0", false}, {"0.0.1", "0.0.1", false},
                  {"2.0.0", "1.9.9", false}, {"1.0.0.7", "1.0.1", true}, {"0.0.1", " 0.0.2", true}};
  for (auto& v : versions) EXPECT_EQ(Util::CompareVersions(v.a, v.b), v.newer) << v.a << " " << v.b;
  // A version with too few parts and one with a part that is no number fail with different
  // exceptions, so a caller has to expect both.
  EXPECT_THROW(Util::CompareVersions("1.0", "1.0.1"), std::out_of_range);
  EXPECT_THROW(Util::CompareVersions("1.x.0", "1.0.1"), std::invalid_argument);
  EXPECT_THROW(Util::ConvertVersion(""), std::invalid_argument);
  // The largest int in each part must still count as more than 1.0.0, so the comparison may not
  // wrap round to a negative number.
  EXPECT_FALSE(Util::CompareVersions("2147483647.2147483647.2147483647", "1.0.0"));

  // Units change at multiples of 1024, so 1023 stays in bytes and 1536 is 1536 / 1024 = 1.50 K. A
  // negative size stays in bytes.
  struct S {
    int64_t size;
    const char* text;
  } sizes[] = {{0, "0.00 Byte"}, {1023, "1023.00 Byte"}, {-5, "-5.00 Byte"},
               {1536, "1.50 K"}, {1048576, "1.00 M"},    {1073741824LL * 3, "3.00 G"}};
  for (auto& s : sizes) EXPECT_EQ(Util::CountSize(s.size), s.text);

  // Numeric here means a whole number that fits a signed 32-bit int, with an optional sign and
  // outer spaces: 2147483647 passes and 2147483648 does not.
  struct N {
    const char* text;
    bool numeric;
  } numbers[] = {{"12", true},           {" -7 ", true},        {"+3", true},
                 {"2147483647", true},   {"2147483648", false}, {"-2147483648", true},
                 {"-2147483649", false}, {"1.5", false},        {"", false},
                 {"abc", false},         {"1 2", false},        {"99999999999999999999999", false}};
  for (auto& n : numbers) EXPECT_EQ(Util::IsNumberic(n.text), n.numeric) << n.text;
  // A null text counts as numeric, unlike an empty one.
  EXPECT_TRUE(Util::IsNumberic(nullptr));

  EXPECT_EQ(Util::Int(std::string(" 42 ")), 42);
  EXPECT_EQ(Util::Int(2.5), 2);  // halves to even
  EXPECT_EQ(Util::Int(3.5f), 4);
  EXPECT_EQ(Util::Int(std::any{}), 0);
  EXPECT_EQ(Util::Long(int64_t{1} << 40), int64_t{1} << 40);
  // 2^40 passes through Long unchanged but does not fit an int, and Int throws instead of cutting
  // off the high bits.
  EXPECT_THROW(Util::Int(int64_t{1} << 40), std::overflow_error);
  EXPECT_THROW(Util::Int(std::string("4.2")), std::invalid_argument);
  EXPECT_FLOAT_EQ(Util::Float(std::string("3.14159")), 3.14f);
  // 0.125 is exact in binary, so it is a true tie between 0.12 and 0.13.
  EXPECT_FLOAT_EQ(Util::Float(0.125), 0.12f);  // to even
  EXPECT_FLOAT_EQ(Util::Float(7), 7.0f);
  // The edges of the ranges: an error or infinity, never a wrapped number.
  EXPECT_THROW(Util::Long(9.3e18), std::overflow_error);
  EXPECT_THROW(Util::Long(9223372036854775807.0), std::overflow_error);  // the double is 2^63
  EXPECT_EQ(Util::Long(-9223372036854775808.0), std::numeric_limits<int64_t>::min());
  // Rounding comes before the range check: 2147483647.6 rounds to 2147483648, one more than an int
  // can hold.
  EXPECT_THROW(Util::Int(2147483647.6), std::overflow_error);
  // Text beyond the range of a double throws and text too small for one becomes 0, while a double
  // that is merely too large for a float turns into infinity.
  EXPECT_THROW(Util::Float(std::string("1e400")), std::overflow_error);
  EXPECT_FLOAT_EQ(Util::Float(std::string("1e-400")), 0.0f);
  EXPECT_TRUE(std::isinf(Util::Float(1e39)));
}

TEST_F(UtilTest, TextsDigestsAndIdentifiers) {
  EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Util::md5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
  EXPECT_EQ(Util::Md5Sign("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // The digest equals that of the string "abc" above, so the file's bytes are hashed and nothing
  // else.
  Write(root / "f.txt", "abc");
  EXPECT_EQ(Util::md5file((root / "f.txt").string()), "900150983cd24fb0d6963f7d28e17f72");
  // Caught by hand because the start of the message is checked too. Searching backwards from
  // position 0 can match just at the very beginning, so a result of 0 means that the message has
  // this prefix.
  try {
    Util::md5file((root / "none.txt").string());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u) << e.what();
  }

  // The id is what follows the last underscore; a text without one comes back whole.
  EXPECT_EQ(Util::Uid("user_12_345"), "345");
  EXPECT_EQ(Util::Uid("plain"), "plain");
  std::string r = Util::RandomString(16);
  ASSERT_EQ(r.size(), 16u);
  EXPECT_EQ(r.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos);
  // With 36 possible characters in 16 places, two equal strings in a row are practically
  // impossible.
  EXPECT_NE(Util::RandomString(16), r);

  EXPECT_EQ(Util::Base64Encode("中文 text"), "5Lit5paHIHRleHQ=");
  // Lengths 0 to 4 go through each padding case: none, two signs and one.
  for (std::string s : {"", "a", "ab", "abc", "abcd", "中文 text"})
    EXPECT_EQ(Util::Base64Decode(Util::Base64Encode(s)), s);
  // In turn: a length that is no multiple of four, too much padding, padding before a character,
  // characters outside the alphabet, and data after the padding.
  for (const char* bad : {"abc", "a===", "ab=c", "!!!!", "YQ==YQ=="})
    EXPECT_THROW(Util::Base64Decode(bad), std::invalid_argument) << bad;

  using Parts = std::vector<std::string>;
  EXPECT_EQ(Util::SplitString("a,,b,", ","), (Parts{"a", "", "b", ""}));
  EXPECT_EQ(Util::SplitString("a,,b,", ",", BaseFramework::StringSplitOptions::RemoveEmptyEntries),
            (Parts{"a", "b"}));
  EXPECT_EQ(Util::SplitString("a--b", "--"), (Parts{"a", "b"}));
  EXPECT_EQ(Util::Trim("  x y \n"), "x y");
  // The second argument is a set of characters, not a word: x and y are removed from both ends in
  // any order.
  EXPECT_EQ(Util::Trim("xxhixy", "xy"), "hi");
  EXPECT_EQ(Util::Trim("xyx", "xy"), "");
  EXPECT_TRUE(Util::StartsWith("kelvarrow_", "kel"));
  EXPECT_EQ(Util::Replace("abc", "z"), "z");
  EXPECT_THROW(Util::Replace("", "z"), std::invalid_argument);
}

TEST_F(UtilTest, TimeStampsComeFromTheAppClock) {
  // The fake clock takes milliseconds since 1970 and a zone offset in seconds.
  auto clock = std::make_unique<engine::FakeClock>(1767225600123, 3600);
  app->SetClock(std::move(clock));
  EXPECT_EQ(Util::GetTime(), 1767225600123);
  engine::DateTime local{2026, 1, 1, 1, 0, 0, 1, 4};  // 01:00 one hour east of UTC
  // This result is in seconds, unlike GetTime. The local time is moved back by the offset, so
  // 01:00 becomes midnight UTC.
  EXPECT_EQ(Util::GetTimeByDateTime(local), 1767225600);
  // The result is larger than a signed 32-bit number can hold. 2100 is no leap year, so 1 March is
  // day 31 + 28 + 1 = 60.
  engine::DateTime far{2100, 3, 1, 1, 0, 0, 60, 1};  // past 2038
  EXPECT_EQ(Util::GetTimeByDateTime(far), 4107542400);
}

TEST_F(UtilTest, DataFoldersAndCopies) {
  std::string data = Util::DataPath();
  EXPECT_EQ(data, (root / "data").string() + "/kelvarrow/");
  EXPECT_TRUE(fs::is_directory(data));
  // Reading the path has a side effect: it creates the folder when it is missing.
  fs::remove_all(data);
  Util::DataPath();
  EXPECT_TRUE(fs::is_directory(data));  // made again on the next read
  EXPECT_EQ(Util::PreDataPath(), (root / "res").string() + "/StreamingAssets/kelvarrow/");
  EXPECT_EQ(Util::GetRelativePath(), "file://" + (root / "res").string() + "/StreamingAssets/");

  fs::path src = root / "src";
  Write(src / "a.txt", "A");
  Write(src / "a.txt.meta", "meta");
  Write(src / ".DS_Store", "junk");
  Write(src / "sub" / "b.txt", "B");
  Write(src / "sub" / "deeper" / "c.txt", "C");
  fs::create_directory_symlink(src, src / "sub" / "loop");  // a link back up is not followed
  // An older file under the same name, which the copy has to overwrite.
  Write(root / "dst" / "a.txt", "old");
  Util::CopyFolder(src.string(), (root / "dst").string());
  EXPECT_EQ(Util::GetFileText((root / "dst" / "a.txt").string()), "A");
  EXPECT_EQ(Util::GetFileText((root / "dst" / "sub" / "b.txt").string()), "B");
  EXPECT_EQ(Util::GetFileText((root / "dst" / "sub" / "deeper" / "c.txt").string()), "C");
  // Files ending in .meta and .DS_Store are left out of the copy.
  EXPECT_FALSE(fs::exists(root / "dst" / "a.txt.meta"));
  EXPECT_FALSE(fs::exists(root / "dst" / ".DS_Store"));
  EXPECT_FALSE(fs::exists(root / "dst" / "sub" / "loop"));
  EXPECT_EQ(Util::GetFileSize((root / "dst" / "a.txt").string()), 1);
  // A missing file has size 0 rather than raising an error.
  EXPECT_EQ(Util::GetFileSize((root / "nothing").string()), 0);

  engine::LogCapture log;
  Util::CopyFolder((root / "missing").string(), (root / "dst2").string());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "缺少源文件"));
  // The source is checked before anything is written, so a failed copy does not leave an empty
  // target folder.
  EXPECT_FALSE(fs::exists(root / "dst2"));
}

TEST_F(UtilTest, ImagesShrinkAndScreenshotsAreWritten) {
  // The longer side is brought down to 1200 and the other follows in proportion: 100 × 1500 is
  // scaled by 0.8 to 80 × 1200. A picture within the limit keeps its size but still gets a copy.
  struct Case {
    int w, h, outW, outH;
  } cases[] = {{2400, 1200, 1200, 600}, {300, 200, 300, 200}, {100, 1500, 80, 1200}};
  for (auto c : cases) {
    engine::image::Texture t(c.w, c.h, engine::image::PixelFormat::RGB24);
    auto png = engine::image::EncodeToPNG(t);
    ASSERT_TRUE(png);
    // The width in the name keeps the three pictures and their "_min.jpg" copies apart.
    std::string path = (root / ("pic" + std::to_string(c.w) + ".png")).string();
    Write(path, std::string(png->begin(), png->end()));
    Util::compressImage(path);
    auto out = engine::image::Decode(
        *engine::io::ReadFileBytes((root / ("pic" + std::to_string(c.w) + "_min.jpg")).string()));
    ASSERT_TRUE(out.has_value()) << c.w;
    EXPECT_EQ(out->width(), c.outW);
    EXPECT_EQ(out->height(), c.outH);
  }
  // A file that cannot be decoded gives one logged error and no copy.
  Write(root / "bad.png", "not a picture");
  engine::LogCapture log;
  Util::compressImage((root / "bad.png").string());
  EXPECT_FALSE(fs::exists(root / "bad_min.jpg"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);

  // Halving a 4 × 2 picture samples at the lower-left corners of the target pixels.
  engine::image::Texture src(4, 2, engine::image::PixelFormat::RGBA32);
  // Red rises along the bottom row: 0, 1/3, 2/3, 1. The second target pixel samples halfway
  // across, between 1/3 and 2/3, and so gets 0.5.
  for (int x = 0; x < 4; ++x) src.SetPixel(x, 0, engine::image::Color{x / 3.0f, 0, 0, 1});
  auto half = Util::ScaleTexture(src, 2, 1);
  EXPECT_EQ(half.width(), 2);
  EXPECT_TRUE(half.mipmaps());
  EXPECT_NEAR(half.GetPixel(0, 0).r, 0.0f, 0.01f);
  EXPECT_NEAR(half.GetPixel(1, 0).r, 0.5f, 0.01f);

  // The capture is returned as a texture and also saved as Screenshot.png in the resources folder.
  auto shot = Util::CaptureScreenshot2();
  EXPECT_EQ(shot.width(), 720);
  auto file = engine::image::Decode(*engine::io::ReadFileBytes(root / "res" / "Screenshot.png"));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->height(), 1280);
  // An unreadable picture still yields a texture of the requested width.
  EXPECT_EQ(Util::ReadImg((root / "bad.png").string(), 3, 2).width(), 3);
}

// Without ".png" in the path the copy's name would equal the source's: the copy goes beside it.
TEST_F(UtilTest, ShrinkingAPictureWithoutPngInItsNameLeavesTheSourceAlone) {
  // Wider than 1200, so it really has to shrink: 650 × 1200 / 1300 = 600.
  engine::image::Texture pic(1300, 650, engine::image::PixelFormat::RGB24);
  auto jpg = engine::image::EncodeToJPG(pic);
  ASSERT_TRUE(jpg);
  std::string source(jpg->begin(), jpg->end());
  for (const char* name : {"x.jpeg", "photo"}) {
    SCOPED_TRACE(name);
    Write(root / name, source);
    Util::compressImage((root / name).string());
    // Compared byte for byte, which would show an overwritten source even if it still decoded as a
    // picture.
    EXPECT_EQ(engine::io::ReadFile(root / name), source);
    auto out = engine::image::Decode(*engine::io::ReadFileBytes(root / (std::string(name) + "_min.jpg")));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->width(), 1200);
    EXPECT_EQ(out->height(), 600);
  }
}

TEST_F(UtilTest, AMeshFactoryIsAPolygonGraphsOnly) {
  engine::ui::GGraph graph;
  EXPECT_EQ(Util::LuaGetMeshFactory(&graph), nullptr);
  // A rectangle is a drawn shape as well, yet it gives null just like the empty graph.
  graph.DrawRect(4, 4, 0, "#000000", "#FFFFFF");
  EXPECT_EQ(Util::LuaGetMeshFactory(&graph), nullptr);
  graph.DrawPolygon({{0, 0}, {4, 0}, {2, 3}}, "#FFFFFF");
  ASSERT_NE(Util::LuaGetMeshFactory(&graph), nullptr);
  EXPECT_EQ(Util::LuaGetMeshFactory(&graph)->points.size(), 3u);
  engine::ui::GComponent notAGraph;
  EXPECT_EQ(Util::LuaGetMeshFactory(&notAGraph), nullptr);
  EXPECT_EQ(Util::LuaGetMeshFactory(nullptr), nullptr);
}

// A small component whose instances the scene test can add, count and tell apart.
struct Marker : engine::Behaviour {
  int n = 0;
};

TEST_F(UtilTest, SceneObjectHelpers) {
  // The tree is a with children b and d, and c below b. Paths in the lookups start below the
  // object that is passed in.
  auto* a = engine::GameObject::Create("a");
  auto* b = engine::GameObject::Create("b");
  b->transform()->SetParent(a->transform());
  auto* c = engine::GameObject::Create("c");
  c->transform()->SetParent(b->transform());
  auto* d = engine::GameObject::Create("d");
  d->transform()->SetParent(a->transform());
  EXPECT_EQ(Util::Child(a, "b/c"), c);
  EXPECT_EQ(Util::Child(a, "b/x"), nullptr);
  EXPECT_EQ(Util::Child(static_cast<engine::GameObject*>(nullptr), "b"), nullptr);
  EXPECT_EQ(Util::Peer(b, "d"), d);
  EXPECT_EQ(Util::Peer(a, "b"), nullptr);  // a root has no peers

  auto* first = c->AddComponent<Marker>();
  first->n = 1;
  // Add replaces rather than joins: the Marker already on c is gone from the component list
  // straight away, without a frame in between.
  auto* fresh = Util::Add<Marker>(c);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, first);
  EXPECT_EQ(c->GetComponents<Marker>().size(), 1u);
  EXPECT_EQ(Util::Get<Marker>(a, "b/c"), fresh);
  EXPECT_EQ(Util::Get<Marker>(a, "b"), nullptr);
  EXPECT_EQ(Util::Add<Marker>(static_cast<engine::GameObject*>(nullptr)), nullptr);

  // These references turn false once their object is destroyed, where plain pointers would dangle.
  // A frame is stepped before they are read.
  engine::Ref<engine::GameObject> rb = b, rd = d;
  Util::ClearChild(a->transform());
  app->StepFrames(1);
  EXPECT_FALSE(rb);
  EXPECT_FALSE(rd);
  EXPECT_TRUE(Util::IsNull(rb.get()));
  EXPECT_FALSE(Util::IsNull(a));
}

TEST_F(UtilTest, NetworkChecks) {
  EXPECT_TRUE(Util::NetAvailable());
  {
    engine::net::FakeNetwork net;
    net.Drop();
    EXPECT_FALSE(Util::NetAvailable());
    EXPECT_FALSE(Util::IsWifi());
    // A carrier connection counts as available but not as Wi-Fi, so the two checks must differ
    // here.
    net.UseCarrier();
    EXPECT_TRUE(Util::NetAvailable());
    EXPECT_FALSE(Util::IsWifi());
  }
  engine::LogCapture log;
  // Text that is no address makes the ping fail with a log line instead of an exception.
  EXPECT_FALSE(Util::Ping("not an address", 10));
  EXPECT_TRUE(log.Contains("not an address<<<<<<<<<<<<<<<<Ping"));
}

}  // namespace
