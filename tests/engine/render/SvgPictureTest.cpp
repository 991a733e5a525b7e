// Our own SVG pictures: the art set's manifest, its fallbacks, and the painter's sized, kept
// textures of them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/render/Pictures.h"
#include "engine/render/sdl/Backends.h"
#include "engine/render/sdl/Painter.h"

namespace {

using namespace engine::render;
namespace fs = std::filesystem;

constexpr const char* kRedSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<rect x="0" y="0" width="64" height="64" fill="#ff0000"/></svg>)";

// A resources folder of its own holding Art/ with the given files, and an App reading it.
class ArtFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kv_art_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "Art");
  }
  void TearDown() override {
    app_.reset();
    fs::remove_all(dir_);
  }
  void Write(const std::string& relative, const std::string& text) {
    ASSERT_TRUE(engine::io::WriteFileAtomic(dir_ / relative, text));
  }
  void Start() {
    engine::AppOptions options;
    options.resourcesDir = dir_.string();
    app_ = std::make_unique<engine::App>(options);
  }
  fs::path dir_;
  std::unique_ptr<engine::App> app_;
};

// A software target and a painter on it; pixels read from the top-left.
struct Canvas {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 1280, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<sdl::Painter> painter = std::make_unique<sdl::Painter>(renderer);
  ~Canvas() {
    painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void Draw(DrawList& list) {
    list.size = {1280, 1280};
    painter->Draw(list);
    SDL_RenderFlush(renderer);
  }
  Rgba At(int x, int y) const {
    const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

DrawCommand& AddPicture(DrawList& list, const std::string& name, const std::string& file, Rect rect,
                        bool grayed = false) {
  DrawCommand& c = list.Add(DrawKind::Picture);
  c.name = name;
  c.file = file;
  c.rect = rect;
  c.clip = {0, 0, 1280, 1280};
  c.color = {255, 255, 255, 255};
  c.source = {0, 0, 1, 1};
  c.grayed = grayed;
  return c;
}

TEST(PictureManifest, AMalformedManifestIsRefusedWholeNamingTheField) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"[1, 2]", "not a JSON object"},
      {R"({"format": 2, "colours": [], "pictures": {}})", "format"},
      {R"({"format": 1, "colours": ["red", 3], "pictures": {}})", "colours[1]"},
      {R"({"format": 1, "colours": [], "pictures": {"a": "a.svg", "b": 7}})", "pictures[\"b\"]"},
      {R"({"format": 1, "colours": [], "pictures": {"a": "../a.svg"}})", "not a relative .svg path"},
      {R"({"format": 1, "colours": [], "pictures": {"a": "/tmp/a.svg"}})", "not a relative .svg path"},
      {R"({"format": 1, "colours": [], "pictures": {"a": "a.png"}})", "not a relative .svg path"},
      {R"({"format": 1, "colours": [], "pictures": {"a*b*": "a.svg"}})", "one `*` at most"},
      {R"({"format": 1, "colours": [], "pictures": {"a": "a_*.svg"}})", "`*` in the file"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(PictureManifest::Parse(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(PictureManifest, NamesShareFilesAndAStarStandsForAColourWord) {
  std::string error;
  auto m = PictureManifest::Parse(R"({"format": 1, "colours": ["red", "blue"], "pictures": {
      "Hero/coin": "coin.svg", "ui://Home/coin": "coin.svg",
      "Item_*": "items/item_*.svg", "StripedH_*_mark": "marks/bands_across.svg"}})",
                                  &error);
  ASSERT_TRUE(m) << error;
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"Hero/coin", "coin.svg"},
      {"ui://Home/coin", "coin.svg"},
      {"Item_red", "items/item_red.svg"},
      {"Item_blue", "items/item_blue.svg"},
      {"StripedH_blue_mark", "marks/bands_across.svg"},
      {"Item_green", ""},  // not a colour word of the manifest
      {"Item_", ""},
      {"StripedH_red", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(m->Find(c.name), c.file) << c.name;
  EXPECT_EQ(m->Files(), (std::vector<std::string>{"coin.svg", "items/item_blue.svg", "items/item_red.svg",
                                                  "marks/bands_across.svg"}));
}

// A picture whose file is missing, too large or blank: one warning for each file however many names
// and frames ask, and its placeholder. A good one resolves to its file.
TEST_F(ArtFolder, AFileThatCannotServeWarnsOnceAndLeavesThePlaceholder) {
  Write("Art/pictures.json", R"({"format": 1, "colours": [], "pictures": {
      "good": "good.svg", "gone": "gone.svg", "gone2": "gone.svg", "huge": "huge.svg", "blank": "blank.svg"}})");
  Write("Art/good.svg", kRedSquare);
  Write("Art/huge.svg", std::string(kRedSquare) + std::string(PictureFiles::kMaxSvgBytes, ' '));
  Write("Art/blank.svg", " \n ");
  Start();
  engine::LogCapture log;
  auto& pictures = PictureFiles::Get();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(pictures.Resolve("good").file, (dir_ / "Art" / "good.svg").string());
    for (const char* name : {"gone", "gone2", "huge", "blank", "unlisted"})
      EXPECT_TRUE(pictures.Resolve(name).file.empty()) << name;
    pictures.Clear();  // asked afresh: the files are not warned about again
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
  EXPECT_TRUE(log.Contains("Art/gone.svg is missing"));
  EXPECT_TRUE(log.Contains("Art/huge.svg is larger than 256 KB"));
  EXPECT_TRUE(log.Contains("Art/blank.svg is blank"));
}

TEST_F(ArtFolder, AMalformedManifestFileIsOneErrorAndEveryNameItsPlaceholder) {
  Write("Art/pictures.json", R"({"format": 1, "colours": [], "pictures": {"good": "good.svg", "bad": 1}})");
  Write("Art/good.svg", kRedSquare);
  Start();
  engine::LogCapture log;
  EXPECT_TRUE(PictureFiles::Get().Resolve("good").file.empty());
  EXPECT_TRUE(PictureFiles::Get().Resolve("other").file.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("pictures[\"bad\"]"));
}

// Drawn at the size it is shown, in 16-pixel steps up to 1024: a little larger keeps the texture,
// half the size or greyed makes another. A picture that draws nothing is its placeholder.
TEST_F(ArtFolder, SvgPicturesAreRasterisedPerShownSizeInSteps) {
  Write("Art/red.svg", kRedSquare);
  Write("Art/empty.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"></svg>)");
  Start();
  const std::string red = (dir_ / "Art" / "red.svg").string();
  Canvas canvas;
  engine::LogCapture log;
  DrawList list;
  AddPicture(list, "a", red, {0, 0, 100, 100});
  AddPicture(list, "b", red, {200, 0, 104, 104});        // the same 112-pixel texture
  AddPicture(list, "c", red, {400, 0, 50, 50});          // 64 pixels
  AddPicture(list, "d", red, {600, 0, 100, 100}, true);  // greyed
  AddPicture(list, "e", (dir_ / "Art" / "empty.svg").string(), {800, 0, 100, 100});
  canvas.Draw(list);
  canvas.Draw(list);
  const auto& stats = canvas.painter->stats();
  EXPECT_EQ(stats.texturesLoaded, 3);
  EXPECT_EQ(stats.textureBytes, (112 * 112 + 64 * 64 + 112 * 112) * 4);
  EXPECT_EQ(canvas.At(50, 50), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(canvas.At(425, 25), (Rgba{255, 0, 0, 255}));
  Rgba grey = canvas.At(650, 50);
  EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b && grey.r > 0) << int(grey.r) << "," << int(grey.g);
  Rgba placeholder = PlaceholderColor("e"), at = canvas.At(850, 50);
  EXPECT_NEAR(at.r, placeholder.r, 2);
  EXPECT_NEAR(at.g, placeholder.g, 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("empty.svg\" cannot be read (it draws nothing)"));

  // However large it is shown, a side is 1024 pixels at most.
  DrawList big;
  AddPicture(big, "f", red, {0, 0, 1280, 1280});
  canvas.Draw(big);
  EXPECT_EQ(stats.textureBytes, (112 * 112 + 64 * 64 + 112 * 112 + 1024 * 1024) * 4);
}

// Beyond 64 MB of textures the least recently drawn go; what is drawn now stays.
TEST_F(ArtFolder, KeptTexturesStayWithinTheirBudget) {
  Write("Art/red.svg", kRedSquare);
  Start();
  const std::string red = (dir_ / "Art" / "red.svg").string();
  Canvas canvas;
  for (int i = 0; i < 30; ++i) {
    DrawList list;
    const float side = 1024.0f - 16.0f * i;  // 1 to 4 MB each, every one another size
    AddPicture(list, "a", red, {0, 0, side, side});
    canvas.Draw(list);
    EXPECT_EQ(canvas.At(10, 10), (Rgba{255, 0, 0, 255})) << i;
  }
  const auto& stats = canvas.painter->stats();
  EXPECT_EQ(stats.texturesLoaded, 30);
  EXPECT_GE(stats.texturesDropped, 2);
  EXPECT_LE(stats.textureBytes, sdl::Painter::kTextureBudget);
}

// The software back end fills and blends in its target's memory itself; it must give the pixels the
// renderer gives: opaque and see-through fills, pictures shown smaller than their texture, tinted,
// see-through and greyed, and rounded placeholders.
TEST_F(ArtFolder, TheSoftwareTargetDrawsAsTheRendererDoes) {
  Write("Art/red.svg", kRedSquare);
  Write("Art/dot.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><circle cx="32" cy="32" r="24" )"
        R"(fill="#20c040"/></svg>)");
  Start();
  DrawList list;
  list.size = {400, 300};
  auto fill = [&](Rect r, Rgba color, float radius = 0) {
    DrawCommand& c = list.Add(DrawKind::FillRect);
    c.rect = r, c.clip = {0, 0, 400, 300}, c.color = color, c.radius = radius;
  };
  fill({0, 0, 400, 300}, {30, 60, 200, 255});
  fill({20, 20, 150, 100}, {250, 200, 20, 255}, 18);
  fill({0, 150, 400, 60}, {0, 0, 0, 128});
  AddPicture(list, "a", (dir_ / "Art" / "red.svg").string(), {200, 20, 70, 70});
  AddPicture(list, "b", (dir_ / "Art" / "dot.svg").string(), {280, 20, 70, 70}).color = {255, 255, 255, 120};
  AddPicture(list, "c", (dir_ / "Art" / "dot.svg").string(), {200, 140, 90, 90}, true);
  AddPicture(list, "d", (dir_ / "Art" / "red.svg").string(), {300, 140, 90, 90}).color = {128, 255, 128, 255};
  AddPicture(list, "e", "", {40, 200, 120, 80}).color = PlaceholderColor("e");
  for (auto& c : list.commands) c.clip = {0, 0, 400, 300};

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    sdl::Painter painter(renderer);  // no target: the renderer draws everything
    painter.Draw(list);
    SDL_RenderFlush(renderer);
  }
  std::string why;
  auto software = sdl::OpenSoftware(400, 300, &why);
  ASSERT_TRUE(software) << why;
  auto shot = software->Capture(list);
  ASSERT_TRUE(shot);
  int off = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
      auto q = shot->GetPixel(x, 299 - y);
      const int got[3] = {static_cast<int>(q.r * 255 + 0.5f), static_cast<int>(q.g * 255 + 0.5f),
                          static_cast<int>(q.b * 255 + 0.5f)};
      for (int k = 0; k < 3; ++k)
        if (std::abs(got[k] - p[k]) > 8) {
          ++off;
          break;
        }
    }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  // Nearest texels where the renderer filters a little differently at a picture's edge: a few.
  EXPECT_LE(off, 400 * 300 / 200) << off << " pixels differ";
}

}  // namespace
