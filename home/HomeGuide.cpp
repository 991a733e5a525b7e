/*
 * Drives the tutorial from saved progress to what the player sees. CheckGuide reads chapter and
 * step, picks a line, saves the next step and hands the line to ExcuteGuide, which sets a timer
 * whose callback highlights a component, talks or opens a slot. A line with nothing to wait for
 * calls CheckGuide again, so the chapter moves on by itself. The window manager holds the state
 * shared between checks and timers: the first-check flag, the count of started lines and the mark
 * of a restart already made. StoryTargetFaults stands apart and tests the table's paths without
 * showing a window.
 */
#include "home/HomeGuide.h"

#include <charconv>
#include <string>

#include "config/InstructConf.h"
#include "config/StoryLine.h"
#include "engine/core/Log.h"
#include "engine/ui/GList.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/Timers.h"
#include "engine/ui/UIPackage.h"
#include "engine/ui/WindowTypes.h"
#include "framework/kernel/RootModule.h"
#include "home/GuideView.h"
#include "home/HomeUI.h"
#include "home/PlatformPort.h"
#include "player/InstructModule.h"
#include "player/PlayerInfo.h"

namespace Qz::HomeGuide {

using BaseFramework::PkgUIManager;
using engine::Log;

namespace {

InstructModule* Tutorial() {
  RootModule* root = RootModule::Instance();
  return root ? root->GetModule<InstructModule>() : nullptr;
}

int32_t Level() {
  auto record = PlayerInfo::GetGameLv(1001);
  return record ? record->lv : 1;
}

GuideView* ShowGuideLayer(PkgUIManager& manager) {
  auto* guide = dynamic_cast<GuideView*>(manager.ShowLayer("GuideView"));
  if (!guide) {
    Log::Error("HomeGuide: no tutorial layer \"GuideView\"");
    return nullptr;
  }
  // A line shows: a later hidden target may restart the chapter again.
  manager.guideRestartedForHidden = false;
  return guide;
}

// A line whose target lies under something else waits with the layer hidden (taps reach the top
// window) and looks again a moment later, as long as no later line has been set going.
constexpr float kCoveredRetrySeconds = 0.25f;

// Declared ahead because this and WaitUntilUncovered call each other; `waited` marks a call that
// comes from the retry timer.
void ShowHighlight(PkgUIManager& manager, const StoryLine& row, bool waited = false);

void WaitUntilUncovered(PkgUIManager& manager, const StoryLine& row) {
  manager.HideLayer("GuideView");
  const int started = manager.guideLinesStarted;
  PkgUIManager* m = &manager;
  // The row is copied into the timer, which runs after the caller's reference is gone. If the
  // count was 7 and another line has since made it 8, this wait ends silently instead of covering
  // the newer line.
  engine::ui::Timers::Add(kCoveredRetrySeconds, [m, row, started] {
    if (m->guideLinesStarted == started) ShowHighlight(*m, row, true);
  });
}

void ShowHighlight(PkgUIManager& manager, const StoryLine& row, bool waited) {
  engine::ui::GComponent* target = nullptr;
  if (!row.comp.empty()) {
    target = manager.GetCompByPath(row.comp);
    if (!target) {
      // Nothing to point at: the layer goes away and the saved step stays, so the line comes back
      // when its window is there at a later check.
      Log::Error("HomeGuide: line ", row.step, " points at \"", row.comp, "\", which is not there; hidden");
      manager.HideLayer("GuideView");
      return;
    }
    // Restarts at most once until a line shows again. A target still hidden after that, or found
    // hidden on a retry, falls through to the covered test and waits, so a chapter whose first
    // target is hidden can't restart in a loop.
    if (!target->visibleInHierarchy() && !waited && !manager.guideRestartedForHidden) {
      // Hidden, not covered: what shows it was closed after the line was set going (the list closed
      // right after a card's look, before its confirm could be pointed at). No cover will lift, so
      // the tutorial goes where a start of the game would take it, by the same restart rules.
      Log::Warning("HomeGuide: line ", row.step, "'s target \"", row.comp,
                   "\" is hidden; the chapter goes on as a restart would take it");
      manager.guideRestartedForHidden = true;
      CheckGuide(manager, true);
      return;
    }
    if (!TopmostAtCentre(manager, target)) {
      if (!waited)
        Log::Warning("HomeGuide: line ", row.step, "'s target \"", row.comp,
                     "\" is covered; the line waits until it is uncovered");
      WaitUntilUncovered(manager, row);
      return;
    }
  }
  GuideView* guide = ShowGuideLayer(manager);
  if (!guide) return;
  guide->ShowTalk(!row.storyText.empty());
  // A line without a target gives the player nothing to tap, so the next check follows at once; a
  // target line stops here until the tapped window's own check.
  if (!target) {
    guide->DisActGuideComp();
    CheckGuide(manager);
    return;
  }
  guide->ClearText();
  if (!row.storyText.empty()) guide->ActGuideText(row.storyText, row.feel, row.player, row.tipPos);
  guide->ActGuideComp(target, row.handPos, row.tipPos);
  // For a walk through the tutorial: what shows, once its target is known to take the tap.
  Log::Debug("HomeGuide: line ", row.step, " shows over ", row.comp, ", topmost");
}

void ShowTalkLine(PkgUIManager& manager, const StoryLine& row) {
  GuideView* guide = ShowGuideLayer(manager);
  if (!guide) return;
  guide->ShowTalk(!row.storyText.empty());
  // With no words there is nothing to press Next for, so the tutorial goes straight to its next
  // check.
  if (row.storyText.empty()) {
    guide->DisActGuideText();
    CheckGuide(manager);
    return;
  }
  guide->ShowNextBtn(true);
  guide->ActGuideText(row.storyText, row.feel, row.player, row.tipPos);
  Log::Debug("HomeGuide: line ", row.step, " talks, Next");
}

// Puts the slot's controller on page 1, for slot 9 \"ItemCtrl_9\", then checks again at once,
// since this line itself waits for no tap. Without the window the chain stops, though the step is
// already saved.
void OpenSlot(PkgUIManager& manager, int slot) {
  engine::ui::Window* home = manager.GetWnd("HomeWindow");
  if (!home || !home->contentPane()) {
    Log::Error("HomeGuide: no tree-house window to offer slot ", slot, " in; skipped");
    return;
  }
  HomeUI::SetPage(home->contentPane(), "ItemCtrl_" + std::to_string(slot), 1);
  CheckGuide(manager);
}

}  // namespace

// The tutorial layer is left out: its cut-out is about to move onto the target.
bool TopmostAtCentre(PkgUIManager& manager, engine::ui::GComponent* target) {
  using engine::ui::GObject;
  const engine::ui::Vec2 centre = target->LocalToGlobal({target->width / 2, target->height / 2});
  engine::ui::Window* layer = manager.GetWnd("GuideView");
  // The layer may already be hidden, as a waiting line leaves it, so its old state is put back
  // rather than plain true.
  const bool layerVisible = layer && layer->visible;
  if (layer) layer->visible = false;
  GObject* hit = engine::ui::GRoot::inst().HitTest(centre);
  if (layer) layer->visible = layerVisible;
  auto windowOf = [](const GObject* o) -> const GObject* {
    for (; o; o = o->parent())
      if (dynamic_cast<const engine::ui::Window*>(o)) return o;
    return nullptr;
  };
  // Climbs from the object hit up to the root: a tap that lands on a label inside the target
  // button still counts as the target's.
  for (const GObject* o = hit; o; o = o->parent())
    if (o == target) return true;
  return !target->touchable && hit && windowOf(hit) == windowOf(target);
}

bool CheckGuideLevel(int lv) {
  return Level() <= lv + 1;
}

bool BuyYield() {
  const IntMap used = PlayerInfo::GetUsedDecoraItem();
  auto it = used.find(2);
  return it == used.end() || it->second == -1;
}

// Several exits leave the progress untouched, so the same line is tried again at the next check.
// The index is the number of finished chapters: index 3 means chapter 4 is running.
void CheckGuide(PkgUIManager& manager, bool restart) {
  if (!manager.isGuide) return;
  // Hidden before anything is decided, so an early return below leaves no stale line on screen.
  manager.HideLayer("GuideView");
  InstructModule* tutorial = Tutorial();
  if (!tutorial) {
    Log::Error("HomeGuide: no tutorial module");
    return;
  }
  const int32_t idx = tutorial->instructIndex;
  const int32_t chapter = idx + 1;
  if (idx < 0) {
    Log::Warning("HomeGuide: the tutorial index is not loaded (", idx, ")");
    return;
  }
  if (chapter > InstructConf::GetNum()) {
    Log::Debug("新手已结束");
    return;
  }
  int32_t pos = tutorial->GetInstuctSteps();
  if (pos < 0) {
    Log::Warning("HomeGuide: saved step ", pos, " of chapter ", chapter, " read as 0");
    pos = 0;
  }
  auto row = InstructConf::GetData(chapter);
  if (!row) return;  // the table reader logged it
  const auto& lines = row->storyLines;
  if (!CheckGuideLevel(row->condition)) return;
  // Chapter 4 also needs a level record of exactly 5 and a nonzero count of prop 103; until both
  // hold, each check ends here.
  if (chapter == 4) {
    auto record = PlayerInfo::GetGameLv(1001);
    const IntMap props = PlayerInfo::GetPropInfo();
    auto booster = props.find(103);
    const int32_t count = booster == props.end() ? 0 : booster->second;
    if (!record || record->lv != 5 || count == 0) return;
  }
  // The length test comes first and keeps the index in range: with 6 lines, step 6 is past the
  // end. An entry of 0 ends a chapter early in the same way. Only the index is saved here; the
  // next chapter begins at a later check.
  const bool pastEnd = pos >= static_cast<int32_t>(lines.size());
  if (pastEnd || lines[static_cast<size_t>(pos)] == 0) {
    if (auto* guide = dynamic_cast<IGuideView*>(manager.GetWnd("GuideView"))) {
      guide->DisActGuideComp();
      guide->DisActGuideText();
    }
    Log::Debug("已经完成这一章新手教程了", pastEnd ? "" : " idxstep=0");
    tutorial->SaveInstructIndex(chapter);
    return;
  }
  int32_t line = lines[static_cast<size_t>(pos)];
  Log::Debug(chapter, "<<<<<instructIndex");
  Log::Debug(line, "<<<<<instructStep");
  Log::Debug(pos, "<<<<<stepstepstepstep");
  // Taken before the choices below, so it keeps the line of the saved step even when another line
  // is shown instead.
  manager.stepNowForListBtn = line;
  // With slot 2 already decorated, chapter 2 jumps to its sixth line, so its list must hold at
  // least six. The index saved here already names chapter 3 as the next one.
  if (pos == 0 && chapter == 2 && !BuyYield()) {
    line = lines[5];
    tutorial->SaveInstructIndex(2);
  }
  // The step to save is the one after the line shown: a start shows the first line and saves 1,
  // and the next check, reading 1, shows the second and saves 2.
  int32_t step = 1;
  bool testStart = true;
  if (restart || manager.isFirst) {
    manager.isFirst = false;
    if (idx == 0) {
      line = lines[0];
      tutorial->SaveInstructIndex(0);
    } else if (chapter == 2) {
      if (line < 10) {
        line = lines[0];
      } else {
        line = lines[5];
        tutorial->SaveInstructIndex(2);
      }
    } else if (chapter == 3) {
      if (line < 17) {
        line = lines[0];
      } else {
        tutorial->SaveInstructIndex(3);
        return;
      }
    } else {
      line = lines[0];
    }
  } else if (pos > 0) {
    step = pos + 1;
    testStart = false;
  }
  if (testStart) {
    // Only a first line or a restart is tested. For type 2 this and CheckGuideLevel together leave
    // one level: condition 3 needs a level above 3 and at most 4, so 4. Type 1 compares the
    // fragment count, and other types don't start.
    const bool starts = row->type == 2   ? Level() > row->condition
                        : row->type == 1 ? PlayerInfo::GetFragmentNum() >= row->condition
                                         : false;
    if (!starts) {
      Platform().OnGuideEvent(chapter, line);
      return;
    }
  }
  // Saved before the line's delay runs out, so a check made meanwhile moves on. It uses the index
  // read at the top, as the one in the module may have been saved anew above.
  tutorial->SaveInstuctSteps(idx, step);
  ExcuteGuide(manager, line);
  Platform().OnGuideEvent(chapter, line);
}

void ExcuteGuide(PkgUIManager& manager, int line) {
  auto row = StoryLine::GetData(line);
  if (!row) return;  // the table reader logged it
  Log::Debug("ExcuteGuide type", row->type, "   \nLine", line);
  // Counted when the line is set going, not when it shows: this ends older waits for a covered
  // target and lets the home window see at once that a line is due.
  ++manager.guideLinesStarted;
  PkgUIManager* m = &manager;
  // A line's timer is not cancelled by a later check: both lines appear in turn.
  if (row->type == 0) {
    engine::ui::Timers::Add(row->time, [m, row] { ShowHighlight(*m, *row); });
  } else if (row->type == 1) {
    engine::ui::Timers::Add(row->time, [m, row] { ShowTalkLine(*m, *row); });
  } else if (row->type == 2) {
    int slot = 0;
    const std::string& comp = row->comp;
    auto [end, ec] = std::from_chars(comp.data(), comp.data() + comp.size(), slot);
    // The whole text must be digits of a number: \"7\" gives slot 7, while \"7a\" is refused
    // because parsing stops before the \"a\".
    if (comp.empty() || ec != std::errc() || end != comp.data() + comp.size()) {
      Log::Error("HomeGuide: line ", line, " names slot \"", comp, "\", which is no number; skipped");
      return;
    }
    engine::ui::Timers::Add(row->time, [m, slot] { OpenSlot(*m, slot); });
  }
}

void ConnectHomeGuide(PkgUIManager& manager) {
  PkgUIManager* m = &manager;
  // The tapped object is dropped and `restart` stays false, so a check through the hook takes the
  // restart path only while isFirst is set. Both hooks keep a plain pointer to the manager.
  manager.hooks.checkGuide = [m](engine::ui::GObject*) { CheckGuide(*m); };
  manager.hooks.excuteGuide = [m](int line) { ExcuteGuide(*m, line); };
}

std::vector<std::string> StoryTargetFaults(const std::vector<StoryLine>& rows) {
  using engine::ui::GObject;
  std::vector<std::string> faults;
  for (const StoryLine& row : rows) {
    if (row.type != 0) continue;
    const std::string where = "line " + std::to_string(row.step) + ": " + row.comp;
    const std::vector<std::string> parts = PkgUIManager::SplitCompPath(row.comp);
    if (parts.size() < 2) {
      faults.push_back(where + " names no child");
      continue;
    }
    std::unique_ptr<engine::ui::Window> win = engine::ui::WindowTypes::Create(parts[0]);
    auto* pkg = dynamic_cast<BaseFramework::IPkgWindow*>(win.get());
    if (!pkg) {
      faults.push_back(where + " names no window type");
      continue;
    }
    // The component is built loose from the package and freed at the end of the round; no window
    // is opened for the test.
    std::unique_ptr<engine::ui::GComponent> pane;
    if (engine::ui::UIPackage::AddPackage("PkgUI/" + pkg->getPkgName()))
      pane = engine::ui::UIPackage::CreateComponent(pkg->getPkgName(), pkg->getObjName());
    if (!pane) {
      faults.push_back(where + " has no package component " + pkg->getPkgName() + "/" + pkg->getObjName());
      continue;
    }
    // Owns the made items while the walk holds plain pointers to them, so it must outlive the
    // WalkCompPath call.
    std::vector<std::unique_ptr<GObject>> items;  // list items made for the walk
    // The window manager's own walk, as it goes when the line comes.
    const bool found = PkgUIManager::WalkCompPath(pane.get(), parts, [&items](engine::ui::GList& list, int) {
      items.push_back(engine::ui::UIPackage::CreateObjectFromURL(list.defaultItem));
      return items.back().get();
    });
    if (!found) faults.push_back(where + " leads to no component");
  }
  return faults;
}

}  // namespace Qz::HomeGuide
