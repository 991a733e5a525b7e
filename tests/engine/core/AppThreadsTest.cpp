#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "tests/engine/core/Probe.h"

namespace {

using coretest::Journal;
using coretest::Probe;
using coretest::Take;
using ::testing::ElementsAre;

TEST(MainThreadQueue, HandOverFromTwoThreadsKeepsEachThreadsOrderAndRunsFirstInTheNextFrame) {
  Journal j;
  engine::App app;
  auto* p = engine::GameObject::Create("p")->AddComponent<Probe>(&j, "p");
  app.Step(1.0 / 60);
  Take(j);
  constexpr int kEach = 200;
  std::vector<std::string> order;  // touched on the main thread only
  std::atomic<bool> go{false};
  auto worker = [&](char who) {
    while (!go.load()) std::this_thread::yield();
    for (int i = 0; i < kEach; ++i)
      app.PostToMainThread([&order, who, i] { order.push_back(std::string(1, who) + std::to_string(i)); });
  };
  std::thread a(worker, 'a'), b(worker, 'b');
  go = true;
  a.join();
  b.join();
  EXPECT_TRUE(order.empty());  // nothing runs before the frame
  p->onUpdate = [&](Probe* self) { self->Write("update sees " + std::to_string(order.size())); };
  app.Step(1.0 / 60);
  ASSERT_EQ(order.size(), 2u * kEach);
  int nextA = 0, nextB = 0;
  for (auto& s : order) {
    int n = std::stoi(s.substr(1));
    EXPECT_EQ(n, s[0] == 'a' ? nextA++ : nextB++) << s;
  }
  EXPECT_THAT(Take(j), ElementsAre("p.Update", "p.update sees 400", "p.LateUpdate"));
}

TEST(MainThreadQueue, WorkPostedDuringTheDrainWaitsForTheNextFrame) {
  engine::App app;
  std::vector<int> seen;
  app.PostToMainThread([&] {
    seen.push_back(1);
    engine::App::Current().PostToMainThread([&] { seen.push_back(2); });
  });
  app.Step(1.0 / 60);
  EXPECT_THAT(seen, ElementsAre(1));
  app.Step(1.0 / 60);
  EXPECT_THAT(seen, ElementsAre(1, 2));
}

TEST(LogThreads, LinesFromManyThreadsAreAllCaptured) {
  engine::LogCapture capture;
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) engine::Log::Debug("thread ", t, " line ", i);
    });
  for (auto& t : threads) t.join();
  engine::Log::SetStderrLevel(engine::LogLevel::Debug);
  EXPECT_EQ(capture.Count(engine::LogLevel::Debug), 400);
}

TEST(AppSingletons, AFreshAppStartsFromNothing) {
  struct Counter {
    int n = 0;
  };
  {
    engine::App app;
    app.Singleton<Counter>().n = 5;
    EXPECT_EQ(engine::App::Current().Singleton<Counter>().n, 5);
  }
  engine::App app;
  EXPECT_FALSE(app.HasSingleton<Counter>());
  EXPECT_EQ(app.Singleton<Counter>().n, 0);
}

}  // namespace
