// A fresh App with the fixture package "Kit" added, for the UI toolkit's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GList.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Timers.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UIHarness.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/Window.h"

namespace kvtest {

using namespace engine::ui;

// A new fixture is built for each test, and its App member exists before SetUp runs, so the
// package is loaded into a living App.
class UITest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so tests can call Main() without checking
  // that the package loaded.
  void SetUp() override { ASSERT_NE(UIPackage::AddPackage(KV_FIXTURES_DIR + "/ui/Kit.json"), nullptr); }
  std::unique_ptr<GComponent> Main() { return UIPackage::CreateComponent("Kit", "Main"); }

  engine::App app;
};

// A window whose hooks write to a shared journal.
class JournalWindow : public Window {
 public:
  // The journal is borrowed and written without a null check, so it must outlive the window.
  JournalWindow(std::string tag, std::vector<std::string>* journal)
      : tag_(std::move(tag)), journal_(journal) {
    // This reads the member because the parameter has already been moved from.
    name = tag_;
    auto pane = std::make_unique<GComponent>();
    pane->SetSize(720, 1280);
    SetContentPane(std::move(pane));
  }
  // Each optional callback runs after its hook's journal entry, so whatever it triggers is
  // recorded later.
  std::function<void()> onInit, onShown, onHide;

 protected:
  void OnInit() override {
    journal_->push_back(tag_ + ".OnInit");
    if (onInit) onInit();
  }
  void OnShown() override {
    journal_->push_back(tag_ + ".OnShown");
    if (onShown) onShown();
  }
  void OnHide() override {
    journal_->push_back(tag_ + ".OnHide");
    if (onHide) onHide();
  }
  void DoShowAnimation() override {
    // Written before the base call, so entries made during the animation's start follow this one.
    journal_->push_back(tag_ + ".DoShowAnimation");
    Window::DoShowAnimation();
  }
  void DoHideAnimation() override {
    journal_->push_back(tag_ + ".DoHideAnimation");
    Window::DoHideAnimation();
  }

 private:
  std::string tag_;
  std::vector<std::string>* journal_;
};

}  // namespace kvtest
