/*
 * Checks the text form of messages and how the controller routes them: a registered command takes
 * a message, otherwise the views registered for its name receive it in turn. The recording command
 * and view append to one log through a shared pointer, so one expected list proves both who was
 * called and in what order. Each controller test points it at its own local log before it executes
 * a message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "framework/kernel/Controller.h"
#include "framework/kernel/Message.h"

namespace {

using BaseFramework::CommandTypeOf;
using BaseFramework::Controller;
using BaseFramework::IMessage;
using BaseFramework::Message;

// The controller makes commands from their type alone, so a command can't be handed a log and
// reaches it through this pointer.
std::vector<std::string>* gLog = nullptr;

struct RecordingCommand : BaseFramework::ControllerCommand {
  // Logging construction separately shows whether a command object is reused or made anew.
  RecordingCommand() { gLog->push_back("made"); }
  void Execute(const IMessage& m) override { gLog->push_back("command:" + m.Name()); }
};

struct RecordingView : BaseFramework::IView {
  std::string name;
  explicit RecordingView(std::string n) : name(std::move(n)) {}
  void OnMessage(const IMessage& m) override { gLog->push_back(name + ":" + m.Name()); }
};

TEST(Message, TextForm) {
  EXPECT_EQ(Message("X").ToString(), "Notification Name: X\nBody:null\nType:null");
  EXPECT_EQ(Message("X", std::string("hi"), std::string("t")).ToString(),
            "Notification Name: X\nBody:hi\nType:t");
  EXPECT_EQ(Message("X", 42).ToString(), "Notification Name: X\nBody:42\nType:null");
}

TEST(Controller, CommandsHideViewsAndViewsKeepTheirOrder) {
  engine::App app;
  std::vector<std::string> log;
  gLog = &log;
  auto& c = Controller::Instance();
  RecordingView v1("v1"), v2("v2");
  c.RegisterViewCommand(&v2, {"N1", "N2"});
  c.RegisterViewCommand(&v1, {"N2"});
  // Repeating N2 neither duplicates it in the list nor moves v2 behind v1: N1, N2 plus N2, N3
  // gives N1, N2, N3.
  c.RegisterViewCommand(&v2, {"N2", "N3"});
  EXPECT_EQ(c.ViewCommands(&v2), (std::vector<std::string>{"N1", "N2", "N3"}));

  c.ExecuteCommand(Message("N2"));
  EXPECT_EQ(log, (std::vector<std::string>{"v2:N2", "v1:N2"}));

  log.clear();
  // From here the command takes N2 and both views stay silent. Two messages give two made/command
  // pairs, one new object each.
  c.RegisterCommand("N2", CommandTypeOf<RecordingCommand>());
  c.ExecuteCommand(Message("N2"));
  c.ExecuteCommand(Message("N2"));
  c.ExecuteCommand(Message("nobody listens"));
  EXPECT_EQ(log, (std::vector<std::string>{"made", "command:N2", "made", "command:N2"}));
  EXPECT_TRUE(c.HasCommand("N2"));
  c.RemoveCommand("N2");
  c.RemoveCommand("never there");
  EXPECT_FALSE(c.HasCommand("N2"));

  // A view with no names left is still known to the controller, and v1 keeps its own N2.
  c.RemoveViewCommand(&v2, {"N1", "N2", "N3"});
  EXPECT_TRUE(c.HasView(&v2));
  EXPECT_TRUE(c.ViewCommands(&v2).empty());
  log.clear();
  c.ExecuteCommand(Message("N2"));
  EXPECT_EQ(log, (std::vector<std::string>{"v1:N2"}));
}

TEST(Controller, AViewThatWentAwayIsForgotten) {
  engine::App app;
  std::vector<std::string> log;
  gLog = &log;
  auto& c = Controller::Instance();
  auto gone = std::make_unique<RecordingView>("gone");
  RecordingView stays("stays");
  c.RegisterViewCommand(gone.get(), {"M"});
  c.RegisterViewCommand(&stays, {"M"});
  // The address is saved now because the pointer is null after the reset.
  const void* where = gone.get();
  gone.reset();
  c.ExecuteCommand(Message("M"));
  EXPECT_EQ(log, (std::vector<std::string>{"stays:M"}));
  EXPECT_FALSE(c.HasView(static_cast<const BaseFramework::IView*>(where)));
}

}  // namespace
