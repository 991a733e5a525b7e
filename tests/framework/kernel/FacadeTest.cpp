/*
 * Exercises the facade as the place where managers are started, stored by name and fetched by
 * type, and as the sender of messages to views. The fixture first swaps the global factory
 * registry for a known set, and StartUp then turns those factories into components on the GameMain
 * object. Registration therefore has to come before StartUp. Lookups that should fail are checked
 * through their null result, and in several cases through the captured error log as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "framework/kernel/AppConst.h"
#include "framework/kernel/Base.h"
#include "framework/kernel/Controller.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/ManagerRegistry.h"
#include "framework/kernel/TimerManager.h"

namespace {

// Stand-ins for managers built elsewhere, registered by name the way their owners do.
class TestResources : public BaseFramework::Manager {};
class TestWindows : public BaseFramework::Manager {};
class TestHttp : public BaseFramework::Manager {};

using BaseFramework::AppFacade;
using BaseFramework::ManagerName;

// Records each message as name=body, so a message without a body reads "StartUp=null". The second
// list can still be read once the view and its own list are gone.
struct ProbeView : BaseFramework::View {
  std::vector<std::string> got;
  std::vector<std::string>* alsoTo = nullptr;  // a list that outlives the view
  void OnMessage(const BaseFramework::IMessage& m) override {
    got.push_back(m.Name() + "=" + BaseFramework::Message::BodyText(m.Body()));
    if (alsoTo) alsoTo->push_back(got.back());
  }
};

const char* const kNames[] = {ManagerName::Timer, ManagerName::Resource, ManagerName::Thread,
                              ManagerName::Http,  ManagerName::PkgUI,    ManagerName::Game};

// The start-up sees the real timer manager and two stand-ins; the registry is put back after.
struct FacadeTest : ::testing::Test {
  // Holds copies of the factories, since the registry's own entries are removed during the test.
  std::vector<std::pair<std::string, BaseFramework::ManagerFactory>> saved;
  void SetUp() override {
    // A name without a factory isn't saved, so it is absent again after TearDown.
    for (const char* n : kNames)
      if (auto* f = BaseFramework::FindManagerFactory(n)) saved.emplace_back(n, *f);
    // Timer keeps its real factory. Wrapping the name in a string compares the text, not the
    // pointers.
    for (const char* n : kNames)
      if (std::string(n) != ManagerName::Timer) BaseFramework::UnregisterManagerFactory(n);
    // Registered in the reverse of the order the start-up test expects, so that test shows the
    // order doesn't come from registration.
    BaseFramework::RegisterManager<TestWindows>(ManagerName::PkgUI);
    BaseFramework::RegisterManager<TestResources>(ManagerName::Resource);
  }
  void TearDown() override {
    for (const char* n : kNames) BaseFramework::UnregisterManagerFactory(n);
    for (auto& [n, f] : saved) BaseFramework::RegisterManagerFactory(n, f);
  }
  // Members initialise in declaration order, so the App must stay above the object created in it.
  engine::App app;
  engine::GameObject* gameMain = engine::GameObject::Create("GameMain");
};

TEST_F(FacadeTest, StartUpAddsTheRegisteredManagersInOrderOnce) {
  auto& f = AppFacade::Instance();
  EXPECT_TRUE(f.HasCommand("StartUp"));
  f.StartUp();
  // The start-up command removes itself from use once run, which is what makes a second StartUp
  // harmless.
  EXPECT_FALSE(f.HasCommand("StartUp"));
  auto components = gameMain->GetComponents<BaseFramework::Manager>();
  ASSERT_EQ(components.size(), 3u);
  EXPECT_NE(dynamic_cast<BaseFramework::TimerManager*>(components[0]), nullptr);
  EXPECT_NE(dynamic_cast<TestResources*>(components[1]), nullptr);
  EXPECT_NE(dynamic_cast<TestWindows*>(components[2]), nullptr);
  // The timer manager is stored under "TimeManager"; the spelling "TimerManager" finds nothing.
  EXPECT_EQ(f.GetManager<BaseFramework::TimerManager>("TimeManager"), components[0]);
  EXPECT_EQ(f.GetManager<BaseFramework::TimerManager>("TimerManager"), nullptr);
  EXPECT_EQ(f.GetPkgUIManager<TestWindows>(), components[2]);

  // A second start-up adds nothing and raises nothing.
  engine::LogCapture log;
  f.StartUp();
  EXPECT_EQ(gameMain->GetComponents<BaseFramework::Manager>().size(), 3u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(FacadeTest, AddGetAndRemoveManagers) {
  auto& f = AppFacade::Instance();
  // The first add returns null although the manager was created, so callers have to fetch it; only
  // a repeated add returns the instance.
  EXPECT_EQ(f.AddManager<BaseFramework::TimerManager>("TimeManager"), nullptr);  // added, null
  auto* timer = f.GetManager<BaseFramework::TimerManager>("TimeManager");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->gameObject(), gameMain);
  EXPECT_EQ(f.AddManager<BaseFramework::TimerManager>("TimeManager"), timer);  // the existing one

  engine::LogCapture log;
  // The name exists but holds another type, so the result is null and one error is logged.
  EXPECT_EQ(f.GetManager<TestHttp>("TimeManager"), nullptr);  // another kind
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(f.GetPkgUIManager<TestWindows>(), nullptr);  // before the start-up: an error
  EXPECT_TRUE(log.Contains("PkgUIManager"));

  // This overload stores a manager that already exists, even one sitting on an object other than
  // GameMain.
  auto* other = engine::GameObject::Create("elsewhere")->AddComponent<TestHttp>();
  f.AddManager("HttpManager", other);
  f.AddManager("HttpManager", timer);  // the first entry stays
  EXPECT_EQ(f.GetManager<TestHttp>("HttpManager"), other);

  // The reference turns false when its component is destroyed, which shows that removal does more
  // than drop the name. The frame step lets that destruction finish.
  engine::Ref<BaseFramework::TimerManager> ref = timer;
  f.RemoveManager("TimeManager");
  f.RemoveManager("never registered");
  EXPECT_FALSE(f.HasManager("TimeManager"));
  app.StepFrames(1);
  EXPECT_FALSE(ref);  // its component was destroyed
}

TEST_F(FacadeTest, BaseAccessorsAndMessagesToViews) {
  auto& f = AppFacade::Instance();
  f.StartUp();
  auto* view = engine::GameObject::Create("view")->AddComponent<ProbeView>();
  EXPECT_EQ(view->facade(), &f);
  EXPECT_NE(view->TimerManager(), nullptr);
  EXPECT_NE(view->ResManager<TestResources>(), nullptr);
  EXPECT_EQ(view->SoundManager<BaseFramework::Manager>(), nullptr);  // never registered
  // This null must not be remembered by the view, or the fetch after the add below would fail too.
  EXPECT_EQ(view->HttpManager<TestHttp>(), nullptr);
  // A fetch that found nothing is tried again.
  f.AddManager<TestHttp>(ManagerName::Http);
  EXPECT_NE(view->HttpManager<TestHttp>(), nullptr);

  // An empty list is accepted and doesn't block the real registration that follows.
  view->RegisterMessage(view, {});
  view->RegisterMessage(view, {BaseFramework::NotiConst::UPDATE_MESSAGE, "StartUp"});
  f.SendMessageCommand(BaseFramework::NotiConst::UPDATE_MESSAGE, std::string("正在更新"));
  f.SendMessageCommand("StartUp");  // its command is gone: the view hears it now
  // The view never registered for this name, so it adds no third entry.
  f.SendMessageCommand(BaseFramework::NotiConst::UPDATE_FAIL);
  EXPECT_EQ(view->got, (std::vector<std::string>{"UpdateMessage=正在更新", "StartUp=null"}));
  view->RemoveMessage(view, {"StartUp"});
  f.SendMessageCommand("StartUp");
  EXPECT_EQ(view->got.size(), 2u);

  // A destroyed view hears nothing more, from the moment it is destroyed (its memory lasts to the
  // end of the frame) and after.
  std::vector<std::string> heardAfter;
  view->alsoTo = &heardAfter;
  f.SendMessageCommand(BaseFramework::NotiConst::UPDATE_MESSAGE, std::string("alive"));
  EXPECT_EQ(heardAfter, std::vector<std::string>{"UpdateMessage=alive"});
  // Dropping the "alive" entry lets the final empty check cover both later sends.
  heardAfter.clear();
  engine::Object::DestroyImmediate(view->gameObject());
  EXPECT_FALSE(BaseFramework::Controller::Instance().HasView(view));
  f.SendMessageCommand(BaseFramework::NotiConst::UPDATE_MESSAGE, std::string("same frame"));
  app.StepFrames(1);
  f.SendMessageCommand(BaseFramework::NotiConst::UPDATE_MESSAGE, std::string("next frame"));
  EXPECT_TRUE(heardAfter.empty());
}

// Doesn't derive from Manager, so it can't be stored as a component.
struct PlainWindows {
  int shown = 0;
};

TEST_F(FacadeTest, APlainManagerIsFetchedAsItsOwnType) {
  auto& f = AppFacade::Instance();
  PlainWindows windows;
  // The facade gets a pointer to a local variable, so the entry is removed again before the test
  // ends.
  f.AddManager(ManagerName::PkgUI, &windows);
  EXPECT_EQ(f.GetPkgUIManager<PlainWindows>(), &windows);
  engine::LogCapture log;
  EXPECT_EQ(f.GetManager<TestWindows>(ManagerName::PkgUI), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  f.RemoveManager(ManagerName::PkgUI);
  EXPECT_FALSE(f.HasManager(ManagerName::PkgUI));
}

TEST_F(FacadeTest, NoStartObjectIsAClearError) {
  // The fixture's pointer is stale from here on; TearDown touches only the registry, so it doesn't
  // use it.
  engine::Object::DestroyImmediate(gameMain);
  engine::LogCapture log;
  auto& f = AppFacade::Instance();
  f.StartUp();
  // Without the start object no manager is added, not even the timer, and the log names the object
  // that was expected.
  EXPECT_FALSE(f.HasManager("TimeManager"));
  EXPECT_TRUE(log.Contains("GameMain"));
}

}  // namespace
