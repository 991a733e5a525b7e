/*
 * Tests the parts of App that deal with threads and lifetime. Jobs posted from other threads wait
 * in a queue that the main thread empties at the start of a frame, so their results are in place
 * before the behaviours update. Other tests check that log lines from several threads are all
 * captured, that singletons belong to one App and end in reverse order, and which App is current
 * as several come and go.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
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
  // Declared before the App so that it is still there for probes that write while the App ends.
  Journal j;
  engine::App app;
  auto* p = engine::GameObject::Create("p")->AddComponent<Probe>(&j, "p");
  // Gets the probe's start out of the way, so that the journal of the tested frame holds updates
  // alone.
  app.Step(1.0 / 60);
  Take(j);
  constexpr int kEach = 200;
  std::vector<std::string> order;  // touched on the main thread only
  // Holds both workers until both exist, so that their posts really compete.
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
  // Jobs of the two threads may mix freely; only the numbers within one thread must rise. "a17"
  // must be the eighteenth entry that begins with "a".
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
    // Posted while the queue is being emptied. Because it waits, a job that posts itself again
    // runs once per frame and cannot hold a frame up for ever.
    engine::App::Current().PostToMainThread([&] { seen.push_back(2); });
  });
  app.Step(1.0 / 60);
  EXPECT_THAT(seen, ElementsAre(1));
  app.Step(1.0 / 60);
  EXPECT_THAT(seen, ElementsAre(1, 2));
}

TEST(MainThreadQueue, AJobThatThrowsAnythingIsLoggedAndTheNextJobsRun) {
  engine::App app;
  engine::LogCapture log;
  std::vector<int> seen;
  app.PostToMainThread([] { throw std::runtime_error("job broke"); });
  // Not a std::exception, so a handler for that type alone would let it escape from Step.
  app.PostToMainThread([] { throw 42; });
  app.PostToMainThread([&] { seen.push_back(3); });
  app.Step(1.0 / 60);
  EXPECT_THAT(seen, ElementsAre(3));
  EXPECT_EQ(app.time().frameCount, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "job broke"));
}

TEST(LogThreads, LinesFromManyThreadsAreAllCaptured) {
  engine::LogCapture capture;
  // Keeps the 400 debug lines off stderr; the capture still receives them, as this level does not
  // filter it.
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
  // Asked before Singleton, which creates the object on first use.
  EXPECT_FALSE(app.HasSingleton<Counter>());
  EXPECT_EQ(app.Singleton<Counter>().n, 0);
}

// Each notes its end in a shared list.
template <int N>
struct Noting {
  // Singletons are kept by type, so each N makes a separate one, with its own pointer to the
  // shared list.
  static std::vector<int>* ended;
  ~Noting() { ended->push_back(N); }
};
template <int N>
std::vector<int>* Noting<N>::ended = nullptr;

template <int... N>
std::vector<int> MakeThenEnd(std::integer_sequence<int, N...>) {
  // Lives outside the App's block, because the destructors write to it when the App ends.
  std::vector<int> ended;
  ((Noting<N>::ended = &ended), ...);
  {
    engine::App app;
    (app.Singleton<Noting<N>>(), ...);  // created in the order 0, 1, 2, ...
  }
  return ended;
}

TEST(AppSingletons, EndInReverseOrderOfCreation) {
  // Enough of them that the lookup table grows and reorders its entries on the way.
  std::vector<int> ended = MakeThenEnd(std::make_integer_sequence<int, 40>());
  std::vector<int> expected(40);
  for (int i = 0; i < 40; ++i) expected[i] = 39 - i;
  EXPECT_EQ(ended, expected);
}

TEST(AppCurrent, AppsEndingInAnyOrderLeaveTheNewestLiveOneCurrent) {
  auto a = std::make_unique<engine::App>();
  auto b = std::make_unique<engine::App>();
  auto c = std::make_unique<engine::App>();
  EXPECT_EQ(&engine::App::Current(), c.get());
  b.reset();
  EXPECT_EQ(&engine::App::Current(), c.get());
  c.reset();
  EXPECT_EQ(&engine::App::Current(), a.get());
  b = std::make_unique<engine::App>();
  // What ends with an older App reaches that App's state, not the newest one's.
  struct Seen {
    engine::App** where = nullptr;
    // Runs while its App is being destroyed and notes which App is current at that moment.
    ~Seen() {
      if (where) *where = &engine::App::Current();
    }
  };
  engine::App* seenBy = nullptr;
  a->Singleton<Seen>().where = &seenBy;
  engine::App* older = a.get();
  a.reset();
  // The newer b is alive throughout, yet the ending App was current for its own singleton. The old
  // address is only compared, not followed.
  EXPECT_EQ(seenBy, older);
  EXPECT_EQ(&engine::App::Current(), b.get());
  b.reset();
  EXPECT_FALSE(engine::App::HasCurrent());
}

}  // namespace
