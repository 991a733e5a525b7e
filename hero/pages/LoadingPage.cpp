/*
 * Shows and hides pictures by moving scene objects, not by switching them off: a picture in view
 * sits at the local origin, a hidden one at (1000, 1000, 0). The loading half shows one picture of
 * `pages`. The instruction half steps `curInstruct` through `instructObjs`, by the buttons or by
 * HANDLE_CONTROL notices, and both ways end in StartRun. That broadcasts FINISHGAMEINSTRUCT with
 * the chapter number kept by ShowFirstPlayInstruct, and `isFinish` holds it to one broadcast per
 * enabling.
 */
#include "hero/pages/LoadingPage.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/Qzstick.h"
#include "hero/pages/Util.h"
#include "player/PlayerInfo.h"

namespace Qz {
namespace {

void Move(const engine::Ref<engine::GameObject>& obj, engine::Vector3 to) {
  if (obj) obj->transform()->SetLocalPosition(to);
}

}  // namespace

void LoadingPage::OnEnable() {
  // Lets StartRun broadcast once more after the page is switched on again.
  isFinish = false;
  NoticeUI::RegisterNotice(NoticeID::HANDLE_CONTROL, NoticeCall(this, &LoadingPage::DragHandler));
}

void LoadingPage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::HANDLE_CONTROL, NoticeCall(this, &LoadingPage::DragHandler));
}

void LoadingPage::Start() {
  Util::BindDelayedButton(this, instructLeftBtn.get(), [this] { Previous(); });
  Util::BindDelayedButton(this, instructRightBtn.get(), [this] { Next(); });
  Util::BindDelayedButton(this, startBtn.get(), [this] { StartRun(); });
}

void LoadingPage::ShowPicture(engine::GameObject* obj) {
  if (obj) obj->transform()->SetLocalPosition({0, 0, 0});
}
void LoadingPage::HidePicture(engine::GameObject* obj) {
  if (obj) obj->transform()->SetLocalPosition({1000, 1000, 0});
}
void LoadingPage::HideAllLoading() {
  for (auto& p : pages) HidePicture(p.get());
}
void LoadingPage::HideAllInstruct() {
  for (auto& p : instructObjs) HidePicture(p.get());
}
// An index outside the list shows nothing, so the callers step `curInstruct` first and leave the
// range check to this method.
void LoadingPage::ShowInstruct(int i) {
  if (i >= 0 && i < static_cast<int>(instructObjs.size())) ShowPicture(instructObjs[i].get());
}

void LoadingPage::ShowRandomLoading() {
  if (pages.empty()) {
    engine::Log::Error("LoadingPage: no loading pictures");
    return;
  }
  // The upper bound is exclusive: with six pictures r is 0 to 5, so the chapter-4 picture at index
  // 5 can come up here too.
  int r = engine::App::Current().random().Range(0, static_cast<int>(pages.size()));
  engine::Log::Debug("ShowRandomLoading ", r);
  HideAllLoading();
  ShowPicture(pages[r].get());
}

void LoadingPage::ShowChapter4Loading() {
  // Hidden before the size check, so a missing chapter-4 picture leaves no earlier loading picture
  // in view.
  HideAllLoading();
  if (static_cast<int>(pages.size()) <= kChapter4Picture) {
    engine::Log::Error("LoadingPage: no chapter-4 picture (", pages.size(), " loading pictures)");
    return;
  }
  ShowPicture(pages[kChapter4Picture].get());
}

void LoadingPage::ShowLoadingFor(int gameId) {
  if (gameId == 1004)
    ShowChapter4Loading();
  else
    ShowRandomLoading();
}

void LoadingPage::ShowFirstPlayInstruct(int cNum) {
  HideAllLoading();
  ShowPicture(instructPage.get());
  ShowInstruct(curInstruct);
  Move(instructLeftBtn, {-1000, 0, 0});
  Move(instructRightBtn, {70, 0, 0});
  Move(startBtn, {1000, 1000, 0});
  chapterNum = cNum;
}

void LoadingPage::Previous() {
  AudioManager::Play(AudioType::NOR_BACKBTN);
  HideAllInstruct();
  curInstruct -= 1;
  ShowInstruct(curInstruct);
  if (curInstruct == 0) Move(instructLeftBtn, {-1000, 0, 0});
  // Stepping back from the last picture takes the start button away: with three pictures, going
  // from index 2 to 1 gives 1 + 1 != 3.
  if (curInstruct + 1 != static_cast<int>(instructObjs.size())) Move(startBtn, {1000, 1000, 0});
  Move(instructRightBtn, {70, 0, 0});
}

void LoadingPage::Next() {
  AudioManager::Play(AudioType::NOR_BACKBTN);
  HideAllInstruct();
  curInstruct += 1;
  ShowInstruct(curInstruct);
  // On the last picture the start button replaces the right one: with three pictures that is index
  // 2, as 2 + 1 == 3.
  if (curInstruct + 1 == static_cast<int>(instructObjs.size())) {
    Move(instructRightBtn, {1000, 0, 0});
    Move(startBtn, {60, -130, 0});
  }
  Move(instructLeftBtn, {-70, 0, 0});
}

void LoadingPage::StartRun() {
  AudioManager::Play(AudioType::NOR_BACKBTN);
  HidePicture(instructPage.get());
  HideAllInstruct();
  Move(instructLeftBtn, {1000, 1000, 0});
  Move(instructRightBtn, {1000, 1000, 0});
  Move(startBtn, {1000, 1000, 0});
  // Both the start button and a swipe on the last picture lead here, so the flag keeps a second
  // call from announcing the end again.
  if (!isFinish) {
    NoticeUI::Broadcast(NoticeID::FINISHGAMEINSTRUCT, {chapterNum});
    isFinish = true;
  }
}

void LoadingPage::DragHandler(NoticeID, const NoticeArgs& args) {
  if (!PlayerInfo::GetFirstGamePlay()) return;
  int action = -1;
  // The pointer form of any_cast gives null on another type instead of throwing, so the action may
  // come as the enum or as a plain int.
  if (const auto* a = args.empty() ? nullptr : std::any_cast<ControlAction>(&args[0]))
    action = static_cast<int>(*a);
  else if (const auto* i = args.empty() ? nullptr : std::any_cast<int>(&args[0]))
    action = *i;
  else {
    engine::Log::Error("LoadingPage: HANDLE_CONTROL needs a ControlAction first; ignored");
    return;
  }
  switch (action) {
    case static_cast<int>(ControlAction::Begin):
      stickState = action;
      break;
    case static_cast<int>(ControlAction::Drag):
      // Only the first Drag after a Begin steps, because the state then becomes Drag: Begin, Drag,
      // Drag, End moves one picture on.
      if (stickState == static_cast<int>(ControlAction::Begin)) {
        AudioManager::Play(AudioType::NOR_BACKBTN);
        if (curInstruct + 1 >= static_cast<int>(instructObjs.size())) {
          StartRun();
          return;
        }
        HideAllInstruct();
        curInstruct += 1;
        ShowInstruct(curInstruct);
      }
      stickState = action;
      break;
    case static_cast<int>(ControlAction::End):
      stickState = action;
      break;
    default:
      break;
  }
}

}  // namespace Qz
