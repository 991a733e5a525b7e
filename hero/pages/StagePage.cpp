/*
 * Shows the stage map, lets the player pick a reached stage and starts it through CHANGEPAGE.
 * Three fields carry the state: midChapterNum is the chapter, curStageLevel the furthest stage
 * shown and selectLv the stage to play. The init notice sets them, binds the buttons and then
 * locks or enables the play button by the chapter's saved unlock. STAGEPAGEMIDSET can choose the
 * chapter ahead of an init that comes without arguments.
 */
#include "hero/pages/StagePage.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/PageType.h"
#include "hero/pages/HeroTutorial.h"
#include "hero/pages/Util.h"
#include "hero/pages/UtilPage.h"
#include "player/PlayerInfo.h"

namespace Qz {
void StagePage::OnEnable() {
  NoticeUI::RegisterNotice(NoticeID::INITSTAGEPAGE, NoticeCall(this, &StagePage::InitHandler));
  NoticeUI::RegisterNotice(NoticeID::STAGEPAGEMIDSET, NoticeCall(this, &StagePage::MidchapterSet));
  NoticeUI::RegisterNotice(NoticeID::SUCCESSCLOSEREWARD, NoticeCall(this, &StagePage::RewardSuccessHandler));
}

void StagePage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::INITSTAGEPAGE, NoticeCall(this, &StagePage::InitHandler));
  NoticeUI::UnRegisterNotice(NoticeID::STAGEPAGEMIDSET, NoticeCall(this, &StagePage::MidchapterSet));
  NoticeUI::UnRegisterNotice(NoticeID::SUCCESSCLOSEREWARD,
                             NoticeCall(this, &StagePage::RewardSuccessHandler));
}

void StagePage::Start() {
  selectedHeroX = {{0, -45}, {1, 0}, {2, 45}};
  Init();
}

void StagePage::Init() {
  if (!backButtonBase) return;
  const float w = static_cast<float>(engine::canvas::Screen::width());
  const float h = static_cast<float>(engine::canvas::Screen::height());
  // Below the top edge by the top bar's height and half the holder's, so the top bar (drawn over every
  // page) leaves the whole button in sight.
  constexpr float kBelowTop = 150;
  // Turns the screen height into units in which the width is 720, then halves it to reach the top
  // edge from the centre. A 1080 by 1920 screen gives 640 - 150 = 490. The test on the width
  // avoids a division by zero.
  if (w > 0) backButtonBase->transform()->SetLocalPosition({262, 0.5f * h * 720 / w - kBelowTop, 0});
}

std::optional<int> StagePage::SavedStage() {
  auto record = PlayerInfo::GetGameLv(1001);
  if (!record) return std::nullopt;
  // At least 1, because std::clamp needs its lower bound not to exceed the upper one. A saved 0 is
  // used as stage 1, while the record itself stays as it is.
  const int last = std::max(1, GamePage::LastStage());
  const int stage = std::clamp(record->lv, 1, last);
  if (stage != record->lv)
    engine::Log::Error("StagePage: saved stage ", record->lv, " of game 1001 is outside 1-", last, "; using ",
                       stage);
  return stage;
}

void StagePage::InitHandler(NoticeID, const NoticeArgs& args) {
  // Without arguments the chapter stays as it was, which lets a number from STAGEPAGEMIDSET stand.
  // Four arguments select chapter 1, any other non-zero count chapter 4.
  if (!args.empty()) {
    midChapterNum = 4;
    if (args.size() == 4) {
      engine::Log::Debug("InitHandler (inputObjs.Length == 4)");
      midChapterNum = 1;
    }
  }
  // Must precede InitGameButton, whose resetAllLv draws from both fields. A choice made on an
  // earlier visit is replaced by the saved stage; without a record both fields keep their values.
  if (auto stage = SavedStage()) curStageLevel = selectLv = *stage;
  InitGameButton();
  // Comes after InitGameButton, which binds the play button to PlayChapter whatever the chapter:
  // InitInfo then rebinds or locks it, and that decision has to be the last.
  InitInfo();
  InitSelectedHeros();
  if (playButtonBase) playButtonBase->SetActive(true);
  lrAniming = false;
}

engine::GameObject* StagePage::Node(int n) const {
  engine::Transform* t = transform()->Find(kNodePath + std::to_string(n));
  return t ? t->gameObject() : nullptr;
}

void StagePage::InitGameButton() {
  for (size_t i = 0; i < gameButtonList.size(); ++i) {
    engine::Log::Debug(gameButtonList.size(), " ", i);
    auto* button = gameButtonList[i] ? gameButtonList[i]->GetComponent<engine::canvas::Button>() : nullptr;
    if (!button) continue;
    // This runs at every init, so without the removal one click would start the game several times
    // over. The id follows the position in the list: the third button opens 1003.
    button->onClick.RemoveAllListeners();
    const int gameId = 1001 + static_cast<int>(i);
    button->onClick.AddListener([gameId] {
      AudioManager::Play(AudioType::SP_FIGHT);
      NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEPAGE, gameId});
    });
  }
  Util::BindDelayedButton(this, playButton.get(), [this] { PlayChapter(); });
  for (int n = 1; n <= kStageNodes; ++n) {
    engine::GameObject* node = Node(n);
    if (!node) {
      engine::Log::Error("StagePage: no stage node ", kNodePath, n);
      continue;
    }
    // Held as a Ref because the action runs after a delay, when the node may be gone.
    engine::Ref<engine::GameObject> ref(node);
    Util::BindDelayedButton(this, node, [this, ref] {
      if (!ref) return;
      AudioManager::Play(AudioType::NOR_SET_BTN);
      const std::string& name = ref->name();
      // The stage is read from the digits after the last "lv" in the node's name, so a node called
      // lv12 selects 12. Renaming nodes in the scene has to keep that ending.
      selectLv = std::atoi(name.substr(name.rfind("lv") + 2).c_str());
      resetAllLv();
    });
  }
  resetAllLv();
  Util::BindDelayedButton(this, backButton.get(), [] {
    AudioManager::Play(AudioType::NOR_SET_BTN);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
    NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
  });
}

void StagePage::resetAllLv() {
  for (int n = 1; n <= kStageNodes; ++n) {
    engine::GameObject* node = Node(n);
    if (!node) continue;
    // Nodes beyond the furthest stage are hidden, which also keeps them from being picked. The
    // head copies the node's local position, so both need the same parent space.
    node->SetActive(n <= curStageLevel);
    if (n == selectLv && playerHead)
      playerHead->transform()->SetLocalPosition(node->transform()->localPosition());
  }
  // From stage 9 on the list scrolls so that the selected node stays in view.
  if (selectLv > 8) {
    engine::Transform* content = nullptr;
    if (scrollView && scrollView->content) content = scrollView->content->transform();
    // Each stage moves the list by 70: stage 9 gives 858, stage 20 gives 88. Up to stage 8 the
    // list is left where it is.
    if (content) content->SetLocalPosition({0, 1488.0f - 70.0f * static_cast<float>(selectLv), 0});
  }
}

void StagePage::InitInfo() {
  InitChapterTopBases(0);
  if (topNumsPageObject) {
    topNumsPageObject->transform()->SetLocalPosition({0, 0, 0});
    topNumsPageObject->Init(static_cast<int>(PageType::STAGEPAGE));
  }
}

// Undoes the three effects of DelayShowLockWindow: the button reacts again, gets a fresh touch
// binding and returns to full colour.
void StagePage::EnablePlay(void (StagePage::*action)()) {
  if (playButton)
    if (auto* button = playButton->GetComponent<engine::canvas::Button>()) button->interactable = true;
  Util::BindDelayedButton(this, playButton.get(), [this, action] { (this->*action)(); });
  for (auto& image : playButtonImgs)
    if (image) image->color = {1, 1, 1, 1};
}

void StagePage::InitChapterTopBases(int dir) {
  // -1 steps to the next chapter, 1 to the one before, and the 0 from InitInfo only refreshes the
  // current one. From chapter 4, -1 leads to 5.
  if (dir == -1) ++midChapterNum;
  if (dir == 1) --midChapterNum;
  const int chapter = midChapterNum;
  if (chapter == 1) {
    StartCoroutine(DelayShowAllWindow(1));
    // Chapter 1 stays playable even without its saved unlock: the lock step leaves its button
    // alone, and PlayChapter1 stores the unlock when it is pressed.
    if (PlayerInfo::GetStageUnlock(1) != 1) StartCoroutine(DelayShowLockWindow(1));
    EnablePlay(&StagePage::PlayChapter1);
  } else if (chapter >= 2 && chapter <= CHAPTERTOTALNUM) {
    StartCoroutine(DelayShowAllWindow(chapter));
    if (PlayerInfo::GetStageUnlock(chapter) == 1)
      EnablePlay(&StagePage::PlayChapter);
    else
      StartCoroutine(DelayShowLockWindow(chapter));
  }
}

engine::Step StagePage::DelayShowAllWindow(int) {
  co_await engine::WaitSeconds{0.5};
}

engine::Step StagePage::DelayShowLockWindow(int chapterNum) {
  if (chapterNum != 1 && playButton) {
    // The locked chapter's play button takes no touch until the next init binds it again.
    if (auto* trigger = playButton->GetComponent<engine::canvas::EventTrigger>()) {
      trigger->triggers.clear();
      // Removed at once rather than later, so the old touch action is gone before the wait below
      // begins.
      engine::Object::DestroyImmediate(trigger);
    }
    if (auto* button = playButton->GetComponent<engine::canvas::Button>()) button->interactable = false;
    for (auto& image : playButtonImgs)
      if (image) image->color = {77.0f / 255, 77.0f / 255, 77.0f / 255, 1};
  }
  co_await engine::WaitSeconds{0.5};
}

void StagePage::PlayChapter1() {
  HeroTutorial::SecondRemove(2);
  // Written before the test below, so chapter 1 always passes it. The test still stops the start
  // if midChapterNum has since moved to a locked chapter.
  if (midChapterNum == 1) PlayerInfo::SetStageUnlock(1, 1);
  AudioManager::Play(AudioType::SP_FIGHT);
  if (PlayerInfo::GetStageUnlock(midChapterNum) != 1) return;
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEPAGE, 1000 + selectLv, selectLv});
}

void StagePage::PlayChapter() {
  HeroTutorial::SecondRemove(2);
  if (midChapterNum == 1) PlayerInfo::SetStageUnlock(1, 1);
  AudioManager::Play(AudioType::SP_FIGHT);
  if (PlayerInfo::GetStageUnlock(midChapterNum) != 1) return;
  // Chapter 1 starts a single stage, so stage 7 sends 1007 and 7. Later chapters start one game
  // each and send no stage: chapter 3 sends just 1003.
  if (midChapterNum == 1)
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEPAGE, 1000 + selectLv, selectLv});
  else
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEPAGE, 1000 + midChapterNum});
}

void StagePage::InitSelectedHeros() {
  // Gives an empty selection the default 1001; a selection already made is kept.
  if (PlayerInfo::GetHeroSelectList().empty()) PlayerInfo::SetHeroSelectList({1001});
}

void StagePage::RewardSuccessHandler(NoticeID, const NoticeArgs&) {
  if (utilPage) utilPage->ShowStarEffect(starWrapper.get());
}

void StagePage::MidchapterSet(NoticeID, const NoticeArgs& args) {
  static constexpr const char* kLine = "MidchapterSet MidchapterSet MidchapterSet MidchapterSet ";
  engine::Log::Debug(kLine);
  // Only a single argument is accepted. The number is stored without redrawing and takes effect at
  // the next init, which must itself carry no arguments or it would overwrite it.
  if (args.size() != 1) return;
  midChapterNum = NoticeArg<int>(args, 0);
  engine::Log::Debug(kLine, midChapterNum);
}

}  // namespace Qz
