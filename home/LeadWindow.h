// The story lead-in a new player sees over the tree house: the mascot's story (chapter 1 of the
// home tutorial), a tree that becomes a house, then the hand-over to chapter 2. Opened by the
// start-up with ShowWnd("LeadWindow") when the lead-in was never finished; package "Guide",
// component "LeadWindow": transitions "t0", "t1" (the opening), "t2" (building); "homeMonkey",
// "Talk", the buttons "Next" (skip), "tree_F", "Get", "tree_S", the effect holder "effect";
// controllers "Step", "TreeBtn", "prop", "skip", "GetTree".
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"
#include "home/HomeDialog.h"

namespace engine {
class GameObject;
}

class LeadWindow : public HomeDialog {
 public:
  LeadWindow() : HomeDialog("Guide", "LeadWindow", false) {}
  ~LeadWindow() override;

  static void CheckGuide(engine::ui::GObject* gButton);
  void playAnimation(const std::string& AnimationName);
  static void SetBtnEnable(engine::ui::GObject* gObject);
  void ShowFirst();
  void ShowEffect();
  void CallBack();

  engine::ui::GSkeletonLoader* gLoader3D = nullptr;
  engine::ui::Transition* bgAnim = nullptr;
  engine::ui::Transition* maskAnima = nullptr;
  engine::ui::Transition* propAnima = nullptr;
  engine::ui::GObject* talkText = nullptr;
  engine::Ref<engine::GameObject> FinashEffect;
  engine::Ref<engine::GameObject> BuildingEffect;
  bool isPlaying = false;

 protected:
  void Init() override;
  void Shown() override {
    ShowFirst();
    KeepSkipOnTop();
  }
  void Hidden() override;

 private:
  // "tree_S" and "Next": the lead-in ends, chapter 1 closes and chapter 2 may begin.
  void Finish(engine::ui::GObject* button, bool skipped);
  void Page(const char* controller, int page);
  // The tutorial's talk layer stands over the lead-in and takes every tap: "Next" (skip) is kept above
  // it as a pop-up of the root while the window shows. A press elsewhere sends pop-ups away; it is back
  // within a tenth of a second.
  void KeepSkipOnTop();
  // Timers of the scene outlive nothing: each checks the window still stands.
  std::shared_ptr<LeadWindow*> alive_ = std::make_shared<LeadWindow*>(this);
};
