/*
 * Fills the detail page of one hero when INITHEROPAGE brings that hero's record, and sends the
 * player on to the roster, the star-up page or the level-up page. The notice first binds the
 * buttons, then prints the record, starts the animations and places the top numbers. That order
 * matters, because printing strips the bindings of an upgrade button again when its level stands
 * at the cap. curHeroID links the two halves: the fill stores it, and the upgrade buttons read it
 * when they are clicked.
 */
#include "hero/pages/HeroPage.h"

#include <algorithm>
#include <string>

#include "config/HeroInfo.h"
#include "config/texts/TextManager.h"
#include "engine/core/Log.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/PageType.h"
#include "hero/pages/CardParts.h"
#include "hero/pages/FieldText.h"
#include "hero/pages/HeroTutorial.h"
#include "hero/pages/Util.h"
#include "player/HeroRules.h"
#include "player/PlayerInfo.h"

namespace Qz {
namespace {

engine::anim::Animator* AnimatorOf(const engine::Ref<engine::GameObject>& obj) {
  return obj ? obj->GetComponent<engine::anim::Animator>() : nullptr;
}

}  // namespace

// A stat level is a zero-based index into the row's tables, so level 0 is the first entry and the
// clamp keeps the index at kMaxNormalLevel - 1 or below. The level-up page depends on this clamp:
// it asks for level + 1, and a stat already on the last entry then answers with that same entry.
// An unknown hero, or an entry without a value, gives an empty string.
std::string HeroStatText::Value(int32_t heroID, int entry, int32_t level) {
  auto row = HeroInfo::GetData(heroID);
  if (!row) return std::string();
  const size_t l = static_cast<size_t>(std::clamp(level, 0, HeroRules::kMaxNormalLevel - 1));
  switch (entry) {
    case 1:
      return std::to_string(row->firePower[l] * 10);
    case 2:
      return std::to_string(row->fireInterval[l]);
    case 5:
      return std::to_string(row->health[l]);
    case 7:
      return std::to_string(row->maxSpeed[l]);
    case 8:
      return std::to_string(row->jumpPower[l] / 1000);
    case 9:
      return FieldText::Write(row->bulletTimes[l]);
    default:
      return std::string();
  }
}

// With no name for the entry the value stands alone, without a leading space.
std::string HeroStatText::Named(int entry, const std::string& value) {
  const std::string name = TextManager::getStatName(PlayerInfo::GetLangType(), entry);
  return name.empty() ? value : name + " " + value;
}

void HeroStatText::HideUnvalued(const std::vector<engine::Ref<engine::canvas::Text>>& texts) {
  // The bounds test allows for a scene that lists fewer than ten texts: a list of five has entries
  // 3 and 4 hidden and 6 passed over.
  for (size_t entry : {3u, 4u, 6u})
    if (entry < texts.size() && texts[entry]) texts[entry]->gameObject()->SetActive(false);
}

void HeroPage::OnEnable() {
  NoticeUI::RegisterNotice(NoticeID::INITHEROPAGE, NoticeCall(this, &HeroPage::InitHandler));
}

void HeroPage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::INITHEROPAGE, NoticeCall(this, &HeroPage::InitHandler));
}

void HeroPage::Start() {
  InitAnimator();
}

// A scene object that is unset or has no animator leaves its reference empty, and StartAni passes
// over it.
void HeroPage::InitAnimator() {
  animYellowBase = engine::Ref<engine::anim::Animator>(AnimatorOf(yellowBase));
  animYellowBaseTop = engine::Ref<engine::anim::Animator>(AnimatorOf(yellowBaseTop));
  animHeroInfoWrap = engine::Ref<engine::anim::Animator>(AnimatorOf(heroInfoWrap));
}

void HeroPage::InitHandler(NoticeID, const NoticeArgs& args) {
  // The buttons are bound before the argument is looked at, so the way back works even when the
  // record is missing or of another type.
  InitButton();
  // The pointer form of any_cast answers null for a different type instead of throwing, so a wrong
  // argument ends in the log line below.
  const HeroLocalInfo* record = args.empty() ? nullptr : std::any_cast<HeroLocalInfo>(&args[0]);
  if (!record) {
    engine::Log::Error("INITHEROPAGE: the first argument is not a hero record; the page is not filled");
    return;
  }
  InitHeroInfo(*record);
  StartAni();
  curHeroID = record->HeroID;
  InitInfo();
}

void HeroPage::InitButton() {
  // CHANGEPAGE goes out before the init notice, here and in the two actions below. The detail and
  // upgrade pages register for their init notice in OnEnable, so a page that is still disabled
  // would miss it.
  Util::BindDelayedButton(this, backButton.get(), [] {
    HeroTutorial::SecondRemove(8);
    HeroTutorial::FirstShow(8);
    AudioManager::Play(AudioType::NOR_BACKBTN);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::ALLHEROPAGE});
    NoticeUI::Broadcast(NoticeID::INITALLHEROPAGE);
  });
  Util::BindDelayedButton(this, starUpButton.get(), [this] {
    PlayerInfo::SetInstructHeroPageStarup(false);
    AudioManager::Play(AudioType::NOR_UP_BTN);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::HEROSTARUP});
    // The receiver reads the id with any_cast<int>, which needs exactly that type, hence the
    // explicit int. The id is taken at the click, not at the binding, which happens before the
    // fill has stored it.
    NoticeUI::Broadcast(NoticeID::INITHEROSTARUPPAGE, {int{curHeroID}});
  });
  Util::BindDelayedButton(this, levelUpButton.get(), [this] {
    HeroTutorial::SecondRemove(6);
    HeroTutorial::FirstShow(6);
    PlayerInfo::SetInstructHeroPageLevelup(false);
    AudioManager::Play(AudioType::NOR_UP_BTN);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::HEROLEVELUP});
    NoticeUI::Broadcast(NoticeID::INITHEROLEVELUPPAGE, {int{curHeroID}});
  });
}

// Takes the record by value, so what CheckForUse corrects does not reach the caller's copy. The
// check has to come first: the cap below is looked up at starLevel - 1, and a star level of 0
// would read before the table.
void HeroPage::InitHeroInfo(HeroLocalInfo record) {
  HeroRules::CheckForUse(record);
  auto row = HeroInfo::GetData(record.HeroID);
  auto set = [&](int entry, const std::string& text) {
    if (entry < static_cast<int>(heroInfoText.size()) && heroInfoText[static_cast<size_t>(entry)])
      heroInfoText[static_cast<size_t>(entry)]->SetText(text);
  };
  set(0, "LV " + std::to_string(record.normalLevel));
  const std::pair<int, int32_t> stats[] = {{1, record.firePowerLevel}, {2, record.fireIntervalLevel},
                                           {5, record.healthLevel},    {7, record.maxSpeedLevel},
                                           {8, record.jumpPowerLevel}, {9, record.bulletTimeLevel}};
  for (auto [entry, level] : stats)
    set(entry, HeroStatText::Named(entry, HeroStatText::Value(record.HeroID, entry, level)));
  HeroStatText::HideUnvalued(heroInfoText);
  auto index = Util::heroIDtoIndex().find(record.HeroID);
  // An unknown hero, or a picture slot that is absent or empty, leaves the former sprite in place.
  if (curHeroImg && index != Util::heroIDtoIndex().end() &&
      index->second < static_cast<int>(heroImgs.size()) && heroImgs[static_cast<size_t>(index->second)])
    curHeroImg->sprite = heroImgs[static_cast<size_t>(index->second)]->sprite;
  UpdateLevelStars(record.starLevel);
  // Without the row there is no cap to compare with, so the cap text and the look of both upgrade
  // buttons stay as they were.
  if (!row) return;
  const int32_t cap = row->maxLevel[static_cast<size_t>(record.starLevel - 1)];
  if (auto* capText = CardParts::FirstText(heroInfoWrap.get(), Util::HEROMAXLEVELTAG))
    capText->SetText("LV " + std::to_string(cap) + " MAX");
  if (record.starLevel == HeroRules::kMaxStarLevel)
    TurnOff(starUpButton.get());
  else
    TurnOn(starUpButton.get());
  if (record.normalLevel == cap)
    TurnOff(levelUpButton.get());
  else
    TurnOn(levelUpButton.get());
}

// Closes the routes a click can take: the button's listeners, the image's raycasts and the event
// trigger with its entries. TurnOn does not bring the bindings back, so InitButton has to run
// before a fill, as InitHandler does.
void HeroPage::TurnOff(engine::GameObject* button) {
  if (!button) return;
  if (auto* b = button->GetComponent<engine::canvas::Button>()) {
    b->onClick.RemoveAllListeners();
    b->interactable = false;
  }
  if (auto* image = button->GetComponent<engine::canvas::Image>()) image->raycastTarget = false;
  if (auto* trigger = button->GetComponent<engine::canvas::EventTrigger>()) {
    trigger->triggers.clear();
    engine::Object::DestroyImmediate(trigger);
  }
  CardParts::Tint(button, kCapTint);
}

void HeroPage::TurnOn(engine::GameObject* button) {
  if (!button) return;
  if (auto* b = button->GetComponent<engine::canvas::Button>()) b->interactable = true;
  if (auto* image = button->GetComponent<engine::canvas::Image>()) image->raycastTarget = true;
  CardParts::Tint(button, {1, 1, 1, 1});
}

void HeroPage::UpdateLevelStars(int32_t starLevel) {
  if (CardParts::LightStars(heroInfoWrap.get(), starLevel, solidLevel.get(), blankLevel.get()).empty())
    engine::Log::Error("Error find heroLevelStarsGO");
}

void HeroPage::StartAni() {
  if (animYellowBase) {
    animYellowBase->speed = 0.5f;
    animYellowBase->Play("start");
  }
  if (animYellowBaseTop) {
    animYellowBaseTop->speed = 2;
    animYellowBaseTop->Play("PM_final_yellowbase");
  }
  if (animHeroInfoWrap) {
    animHeroInfoWrap->speed = 0.5f;
    animHeroInfoWrap->Play("start");
  }
  for (engine::GameObject* obj : CardParts::Walk(allButtonGO.get())) {
    auto* anim = obj->GetComponent<engine::anim::Animator>();
    if (!anim) continue;
    // The tag decides which start clip plays; an object with an animator but neither tag is left
    // alone.
    if (obj->CompareTag(Util::BACKBUTTONTAG)) anim->Play("PM_prewar_buttonmove_start");
    if (obj->CompareTag(Util::BUTTONCHARSETTAG)) anim->Play("start");
  }
}

void HeroPage::InitInfo() {
  if (!topNumsPageObject) return;
  topNumsPageObject->transform()->SetLocalPosition({0, 0, 0});
  topNumsPageObject->Init(static_cast<int>(PageType::HEROPAGE));
}

}  // namespace Qz
