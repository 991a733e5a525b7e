/*
 * Follows a picture from a file on disk to pixels in memory. A red PNG goes into a temporary
 * resources folder, an App is started on that folder, and a package names the picture twice beside
 * an item that has no file. The draw list shows which file each command found, and a Painter then
 * draws it on a software surface whose bytes are read back. Nested blocks end the Painter before
 * its renderer and the App before the folder is removed.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/App.h"
#include "engine/image/Texture.h"
#include "engine/io/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/Painter.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Window.h"

namespace {

using namespace engine::render;
using namespace engine::ui;
namespace fs = std::filesystem;

// A shipped picture (a red square we write ourselves) is drawn as its texture, loaded once however
// often it is drawn; an item with no file is its placeholder.
TEST(Pictures, AShippedPictureIsItsTextureLoadedOnceAndTheRestArePlaceholders) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("kv_render_pictures_" + std::to_string(::getpid()));
  fs::create_directories(dir / "PkgUI" / "Tex");
  engine::image::Texture red(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) red.SetPixel(x, y, {1, 0, 0, 1});
  auto png = engine::image::EncodeToPNG(red);
  ASSERT_TRUE(png);
  ASSERT_TRUE(
      engine::io::WriteFileAtomic(dir / "PkgUI" / "Tex" / "red.png",
                                  std::string_view(reinterpret_cast<const char*>(png->data()), png->size())));
  {
    engine::AppOptions options;
    options.resourcesDir = dir.string();
    engine::App app(options);
    ASSERT_NE(UIPackage::AddPackageFromText(R"({"name": "Tex", "items": ["red", "ghost"], "components": {
      "Main": {"width": 720, "height": 1280, "children": [
        {"kind": "image", "name": "a", "url": "ui://Tex/red", "x": 0, "y": 0, "width": 100, "height": 100},
        {"kind": "loader", "name": "b", "url": "ui://Tex/red", "x": 200, "y": 0, "width": 50, "height": 50},
        {"kind": "image", "name": "c", "url": "ui://Tex/ghost", "x": 400, "y": 0, "width": 100, "height": 100}]}}})",
                                            "tex"),
              nullptr);
    Window win;
    win.SetContentPane(UIPackage::CreateComponent("Tex", "Main"));
    win.Show();
    DrawList list;
    Renderer::Get().Build(list);
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_FALSE(list.commands[0].file.empty());
    EXPECT_EQ(list.commands[0].file, list.commands[1].file);
    EXPECT_TRUE(list.commands[2].file.empty());

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
      sdl::Painter painter(renderer);
      // Two passes over two red commands make four uses of the file, which must still count as one
      // load.
      painter.Draw(list);
      painter.Draw(list);
      EXPECT_EQ(painter.stats().texturesLoaded, 1);
      // SDL queues its drawing, so the surface may lack it until the flush.
      SDL_RenderFlush(renderer);
      auto pixel = [&](int x, int y) {
        // Rows are pitch bytes apart, which may be more than 4 bytes times the width. ABGR8888
        // puts red in the first byte on a little-endian machine.
        const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
      };
      EXPECT_EQ(pixel(50, 50), (Rgba{255, 0, 0, 255}));
      EXPECT_EQ(pixel(225, 25), (Rgba{255, 0, 0, 255}));
      Rgba ghost = PlaceholderColor("ui://Tex/ghost"), at = pixel(450, 50);
      EXPECT_NEAR(at.r, ghost.r, 2);
      EXPECT_NEAR(at.g, ghost.g, 2);
      EXPECT_NEAR(at.b, ghost.b, 2);
    }
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  fs::remove_all(dir);
}

}  // namespace
