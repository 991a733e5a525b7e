/*
 * Exercises a broadcast table: handlers are registered under a NoticeID, a broadcast calls them
 * from newest to oldest with one argument list, and unregistering finds its handler by equality.
 * The tests fix what happens when a handler fails, when handlers edit the list during a walk, when
 * broadcasts nest, and when the object behind a handler is destroyed. The table is reached through
 * static calls but belongs to the current engine::App, so each test that registers or broadcasts
 * creates an App first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/kernel/NoticeUI.h"

namespace {

using Qz::KeptNoticeArgs;
using Qz::NoticeArg;
using Qz::NoticeArgs;
using Qz::NoticeCall;
using Qz::NoticeID;
using Qz::NoticeUI;

// Target for member-function handlers. On records the id's name and the argument count, so one
// string shows both which notice arrived and how long its list was.
struct Recorder {
  std::vector<std::string> calls;
  void On(NoticeID id, const NoticeArgs& args) {
    calls.push_back(std::string(Qz::NoticeIDName(id)) + "/" + std::to_string(args.size()));
  }
  // Has the signature of On, so two handlers on one object can differ in the member alone.
  void Other(NoticeID, const NoticeArgs&) { calls.push_back("other"); }
};

// Pins the enumerators as integers. The listed ids are spread over the range, so an entry slipped
// in or dropped between two of them shifts the later numbers and fails here.
TEST(NoticeID, NumbersAndNamesAsPublished) {
  struct Case {
    NoticeID id;
    int number;
    const char* name;
  } cases[] = {
      {NoticeID::HEROCOLL, 0, "HEROCOLL"},          {NoticeID::HEROFIRESKILL, 4, "HEROFIRESKILL"},
      {NoticeID::BLOCKCOLL, 5, "BLOCKCOLL"},        {NoticeID::BULLETCOLL, 15, "BULLETCOLL"},
      {NoticeID::FLYPOINTCOLL, 29, "FLYPOINTCOLL"}, {NoticeID::CHANGEPAGE, 30, "CHANGEPAGE"},
      {NoticeID::INITGAMEPAGE, 31, "INITGAMEPAGE"}, {NoticeID::INITSELLPAGE, 33, "INITSELLPAGE"},
      {NoticeID::INITLANGPAGE, 47, "INITLANGPAGE"}, {NoticeID::ENDGAMEPAGE, 48, "ENDGAMEPAGE"},
      {NoticeID::DIEOPTION, 53, "DIEOPTION"},       {NoticeID::HANDLE_CONTROL, 54, "HANDLE_CONTROL"},
      {NoticeID::END_RECORD, 55, "END_RECORD"},     {NoticeID::SUCCESSCLOSEREWARD, 60, "SUCCESSCLOSEREWARD"},
      {NoticeID::AUDIOUPATE, 61, "AUDIOUPATE"},     {NoticeID::CLOSEREWARDAD, 64, "CLOSEREWARDAD"},
      {NoticeID::GETADREWARD, 65, "GETADREWARD"},   {NoticeID::UPDATEJUICE, 66, "UPDATEJUICE"},
      {NoticeID::UPDATELIFE, 67, "UPDATELIFE"},     {NoticeID::UPDATEDIA, 68, "UPDATEDIA"},
      {NoticeID::BOMBSTART, 69, "BOMBSTART"},       {NoticeID::ZOne, 70, "ZOne"},
      {NoticeID::CHANGEAUDIO, 71, "CHANGEAUDIO"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.id), c.number) << c.name;
    EXPECT_STREQ(Qz::NoticeIDName(c.id), c.name);
  }
  // 72 is one past the highest id listed above (CHANGEAUDIO, 71). An unknown id yields a printable
  // "?", not a null pointer, so the result can go straight into a string.
  EXPECT_STREQ(Qz::NoticeIDName(static_cast<NoticeID>(72)), "?");
}

TEST(NoticeUI, NewestFirstDuplicatesIgnoredAndIdDroppedWithLastHandler) {
  engine::App app;
  std::vector<int> order;
  Recorder r;
  auto a = NoticeCall::From([&](NoticeID, const NoticeArgs&) { order.push_back(1); });
  auto b = NoticeCall::From([&](NoticeID, const NoticeArgs&) { order.push_back(2); });
  auto c = NoticeCall::From([&](NoticeID, const NoticeArgs&) { order.push_back(3); });
  NoticeUI::RegisterNotice(NoticeID::UPDATEJUICE, a);
  NoticeUI::RegisterNotice(NoticeID::UPDATEJUICE, b);
  NoticeUI::RegisterNotice(NoticeID::UPDATEJUICE, c);
  NoticeUI::RegisterNotice(NoticeID::UPDATEJUICE, b);  // a copy is the same handler
  NoticeUI::Broadcast(NoticeID::UPDATEJUICE);
  // The repeated registration of b neither adds a call nor moves it: a second entry would give an
  // extra 2, and moving b to the front would give 2, 3, 1.
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));

  // A member handler built afresh is equal to the registered one; another member is not.
  NoticeUI::RegisterNotice(NoticeID::CHANGEPAGE, NoticeCall(&r, &Recorder::On));
  NoticeUI::RegisterNotice(NoticeID::CHANGEPAGE, NoticeCall(&r, &Recorder::On));
  EXPECT_EQ(NoticeUI::HandlerCount(NoticeID::CHANGEPAGE), 1u);
  Recorder other;
  // Equality needs both the same object and the same member; these two checks vary one of them at
  // a time.
  EXPECT_FALSE(NoticeCall(&r, &Recorder::On) == NoticeCall(&other, &Recorder::On));
  EXPECT_FALSE(NoticeCall(&r, &Recorder::On) == NoticeCall(&r, &Recorder::Other));
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {0, 1001, 1});
  // One entry although On was registered twice; the 3 is the length of {0, 1001, 1}.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"CHANGEPAGE/3"}));

  // Unregistering an unknown handler or id changes nothing; the last one removes the id.
  NoticeUI::UnRegisterNotice(NoticeID::CHANGEPAGE, NoticeCall(&r, &Recorder::Other));
  // Handler a is registered, but under UPDATEJUICE. Looking it up under BOMBSTART must not leave
  // an empty entry behind, which HasNotice checks below.
  NoticeUI::UnRegisterNotice(NoticeID::BOMBSTART, a);
  EXPECT_TRUE(NoticeUI::HasNotice(NoticeID::CHANGEPAGE));
  EXPECT_FALSE(NoticeUI::HasNotice(NoticeID::BOMBSTART));
  NoticeUI::UnRegisterNotice(NoticeID::CHANGEPAGE, NoticeCall(&r, &Recorder::On));
  EXPECT_FALSE(NoticeUI::HasNotice(NoticeID::CHANGEPAGE));

  // No handlers: nothing happens, nothing is logged.
  engine::LogCapture log;
  NoticeUI::Broadcast(NoticeID::ZOne, {1});
  EXPECT_TRUE(log.Entries().empty());
}

TEST(NoticeUI, FailingHandlersAreLoggedAndTheRestStillRun) {
  engine::App app;
  engine::LogCapture log;
  std::vector<std::string> seen;
  NoticeUI::RegisterNotice(NoticeID::DIEOPTION, NoticeCall::From([&](NoticeID, const NoticeArgs& args) {
                             seen.push_back("first:" + std::to_string(Qz::NoticeArg<int>(args, 0)));
                           }));
  // An empty call is accepted into the list and fails only when the walk reaches it. It leaves no
  // mark in seen, only in the error count.
  NoticeUI::RegisterNotice(NoticeID::DIEOPTION, NoticeCall());  // a missing handler
  // The broadcast passes an int, so reading it as std::string fails. The push comes first, to
  // prove that the handler was entered.
  NoticeUI::RegisterNotice(NoticeID::DIEOPTION, NoticeCall::From([&](NoticeID, const NoticeArgs& args) {
                             seen.push_back("wrong type");
                             (void)Qz::NoticeArg<std::string>(args, 0);
                           }));
  NoticeUI::RegisterNotice(NoticeID::DIEOPTION, NoticeCall::From([&](NoticeID, const NoticeArgs&) {
                             seen.push_back("throws");
                             throw std::runtime_error("boom in handler");
                           }));
  NoticeUI::Broadcast(NoticeID::DIEOPTION, {7});
  // Newest first: the throwing handler, the mistyped read, the empty call (silent here), then the
  // oldest, which still gets its 7.
  EXPECT_EQ(seen, (std::vector<std::string>{"throws", "wrong type", "first:7"}));
  // One error each for the exception, the mistyped read and the empty call.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
  // The logged text joins the exception's own message with a line naming the broadcast id, so the
  // failing notice can be traced from the log.
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "boom in handler\n  at Qz.NoticeUI.Broadcast(DIEOPTION)"));

  // Too few arguments fail the same way, without reading past the list.
  log.Clear();
  seen.clear();
  NoticeUI::Broadcast(NoticeID::DIEOPTION);
  EXPECT_EQ(seen, (std::vector<std::string>{"throws", "wrong type"}));
  // Now the oldest handler fails too: it reads argument 0 before it can push, so "first" is
  // missing from seen and the errors rise from 3 to 4.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
}

TEST(NoticeUI, HandlersChangingTheListDuringABroadcast) {
  engine::App app;
  std::vector<std::string> seen;
  // Declared ahead of the lambdas because self has to name its own handle. The bodies capture by
  // reference and so see the values assigned later; these variables must outlive the broadcasts.
  NoticeCall first, self, killer, late;
  first = NoticeCall::From([&](NoticeID, const NoticeArgs&) { seen.push_back("first"); });
  auto second = NoticeCall::From([&](NoticeID, const NoticeArgs&) { seen.push_back("second"); });
  self = NoticeCall::From([&](NoticeID id, const NoticeArgs&) {
    seen.push_back("self");
    // Removes the handler that is running at this moment; the walk must still go on to the older
    // ones.
    NoticeUI::UnRegisterNotice(id, self);
  });
  late = NoticeCall::From([&](NoticeID, const NoticeArgs&) { seen.push_back("late"); });
  killer = NoticeCall::From([&](NoticeID id, const NoticeArgs&) {
    seen.push_back("killer");
    NoticeUI::UnRegisterNotice(id, second);  // an older one goes away
    NoticeUI::RegisterNotice(id, late);      // a new one joins behind the walk
  });
  NoticeUI::RegisterNotice(NoticeID::INITSELLPAGE, first);
  NoticeUI::RegisterNotice(NoticeID::INITSELLPAGE, second);
  NoticeUI::RegisterNotice(NoticeID::INITSELLPAGE, self);
  NoticeUI::RegisterNotice(NoticeID::INITSELLPAGE, killer);
  NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
  // The order would be killer, self, second, first. Killer drops second before the walk gets
  // there, and late joins as the newest, ahead of killer, a place the walk has already passed.
  EXPECT_EQ(seen, (std::vector<std::string>{"killer", "self", "first"}));
  seen.clear();
  NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
  // Late is now the newest and runs first. Killer repeats its two edits without effect: second is
  // already gone and late is already listed. That leaves first, killer and late, the 3 counted
  // below.
  EXPECT_EQ(seen, (std::vector<std::string>{"late", "killer", "first"}));
  EXPECT_EQ(NoticeUI::HandlerCount(NoticeID::INITSELLPAGE), 3u);
}

// Broadcasts inside broadcasts: each walk keeps its own list to the end (however deep the nesting
// goes), and a kept list broadcast again from its own handler gives the inner call a list of its own.
TEST(NoticeUI, NestedBroadcastsEachWalkTheirOwnList) {
  engine::App app;
  std::vector<std::string> seen;
  KeptNoticeArgs kept;
  // Counts outer calls that have finished, so it stays 0 until the innermost level returns.
  int depth = 0;
  auto outer = NoticeCall::From([&](NoticeID, const NoticeArgs& args) {
    const int level = NoticeArg<int>(args, 0);
    seen.push_back("outer " + std::to_string(level));
    // Levels 0 to 5 broadcast again from inside the handler and level 6 ends the chain, giving
    // seven walks in all.
    if (level < 6) kept.Broadcast(NoticeID::INITSELLPAGE, level + 1, std::string("inner"));
    // The items this call was given, whatever the nested calls were given.
    seen.push_back("after " + std::to_string(NoticeArg<int>(args, 0)) + " " +
                   NoticeArg<std::string>(args, 1));
    ++depth;
  });
  // Registered before outer, so it runs after it in each walk, when all deeper walks are done. Its
  // number shows whether that walk still has its own arguments.
  auto older = NoticeCall::From([&](NoticeID, const NoticeArgs& args) {
    seen.push_back("older " + std::to_string(NoticeArg<int>(args, 0)));
  });
  NoticeUI::RegisterNotice(NoticeID::INITSELLPAGE, older);
  NoticeUI::RegisterNotice(NoticeID::INITSELLPAGE, outer);
  kept.Broadcast(NoticeID::INITSELLPAGE, 0, std::string("first"));
  EXPECT_EQ(depth, 7);
  // Seven levels with three entries each. Indices 0 to 6 hold the "outer" lines going down; from 7
  // on, "after" and "older" alternate on the way back, so level n has its "after" at 7 + 2 * (6 -
  // n), which is 19 for level 0.
  ASSERT_EQ(seen.size(), 21u);
  EXPECT_EQ(seen[0], "outer 0");
  EXPECT_EQ(seen[6], "outer 6");
  EXPECT_EQ(seen[7], "after 6 inner");
  EXPECT_EQ(seen[8], "older 6");
  EXPECT_EQ(seen[19], "after 0 first");
  EXPECT_EQ(seen[20], "older 0");
  // The kept list is free again: the next broadcast is an outer one.
  seen.clear();
  // Level 6 does not nest, so a single walk leaves exactly three entries.
  kept.Broadcast(NoticeID::INITSELLPAGE, 6, std::string("again"));
  EXPECT_EQ(seen, (std::vector<std::string>{"outer 6", "after 6 again", "older 6"}));
}

// Unlike Recorder this is an engine object, so a handler bound to it can be told apart from one
// whose target has been destroyed.
struct PageHandler : engine::Behaviour {
  int calls = 0;
  void On(NoticeID, const NoticeArgs&) { ++calls; }
};

TEST(NoticeUI, AHandlerOfADestroyedObjectFailsInsteadOfBeingCalled) {
  engine::App app;
  auto* page = engine::GameObject::Create("page")->AddComponent<PageHandler>();
  int others = 0;
  NoticeUI::RegisterNotice(NoticeID::INITGAMEPAGE,
                           NoticeCall::From([&](NoticeID, const NoticeArgs&) { ++others; }));
  // Registered second and thus called first: the count in others shows whether the walk survives a
  // failure here.
  NoticeUI::RegisterNotice(NoticeID::INITGAMEPAGE, NoticeCall(page, &PageHandler::On));
  NoticeUI::Broadcast(NoticeID::INITGAMEPAGE);
  EXPECT_EQ(page->calls, 1);
  // The handler is not unregistered, so the table still holds it. After the frames below, page
  // must not be dereferenced; the later checks use only others and the log.
  engine::Object::Destroy(page->gameObject());
  app.StepFrames(2);  // its memory is gone now
  engine::LogCapture log;
  NoticeUI::Broadcast(NoticeID::INITGAMEPAGE);
  EXPECT_EQ(others, 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "destroyed"));
}

TEST(NoticeUI, FreshAppFreshTable) {
  {
    // The inner scope ends this App before the next one is made, with its handler still
    // registered.
    engine::App app;
    NoticeUI::RegisterNotice(NoticeID::UPDATELIFE, NoticeCall::From([](NoticeID, const NoticeArgs&) {}));
    EXPECT_TRUE(NoticeUI::HasNotice(NoticeID::UPDATELIFE));
  }
  engine::App app;
  EXPECT_FALSE(NoticeUI::HasNotice(NoticeID::UPDATELIFE));
}

}  // namespace
