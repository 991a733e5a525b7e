/*
 * Shows the result of a finished stage and offers the ways on from it. Enabling the page builds
 * its view once and starts listening; each result record then resets the buttons, the hero boxes,
 * the texts and the sounds. Touches that leave the page go through BindWayOn, which uses the
 * shared leaving flag to accept one per record and runs the action after a delay. A new record
 * stops the coroutines and clears that flag, so it must do so before anything new is started.
 */
#include "hero/pages/GameEndPage.h"

#include "config/GameConf.h"
#include "config/PropData.h"
#include "config/texts/Captions.h"
#include "engine/core/Log.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/GamePage.h"
#include "hero/battle/PageType.h"
#include "hero/pages/Util.h"
#include "hero/pages/UtilPage.h"
#include "player/PlayerInfo.h"

namespace Qz {
namespace {

void SetShown(const GameEndPage::Obj& obj, bool shown) {
  if (obj) obj->visible = shown;
}

void SetText(const GameEndPage::Obj& obj, const std::string& text) {
  if (obj) obj->SetText(text);
}

engine::ui::GObject* Child(const GameEndPage::Obj& obj, const std::string& path) {
  auto* com = obj ? obj->asCom() : nullptr;
  return com ? com->GetChildByPath(path) : nullptr;
}

// The row offset is negative and gets subtracted where it is used: -60.9 * 3.6 is -219.24, so the
// boxes sit about 219 pixels further down than the centre.
constexpr float kBoxY = -60.9f;     // the boxes' row, in page units below the box holder's centre
constexpr float kUnit = 3.6f;       // design pixels per page unit
constexpr float kParked = 1000.0f;  // a box not shown

}  // namespace

// Wire, OpenGift and InitSelectedHeros look the children up with string literals of their own, so
// a renamed child has to be changed both here and there. The list is built on the first call and
// the returned reference stays valid.
const std::vector<std::string>& GameEndPage::kPaths() {
  static const std::vector<std::string> paths = {"backButton",
                                                 "againButton",
                                                 "nextButton",
                                                 "doubleButton",
                                                 "coinText",
                                                 "diamondText",
                                                 "fragText",
                                                 "collectTextWin",
                                                 "bonusTextWin",
                                                 "evaluateText",
                                                 "stageText",
                                                 "win",
                                                 "lose",
                                                 "getProps",
                                                 "getProps/getPropBtn",
                                                 "getProps/Prop_103",
                                                 "getProps/Prop_103/Center",
                                                 "getProps/Prop_103/Center/name",
                                                 "getProps/Prop_103/Center/des",
                                                 "heroes",
                                                 "heroes/heroBox0",
                                                 "heroes/heroBox1",
                                                 "heroes/heroBox2",
                                                 "heroes/heroBox3",
                                                 "heroes/heroBox0/lv",
                                                 "heroes/heroBox1/lv",
                                                 "heroes/heroBox2/lv",
                                                 "heroes/heroBox3/lv"};
  return paths;
}

void GameEndPage::Wire() {
  if (wired_) return;
  // Set before the build, so a failed build is not tried again at the next enable. The child
  // references then stay empty, which SetShown, SetText and Child tolerate.
  wired_ = true;
  if (!view_.Build(kPackage, kComponent, "GameEndPage")) return;
  view_.window()->backPaths = {"backButton"};
  auto at = [this](const std::string& path) { return Obj(view_.Find(path)); };
  backButton = at("backButton"), againButton = at("againButton"), nextButton = at("nextButton");
  doubleButton = at("doubleButton");
  coinText = at("coinText"), diamondText = at("diamondText"), fragText = at("fragText");
  collectTextWin = at("collectTextWin"), bonusTextWin = at("bonusTextWin"), evaluateText = at("evaluateText");
  stageText = at("stageText");
  winObjs = {at("win")}, loseObjs = {at("lose")};
  getProps = at("getProps"), getPropBtn = at("getProps/getPropBtn"), Prop_103 = at("getProps/Prop_103");
  heroBox.clear();
  // The position in heroBox is the link to a hero: box i belongs to heroList[i], so the two orders
  // must stay the same.
  for (int i = 0; i < 4; ++i) heroBox.push_back(at("heroes/heroBox" + std::to_string(i)));
  SetShown(doubleButton, false);  // the double award is never offered
}

void GameEndPage::OnEnable() {
  // The view is wired before the notice is registered, so a result record cannot arrive while the
  // child references are still unset.
  Wire();
  NoticeUI::RegisterNotice(NoticeID::INITGAMEENDPAGE, NoticeCall(this, &GameEndPage::InitHandler));
}

void GameEndPage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::INITGAMEENDPAGE, NoticeCall(this, &GameEndPage::InitHandler));
  view_.Hide();
}

void GameEndPage::OnDestroy() {
  view_.Hide();
}

void GameEndPage::Play(AudioType type) {
  // The sound is recorded even when no audio manager exists, so played lists what was asked for,
  // not what was heard.
  played.push_back(type);
  if (AudioManager* audio = AudioManager::instance()) audio->PlayAudio(type);
}

void GameEndPage::InitHandler(NoticeID, const NoticeArgs& args) {
  // The pointer form of any_cast gives null for an argument of another type instead of throwing,
  // so a wrong record and a missing one end in the same log line. The return comes before any
  // change, which leaves the current page as it was.
  const GameEndInfo* info = args.empty() ? nullptr : std::any_cast<GameEndInfo>(&args[0]);
  if (!info) {
    engine::Log::Error("GameEndPage: INITGAMEENDPAGE without a result record; nothing shown");
    return;
  }
  const GameEndInfo record = *info;  // the handlers below keep their own copy
  // A new record rebuilds the page: the last one's stamp sound and pending way on go.
  StopAllCoroutines();
  // Cleared only after the coroutines are stopped: a touch whose delay was cut off has already set
  // the flag, and leaving it set would make the buttons ignore the new record.
  leaving = false;
  view_.Show();
  SetShown(getProps, false);
  // InitButton sets its own visibility for the next and back buttons, so it has to run before the
  // lines below adjust them. A win ends with next alone, a loss with again and back.
  InitButton(record);
  SetShown(againButton, !record.isWin);
  SetShown(nextButton, record.isWin);
  if (!record.isWin) SetShown(backButton, true);
  InitSelectedHeros(record.gameMode);
  // Stages count from 0 here, so with GetNum() at 10 the last one is 9. A win there leaves only
  // the back button, a loss again and back.
  if (record.selectLv == GameConf::GetNum() - 1) {
    // The last stage: no next one. The back button shows, so the page still has a way on.
    SetShown(nextButton, false);
    SetShown(backButton, true);
  }
  StartAni();
  InitInfo(record);
  PlayerInfo::SetPlayTimes(Qz::AddClamped(PlayerInfo::GetPlayTimes(), 1));
}

// The optional now runs at the touch itself and action after the button delay. Work that must not
// be lost belongs in now, because a new record stops the coroutine that would run action. The flag
// is cleared only by the next record, so the action has to lead off the page.
void GameEndPage::BindWayOn(const Obj& button, std::function<void()> action, std::function<void()> now) {
  engine::Ref<GameEndPage> self(this);
  PageWindow::BindTouch(button.get(), [self, action = std::move(action), now = std::move(now)] {
    // One way on per record: a second touch while the first one's delay runs does nothing.
    if (!self || self->leaving || !self->isActiveAndEnabled()) return;
    self->leaving = true;
    if (now) now();
    self->StartCoroutine(Util::buttonDelay(action));
  });
}

void GameEndPage::ToHub() {
  DestroyColorBall();
  NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
  NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
}

void GameEndPage::DestroyColorBall() {
  if (colorBallObj) colorBallObj->InstantDestroy();
}

void GameEndPage::InitButton(const GameEndInfo& gameEndInfo) {
  SetShown(nextButton, true);
  SetShown(backButton, false);
  // Copied to locals because the handlers run long after gameEndInfo, a reference to InitHandler's
  // local record, has gone.
  const int game = gameEndInfo.curGameLevel, stage = gameEndInfo.selectLv;
  BindWayOn(againButton, [this, game, stage] {
    Play(AudioType::NOR_SELL_COINDIA);
    DestroyColorBall();
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEPAGE, game, stage});
  });
  if (game == kGiftGame) {
    // Opening the gift panel is not a way on, so this binds the touch directly and leaves the flag
    // alone; through BindWayOn the flag would be set and the panel's take button would do nothing.
    // Once another button has been touched, the panel no longer opens.
    PageWindow::BindTouch(nextButton.get(), [this] {
      if (!leaving) OpenGift();
    });
  } else {
    BindWayOn(nextButton, [this] {
      engine::Log::Debug(">>>>>>通关");
      Play(AudioType::NOR_BACKBTN);
      ToHub();
    });
  }
  BindWayOn(backButton, [this] {
    Play(AudioType::NOR_BACKBTN);
    ToHub();
  });
}

void GameEndPage::OpenGift() {
  SetShown(getProps, true);
  auto row = PropData::GetData(kGiftProp);
  // A missing row only blanks the name and description; the take button is still bound and still
  // gives the prop.
  if (!row) engine::Log::Error("GameEndPage: table PropData has no row ", kGiftProp);
  SetText(Obj(Child(Prop_103, "Center/name")), row ? row->name : std::string());
  SetText(Obj(Child(Prop_103, "Center/des")), row ? row->des : std::string());
  // Bound whenever the panel opens, whatever the stage, so its take button always leads on; the
  // binding replaces the last one, so one take gives one prop.
  BindWayOn(
      getPropBtn,
      [this] {
        engine::Log::Debug(">>>>>>通关");
        Play(AudioType::NOR_BACKBTN);
        DestroyColorBall();
        SetShown(getProps, false);
        NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
        NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
      },
      [] {
        // Saved at the touch, so the prop is kept even if the delayed page change is cancelled. A
        // player without an entry goes from 0 to 1, one who owns 2 goes to 3.
        const auto owned = PlayerInfo::GetPropInfo();
        auto it = owned.find(kGiftProp);
        PlayerInfo::SavePropInfo(kGiftProp, Qz::AddClamped(it == owned.end() ? 0 : it->second, 1));
      });
}

void GameEndPage::InitSelectedHeros(int gameMode) {
  // All boxes are parked first, 3600 pixels out on both axes, so a hero shown for an earlier
  // record does not stay on the page.
  for (const Obj& box : heroBox)
    if (box) box->SetXY(kParked * kUnit, kParked * kUnit);
  const std::vector<int32_t> selected = PlayerInfo::GetHeroSelectList();
  std::vector<float> xs;
  // The time mode shows only the first chosen hero, in the middle, even when three are chosen. A
  // count other than 1, 2 or 3 in the other modes leaves xs empty and the boxes parked.
  if (gameMode == TIMEMODE || selected.size() == 1)
    xs = {0};
  else if (selected.size() == 3)
    xs = {-35, 0, 35};
  else if (selected.size() == 2)
    xs = {-20, 20};
  auto* holder = heroBox.empty() || !heroBox[0] ? nullptr : heroBox[0]->parent();
  const float cx = holder ? holder->width / 2 : 0, cy = holder ? holder->height / 2 : 0;
  for (size_t k = 0; k < xs.size() && k < selected.size(); ++k) {
    for (size_t i = 0; i < heroList.size() && i < heroBox.size(); ++i) {
      // A chosen id that is not in heroList matches no box, so its place in the row stays empty
      // and the others do not close up.
      if (heroList[i] != selected[k] || !heroBox[i]) continue;
      engine::ui::GObject* box = heroBox[i].get();
      // Offsets are in page units from the holder's centre, and half the box is taken off to get
      // its corner. With a holder 720 wide, a box 200 wide and offset -35, x is 360 - 126 - 100 =
      // 134.
      box->SetXY(cx + xs[k] * kUnit - box->width / 2, cy - kBoxY * kUnit - box->height / 2);
      const auto hero = PlayerInfo::GetCertainHeroLocalInfo(selected[k]);
      // A chosen hero without a stored record shows "LV 0".
      SetText(Obj(Child(heroBox[i], "lv")), "LV " + std::to_string(hero ? hero->normalLevel : 0));
      if (auto* com = box->asCom())
        if (auto* anim = com->GetTransition("ChartBox")) anim->Play();
    }
  }
}

void GameEndPage::InitInfo(const GameEndInfo& info) {
  engine::Log::Debug("总果汁数量=", info.fragmentInc);
  SetText(fragText, std::to_string(info.fragmentInc));
  SetText(collectTextWin, std::to_string(info.collectNum));
  // The total already includes the collected part, so the bonus is the difference: 120 in total
  // with 90 collected shows 30.
  SetText(bonusTextWin, std::to_string(info.fragmentInc - info.collectNum));
  SetText(evaluateText,
          Captions::Stored("You collect {0} bottles of juice.", std::to_string(info.fragmentInc)));
  // Game ids start above 1000, so game 1003 with stage 5 reads "3-5".
  SetText(stageText, std::to_string(info.curGameLevel - 1000) + "-" + std::to_string(info.selectLv));
  for (const Obj& o : winObjs) SetShown(o, info.isWin);
  for (const Obj& o : loseObjs) SetShown(o, !info.isWin);
  if (info.isWin) {
    if (setRecoverTime)
      setRecoverTime(-1);
    else
      engine::Log::Warning("GameEndPage: no life timer to give a life's wait back to");
  }
  // The chapter's threshold matters only to the pattern and time modes, where reaching it exactly
  // already earns the high sound; the score mode goes by isWin alone.
  const int setting = UtilPage::GetGameTotalScoreSetting(info.chapterID);
  switch (info.gameMode) {
    case SCOREMODE:
      Play(info.isWin ? AudioType::GAMEENDHIGH : AudioType::GAMEENDNORAML);
      break;
    case PATTERNNUMMODE:
      Play(info.patternCombineNum < setting ? AudioType::GAMEENDNORAML : AudioType::GAMEENDHIGH);
      break;
    case TIMEMODE:
      Play(info.playTime < setting ? AudioType::GAMEENDNORAML : AudioType::GAMEENDHIGH);
      break;
    default:
      break;  // the limited mode has no result sound
  }
  chapterID = info.chapterID;
}

void GameEndPage::StartAni() {
  // The stamp sound waits in a coroutine while the show-up sound plays at once. InitHandler calls
  // this after stopping the old coroutines; the other way round, the new stamp would be stopped
  // too.
  StartCoroutine(PlayStampDown());
  Play(AudioType::GP_SHOWUP);
}

engine::Step GameEndPage::PlayStampDown() {
  co_await engine::WaitSeconds{one912Sec};
  Play(AudioType::GP_STAMPDOWN);
}

void GameEndPage::SpecificBackButton() {
  // Nothing calls it yet; the tutorial's two steps for this button come with the tutorial's hero half.
  BindWayOn(backButton, [this] {
    Play(AudioType::NOR_BACKBTN);
    ToHub();
  });
}

}  // namespace Qz
