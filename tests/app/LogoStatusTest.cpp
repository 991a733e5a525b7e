/*
 * Checks the logo's status line and progress bar in two ways. One test runs the whole road against
 * a local server with a 300,000-byte file and watches the component until the home is entered; the
 * other sends update messages straight to a component on a bare object.
 */
#include <gtest/gtest.h>

#include "app/LogoStatus.h"
#include "app/RoadAppFixture.h"
#include "engine/core/GameObject.h"
#include "framework/kernel/Facade.h"

namespace {

using kvtest::RoadAppFixture;

class LogoStatusTest : public RoadAppFixture {
 protected:
  static void Send(const char* name, const std::string& body) {
    BaseFramework::AppFacade::Instance().SendMessageCommand(name, body);
  }
};

// While the road updates, the logo shows its status line and the bar; at the hand-over both go.
TEST_F(LogoStatusTest, TheLogoShowsTheRoadsStatusAndProgressUntilTheHandOver) {
  const std::string file(300000, 'f');
  list = Line("big/file.bin", file);
  served = {{"big/file.bin", file}};
  UseServers();
  BuildScene();
  ASSERT_TRUE(StepUntil([this] { return start != nullptr; }));
  ASSERT_TRUE(start->LogoPageObj);
  auto* status = start->LogoPageObj->GetComponent<Qz::LogoStatus>();
  ASSERT_NE(status, nullptr);
  bool shownWithText = false;
  double fullest = 0;
  // Sampled on every step, because the bar is gone once the home is entered; the highest fraction
  // seen is kept for the check afterwards.
  ASSERT_TRUE(StepUntil([&] {
    if (status->showing() && !status->statusLine().empty()) shownWithText = true;
    if (status->showing()) fullest = std::max(fullest, status->barFraction());
    return entered > 0;
  }));
  EXPECT_TRUE(shownWithText);
  EXPECT_DOUBLE_EQ(fullest, 1.0);
  EXPECT_FALSE(status->showing());
}

TEST_F(LogoStatusTest, TheBarAndLineFollowTheMessages) {
  auto* go = engine::GameObject::Create("LogoPage");
  auto* status = go->AddComponent<Qz::LogoStatus>();
  EXPECT_TRUE(status->showing());
  struct Case {
    const char* name;
    std::string body;
    std::string line;
    double fraction;
  };
  // The rows run in order on one component, so each starts from the state before it. 1.5 of 3.0
  // gives 0.5, unreadable figures keep that 0.5, and 9.0 of 3.0 is held at 1. A failure replaces
  // the line, without its exclamation mark, and leaves the bar alone.
  const Case cases[] = {
      {"UpdateMessage", "正在下载第1个文件", "正在下载第1个文件", 0},
      {"UpdateProgress", "1.5|3.0", "正在下载第1个文件", 0.5},
      {"UpdateProgress", "not|figures", "正在下载第1个文件", 0.5},
      {"UpdateProgress", "3.5|", "正在下载第1个文件", 1},
      {"UpdateProgress", "0.2|0.0", "正在下载第1个文件", 1},
      {"UpdateProgress", "9.0|3.0", "正在下载第1个文件", 1},
      {"UpdateFail", "更新失败!", "更新失败", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.body);
    Send(c.name, c.body);
    EXPECT_EQ(status->statusLine(), c.line);
    EXPECT_DOUBLE_EQ(status->barFraction(), c.fraction);
  }
  go->SetActive(false);
  EXPECT_FALSE(status->showing());
}

}  // namespace
