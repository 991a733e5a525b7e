/*
 * Plays the lead-in as a chain of transitions, taps and timers, each stage switching controller
 * pages to show what the next one needs. The opening ends with the tree button offered; tapping it
 * starts the building effect, and two timers later the finished house can be collected. Both ways
 * out, skipping and tapping the house, meet in Finish, which saves the progress and closes the
 * window. Delayed callbacks reach the window through a weak pointer to alive_, so they do nothing
 * once it is destroyed.
 */
#include "home/LeadWindow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/pool/Templates.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Timers.h"
#include "framework/kernel/RootModule.h"
#include "home/HomeUI.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"

using engine::Log;
using engine::ui::GObject;
namespace HomeUI = Qz::HomeUI;

namespace {

// Runs `fn` on the window after `seconds` of UI time, unless the window is gone by then.
void After(float seconds, const std::shared_ptr<LeadWindow*>& alive, void (*fn)(LeadWindow&)) {
  // The timer keeps only a weak pointer, so a pending timer does not prolong the token's life. As
  // fn is a plain function pointer, the lambdas passed here cannot capture and must work through
  // the window they are handed.
  std::weak_ptr<LeadWindow*> weak = alive;
  engine::ui::Timers::Add(seconds, [weak, fn] {
    if (auto w = weak.lock()) fn(**w);
  });
}

// Returns null when the template cannot be loaded; the callers then go on without the effect, so
// the story still reaches its end.
engine::GameObject* Instantiate(const char* path) {
  engine::GameObject* original = engine::pool::Templates::Load(path);
  if (!original) {
    Log::Warning("LeadWindow: no effect \"", path, "\"; skipped");
    return nullptr;
  }
  return engine::GameObject::Instantiate(original);
}

}  // namespace

LeadWindow::~LeadWindow() {
  // Expires the weak pointers before the members and the base are torn down, so a callback that
  // fires from then on finds no window.
  alive_.reset();
}

void LeadWindow::Page(const char* controller, int page) {
  HomeUI::SetPage(contentPane(), controller, page);
}

void LeadWindow::CheckGuide(GObject* gButton) {
  if (auto* manager = HomeUI::Manager()) manager->CheckGuide(gButton);
}

void LeadWindow::SetBtnEnable(GObject* gObject) {
  HomeUI::SetBtnEnable(gObject);
}

// Caches the transitions and widgets and wires the buttons. A missing child or transition leaves
// its pointer null, so later users test the pointers first.
void LeadWindow::Init() {
  bgAnim = contentPane()->GetTransition("t0");
  maskAnima = contentPane()->GetTransition("t1");
  propAnima = contentPane()->GetTransition("t2");
  if (GObject* monkey = Child("homeMonkey")) gLoader3D = monkey->asSkeleton();
  talkText = Child("Talk");
  if (GObject* next = Child("Next")) next->onClick.Add([this, next] { Finish(next, true); });
  if (GObject* get = Child("Get"))
    get->onClick.Add([this, get] {
      SetBtnEnable(get);
      HomeUI::PlayClick();
      Page("GetTree", 0);
      CheckGuide(get);
    });
  if (GObject* tree = Child("tree_F"))
    tree->onClick.Add([this, tree] {
      auto* manager = HomeUI::Manager();
      // The tree answers only at tutorial step 4. A tap at another step returns before the button
      // is disabled, so it can still be tapped when its step comes.
      if (!manager || manager->stepNowForListBtn != 4) return;
      SetBtnEnable(tree);
      HomeUI::PlayClick();
      playAnimation("drinkjuice");
      ShowEffect();
      CheckGuide(tree);
    });
  if (GObject* house = Child("tree_S")) house->onClick.Add([this, house] { Finish(house, false); });
}

// Re-arms itself every 0.1 seconds and ends at the first run that finds the window not showing;
// Shown starts it again. The search through the open pop-ups keeps a button that is already up
// from being shown a second time.
void LeadWindow::KeepSkipOnTop() {
  if (!isShowing()) return;
  if (GObject* next = Child("Next")) {
    auto& root = engine::ui::GRoot::inst();
    const auto popups = root.Popups();
    if (std::find(popups.begin(), popups.end(), next) == popups.end()) root.ShowPopup(next);
  }
  After(0.1f, alive_, [](LeadWindow& w) { w.KeepSkipOnTop(); });
}

void LeadWindow::Hidden() {
  // KeepSkipOnTop handed the button to the root as a pop-up, so it has to be taken back there when
  // the window hides.
  if (GObject* next = Child("Next")) engine::ui::GRoot::inst().HidePopup(next);
}

// The callbacks are built last to first: bgAnim runs second, which plays maskAnima, which runs
// opened. If a transition is missing, its follow-up is called directly, so the tree button is
// offered in either case.
void LeadWindow::ShowFirst() {
  if (GObject* effect = Child("effect")) effect->visible = false;
  std::weak_ptr<LeadWindow*> weak = alive_;
  auto opened = [weak] {
    auto w = weak.lock();
    if (!w) return;
    LeadWindow& lead = **w;
    lead.Page("Step", 1);
    lead.playAnimation("stand");
    CheckGuide(nullptr);
    lead.Page("TreeBtn", 1);
  };
  auto second = [weak, opened] {
    auto w = weak.lock();
    if (!w) return;
    if ((*w)->maskAnima)
      (*w)->maskAnima->Play(opened);
    else
      opened();
  };
  if (bgAnim)
    bgAnim->Play(second);
  else
    second();
}

void LeadWindow::playAnimation(const std::string& AnimationName) {
  // The flag is raised before the skeleton is checked, so it is set for anything but "stand" even
  // when there is no mascot to animate.
  if (AnimationName != "stand") isPlaying = true;
  if (!gLoader3D) return;
  gLoader3D->animationTimeScale = 1;
  gLoader3D->timeScale = 1;
  gLoader3D->Play(AnimationName, false);
}

// Starts the building stage: the effect is made on first use and kept for later calls, the tree
// button's page is changed, and CallBack follows after 2 seconds.
void LeadWindow::ShowEffect() {
  if (!BuildingEffect)
    if (engine::GameObject* made = Instantiate("BuildTree3"))
      BuildingEffect = engine::Ref<engine::GameObject>(made);
  Page("prop", 1);
  if (propAnima) propAnima->Play();
  GObject* holder = Child("effect");
  if (holder) {
    holder->visible = true;
    if (auto* graph = holder->asGraph(); graph && BuildingEffect) graph->SetNativeObject(BuildingEffect);
    // The holder follows the tree's current place: a tree at (300, 200) puts the effect at (360,
    // 260).
    if (GObject* tree = Child("tree_F")) holder->SetXY(tree->x + 60, tree->y + 60);
  }
  if (engine::GameObject* effect = BuildingEffect.get()) effect->SetActive(true);
  Page("TreeBtn", 0);
  Page("skip", 1);
  After(2, alive_, [](LeadWindow& w) { w.CallBack(); });
}

// Second stage, 2 seconds after the tap: swaps the building effect for the finishing one and makes
// the mascot jump. One second later, 3 seconds after the tap, the "GetTree" page opens and the
// effect holder is hidden.
void LeadWindow::CallBack() {
  Page("prop", 0);
  if (engine::GameObject* effect = BuildingEffect.get()) effect->SetActive(false);
  if (engine::GameObject* made = Instantiate("ChangeItem")) {
    FinashEffect = engine::Ref<engine::GameObject>(made);
    if (GObject* holder = Child("effect"))
      if (auto* graph = holder->asGraph()) graph->SetNativeObject(FinashEffect);
    made->SetActive(true);
    made->transform()->SetLocalScale(engine::Vector3(100, 100, 100));
  }
  Page("Step", 2);
  playAnimation("jump");
  After(1, alive_, [](LeadWindow& w) {
    w.Page("GetTree", 1);
    w.Page("TreeBtn", 2);
    w.Page("skip", 0);
    if (GObject* holder = w.Child("effect")) holder->visible = false;
  });
}

void LeadWindow::Finish(GObject* button, bool skipped) {
  if (skipped) {
    // An opening cut short never reaches its last stage.
    if (maskAnima) maskAnima->Stop(true, false);
    if (bgAnim) bgAnim->Stop(true, false);
  }
  SetBtnEnable(button);
  HomeUI::PlayClick();
  Qz::RootModule* root = Qz::RootModule::Instance();
  // Saves the next tutorial index, for example 1 when the current one is 0, before CheckGuide
  // runs, so that the guide goes on from the new chapter.
  if (auto* tutorial = root ? root->GetModule<Qz::InstructModule>() : nullptr)
    tutorial->SaveInstructIndex(tutorial->instructIndex + 1);
  else
    Log::Error("LeadWindow: no tutorial module; the lead-in's end is not saved");
  // Recorded even when the tutorial module is missing, so the start-up does not open the lead-in
  // again.
  Qz::PlayerInfo::SetLead(true);
  CheckGuide(button);
  CloseAll();
}
