// The shipped art set: its manifest reads, every file draws, the names the game uses find their
// pictures, and the match-3 colours stay apart by shape alone.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/render/Pictures.h"
#include "engine/ui/UIPackage.h"
#include "tests/TestPaths.h"

namespace {

using namespace engine::render;
namespace fs = std::filesystem;

// There are two ways to get nothing: when the file cannot be read the error text stays as it was,
// and when parsing fails it is handed to Parse to fill.
std::optional<PictureManifest> ShippedManifest(std::string* error) {
  auto text = engine::io::ReadFile(KV_RESOURCES_DIR + "/Art/pictures.json");
  if (!text) return std::nullopt;
  return PictureManifest::Parse(*text, error);
}

// The file rasterised at side x side pixels: its alpha, row by row. Empty when it cannot be read.
std::vector<uint8_t> Alpha(const std::string& file, int side) {
  auto bytes = engine::io::ReadFileBytes(file);
  if (!bytes) return {};
  // The stream reads straight from the vector, so the bytes have to stay alive until it is closed.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  SDL_Surface* raster = IMG_LoadSizedSVG_RW(rw, side, side);
  // The SVG loader does not close the stream, so it is closed here, before the null check, to
  // cover the failure path too.
  SDL_RWclose(rw);
  if (!raster) return {};
  // The loader's pixel format is not relied on. In this one, on a little-endian machine, the bytes
  // of a pixel lie as red, green, blue, alpha, so alpha is at offset 3.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raster, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raster);
  // Zero means transparent. A picture that is not square comes out smaller than asked in one
  // direction, and the part it does not cover stays empty.
  std::vector<uint8_t> out(static_cast<size_t>(side) * side, 0);
  // Limited to the smaller of both sizes, so neither buffer is overrun. Rows are stepped by the
  // pitch, because a surface may pad them beyond four bytes a pixel.
  for (int y = 0; y < std::min(side, rgba->h); ++y)
    for (int x = 0; x < std::min(side, rgba->w); ++x)
      out[static_cast<size_t>(y) * side + x] =
          static_cast<const uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
  SDL_FreeSurface(rgba);
  return out;
}

TEST(ArtSet, EveryListedFileDrawsAndEveryShippedSvgIsListed) {
  std::string error;
  auto manifest = ShippedManifest(&error);
  ASSERT_TRUE(manifest) << error;
  std::set<std::string> listed;
  for (const std::string& file : manifest->Files()) {
    SCOPED_TRACE(file);
    // Noted before the checks, since the second loop compares this set with the files on disk.
    listed.insert(file);
    const std::string path = KV_RESOURCES_DIR + "/Art/" + file;
    auto size = engine::io::FileSize(path);
    ASSERT_TRUE(size);
    // Holds the shipped files to the limit that the picture loader itself declares.
    EXPECT_LE(*size, PictureFiles::kMaxSvgBytes);
    auto alpha = Alpha(path, 64);
    ASSERT_FALSE(alpha.empty());
    // An SVG can load without an error and still draw nothing; at least one pixel has to be
    // visible.
    EXPECT_TRUE(std::any_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a > 0; }));
  }
  // The other direction: an SVG on disk that the manifest does not name fails here, so no picture
  // is shipped without an entry.
  for (auto& entry : fs::recursive_directory_iterator(KV_RESOURCES_DIR + "/Art")) {
    if (entry.path().extension() != ".svg") continue;
    // The manifest uses paths relative to the Art folder with forward slashes, and generic_string
    // gives that form on each platform.
    EXPECT_TRUE(listed.count(fs::relative(entry.path(), KV_RESOURCES_DIR + "/Art").generic_string()))
        << entry.path();
  }
}

// The names packages, scenes, the board design and code draw, one or two of each kind, find their
// pictures; and every ui:// name of the manifest is an item of its package.
TEST(ArtSet, TheNamesTheGameDrawsFindTheirPictures) {
  engine::App app;
  for (const char* package : {"Public", "Home", "Match3", "HeroPause", "HeroResult"})
    ASSERT_NE(engine::ui::UIPackage::AddPackage(std::string("PkgUI/") + package), nullptr) << package;
  // Started after the packages are added, so the count below covers the lookups and not messages
  // from loading.
  engine::LogCapture log;
  auto& pictures = PictureFiles::Get();
  for (const char* name : {"ui://Home/juicy_white",
                           "ui://Home/dia3",
                           "ui://HeroPause/diamond",
                           "Hero/coin",
                           "Hero/DimandFlyPoint",
                           "Hero/sell/coinFly",
                           "ui://Home/icon_life",
                           "Hero/top/fragment",
                           "Hero/shop/coinBoard",
                           "Item_red",
                           "Item_violet",
                           "Item_multicolor",
                           "StripedH_red_mark",
                           "StripedV_blue_mark",
                           "Package_green_mark",
                           "Marmalade_yellow_mark",
                           "TimeBomb_orange_mark",
                           "PlusFive",
                           "Blocks/JellyBlock",
                           "SugarSquare",
                           "Blocks/WireBlock",
                           "Blocks/SolidAnimalBlock",
                           "Spiral",
                           "Ingredient_0",
                           "Ingredient_2",
                           "IngredientsAnimal",
                           "AnimalHealth",
                           "Square",
                           "Border",
                           "EnterArrow",
                           "TeleportExit",
                           "SelectedItem",
                           "TutorialHand",
                           "ui://Match3/Star",
                           "ui://Match3/limit_time",
                           "ui://Match3/off",
                           "ui://Home/p101",
                           "ui://Home/item_102",
                           "ui://HeroPause/prop103",
                           "Hero/prop_p102",
                           "Hero/Block/blueSpr",
                           "Hero/f20",
                           "Hero/Block/thornHead",
                           "Hero/Block/TrueBombBlock",
                           "Hero/Block/BonusBombBlock",
                           "Hero/Block/mire",
                           "Hero/Block/otherGas",
                           "Hero/hero_die",
                           "Hero/hero_hpbar",
                           "Hero/hero/3001",
                           "ui://HeroResult/hero4",
                           "Hero/wildItem",
                           "Hero/stick_left",
                           "Hero/autoFireBtn",
                           "Hero/exitBtn",
                           "ui://Public/icon_settings",
                           "ui://Public/icon_sound_off",
                           "Hero/award/backButton",
                           "Hero/house/back",
                           "Hero/button/start",
                           "Hero/lottery/homeButton",
                           "ui://HeroPause/bgm_off",
                           "Hero/setting/sound2"}) {
    // An empty file means that no picture was found. The test goes on after a miss, so one run
    // reports all the missing names.
    EXPECT_FALSE(pictures.Resolve(name).file.empty()) << name;
  }
  // The hero lottery's slots show the currency they pay.
  for (int i = 0; i < 9; ++i) {
    // Slots 0 to 2 pay coins, 3 to 5 diamonds and 6 to 8 juice; slot 4, for example, must show
    // diamond.svg both as item4 and as prize4.
    const std::string paid = i < 3 ? "coin.svg" : i < 6 ? "diamond.svg" : "juice.svg";
    for (const char* kind : {"item", "prize"}) {
      const std::string name = "Hero/lottery/" + std::string(kind) + std::to_string(i);
      // Compares the end of the path, so the folder the picture lies in does not matter.
      EXPECT_TRUE(pictures.Resolve(name).file.ends_with(paid)) << name;
    }
  }
  // A lookup may give a file and still complain, so the lookups above also have to be silent.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);

  std::string error;
  auto manifest = ShippedManifest(&error);
  ASSERT_TRUE(manifest) << error;
  // Read a second time as plain JSON to get at the names as they are written. The file is known to
  // be readable and to parse, because the manifest was built from it just above.
  auto text = engine::io::ReadFile(KV_RESOURCES_DIR + "/Art/pictures.json");
  auto names = nlohmann::json::parse(*text)["pictures"];
  for (auto& [name, file] : names.items()) {
    std::string pkg, item;
    if (!engine::ui::UIPackage::ParseURL(name, pkg, item)) continue;
    EXPECT_TRUE(engine::ui::UIPackage::PictureExists(name)) << name << " is no item of its package";
  }
}

// In grey and at the size the board shows them, the six colours' items differ by their outlines
// alone: each pair's masks part in at least 15 % of the pixels.
TEST(ArtSet, TheSixItemColoursDifferInShape) {
  std::string error;
  auto manifest = ShippedManifest(&error);
  ASSERT_TRUE(manifest) << error;
  const int side = 80;  // a 90-unit cell's item at 0.8, in 16-pixel steps
  const char* colours[] = {"red", "orange", "yellow", "green", "blue", "purple"};
  std::vector<std::vector<uint8_t>> masks;
  for (const char* c : colours) {
    // Finds the file through the manifest, so the test follows whichever picture a colour is
    // given.
    std::string file = manifest->Find(std::string("Item_") + c);
    ASSERT_FALSE(file.empty()) << c;
    masks.push_back(Alpha(KV_RESOURCES_DIR + "/Art/" + file, side));
    // The masks are compared index by index, so they need equal lengths. A file that cannot be
    // read gives an empty mask and stops here.
    ASSERT_EQ(masks.back().size(), static_cast<size_t>(side * side)) << c;
  }
  // Starting j behind i takes each pair once and no mask against itself: 15 pairs for six colours.
  for (size_t i = 0; i < masks.size(); ++i)
    for (size_t j = i + 1; j < masks.size(); ++j) {
      int apart = 0;
      // A pixel belongs to the shape when it is more than about half opaque, which settles the
      // soft edge pixels. It counts when it lies in exactly one of the two shapes, and colour
      // plays no part.
      for (size_t k = 0; k < masks[i].size(); ++k) apart += (masks[i][k] > 127) != (masks[j][k] > 127);
      // For a side of 80 that is 960 of 6400 pixels.
      EXPECT_GE(apart, side * side * 15 / 100) << colours[i] << " / " << colours[j];
    }
}

}  // namespace
