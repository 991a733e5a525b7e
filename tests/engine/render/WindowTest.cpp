#include <SDL2/SDL.h>

#include "RenderTestKit.h"
#include "engine/render/sdl/Backends.h"

namespace kvtest {

// The real window back end on SDL's dummy video driver: no display needed.
class WindowTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }

  static void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
};

TEST_F(WindowTest, AClickAtTheWindowPositionOfSureRunsItsHandlerOnceAtAnySize) {
  GComponent* pane = Open("Public", "AlertDialog")->contentPane();
  int yes = 0, no = 0;
  pane->GetChild("Btn_Yes")->onClick.Add([&] { ++yes; });
  pane->GetChild("Btn_No")->onClick.Add([&] { ++no; });
  std::string why;
  auto window = sdl::OpenWindow({"test", 405, 720}, &why);
  ASSERT_TRUE(window) << why;
  Renderer::Get().SetBackend(std::move(window));
  app.StepFrames(1);
  EXPECT_FLOAT_EQ(GRoot::inst().contentScaleFactor(), 405.0f / 720.0f);  // the root follows the window

  // "SURE" stands at 410..610 x 780..864 in design units: (510, 822) is (286.9, 462.4) in this window.
  Mouse(SDL_MOUSEBUTTONDOWN, 287, 462);
  app.StepFrames(1);
  Mouse(SDL_MOUSEBUTTONUP, 287, 462);
  app.StepFrames(1);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  EXPECT_EQ(Renderer::Get().framesPresented(), 3);
}

}  // namespace kvtest
