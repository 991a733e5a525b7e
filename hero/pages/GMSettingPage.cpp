/*
 * Fills the tuning form when its notice arrives and writes each part back on its own button.
 * InitHandler picks the panel, binds the buttons and loads the fields; from then on the input
 * fields hold the edits until a save method reads them. Each save parses everything into locals
 * first and touches the stored record, the coins or the hero only after the last check has passed.
 * Saving hero values also leaves the page, since it resumes the battle and then asks for the
 * battle page.
 */
#include "hero/pages/GMSettingPage.h"

#include "engine/core/Log.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/Hero.h"
#include "hero/battle/PageType.h"
#include "hero/pages/FieldText.h"
#include "hero/pages/Util.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"

namespace Qz {
namespace {

// A field not set in the scene reads as empty, so it is treated like one the tester left blank.
std::string TextOf(const engine::Ref<engine::canvas::InputField>& field) {
  return field ? field->text : std::string();
}

void SetText(const engine::Ref<engine::canvas::InputField>& field, const std::string& text) {
  if (field) field->text = text;
}

void Refuse(const char* form, const char* field, const std::string& text) {
  engine::Log::Error("GMSettingPage: ", form, " not saved: ", field, " \"", text, "\" is not a valid number");
}

}  // namespace

void GMSettingPage::OnEnable() {
  NoticeUI::RegisterNotice(NoticeID::INITGMPAGE, NoticeCall(this, &GMSettingPage::InitHandler));
}

// Passes the same object and method as OnEnable, so that the two calls name the same registration.
void GMSettingPage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::INITGMPAGE, NoticeCall(this, &GMSettingPage::InitHandler));
}

// Arguments mean the page was opened from a battle, which shows the hero panel; none shows the
// other one. A level without a second argument clears hero, and SaveHero then refuses.
void GMSettingPage::InitHandler(NoticeID, const NoticeArgs& args) {
  if (!args.empty()) {
    gameCurLevel = NoticeArg<int>(args, 0);
    hero = args.size() > 1 ? NoticeArg<Hero*>(args, 1) : nullptr;
    if (pageHero) pageHero->SetActive(true);
    if (pageOther) pageOther->SetActive(false);
  } else {
    if (pageOther) pageOther->SetActive(true);
    if (pageHero) pageHero->SetActive(false);
  }
  InitButton();
  InitInfo();
}

void GMSettingPage::InitInfo() {
  // The stored record is the source: it is handed to PlayerInfo as well as the fields, so the
  // values in use match what the tester sees.
  GameArgs zones = ReadKey(Keys::GameArgsKey);
  PlayerInfo::SetGameArgs(zones);
  SetText(leftInput, FieldText::Write(zones.leftOffset));
  SetText(rightInput, FieldText::Write(zones.rightOffset));
  SetText(upInput, FieldText::Write(zones.upOffset));
  SetText(offsetXInput, FieldText::Write(zones.offsetX));
  SetText(offsetYInput, FieldText::Write(zones.offsetY));
  if (hero) {
    SetText(speedInput, std::to_string(hero->heroMaxSpeed));
    SetText(damageInput, std::to_string(hero->firePower));
    SetText(intervalInput, std::to_string(hero->fireInterval));
    SetText(distanceInput, FieldText::Write(hero->fireMoveDistance));
    SetText(healthInput, std::to_string(hero->health));
  }
}

void GMSettingPage::InitButton() {
  Util::BindPointerDown(SaveButton.get(), [this] { checkArgs(); });
  Util::BindDelayedButton(this, backButton.get(), [] {
    AudioManager::Play(AudioType::NOR_BACKBTN);
    // CHANGEPAGE goes out before the init notice, because pages of this kind listen for theirs
    // only while they are enabled.
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
    NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
  });
  Util::BindDelayedButton(this, SavePropertyButton.get(), [this] {
    AudioManager::Play(AudioType::NOR_BACKBTN);
    SaveCoins();
  });
  Util::BindPointerDown(SaveSpeedButton.get(), [this] { SaveHero(); });
}

bool GMSettingPage::checkArgs() {
  struct Field {
    const char* name;
    const engine::Ref<engine::canvas::InputField>* input;
    // A pointer to member lets one loop parse and assign the five values; another zone needs only
    // a row in the table.
    float GameArgs::*slot;
  };
  const Field fields[] = {{"leftOffset", &leftInput, &GameArgs::leftOffset},
                          {"rightOffset", &rightInput, &GameArgs::rightOffset},
                          {"upOffset", &upInput, &GameArgs::upOffset},
                          {"offsetX", &offsetXInput, &GameArgs::offsetX},
                          {"offsetY", &offsetYInput, &GameArgs::offsetY}};
  // An emptied field is a form not filled in yet: quietly nothing.
  for (const Field& f : fields)
    if (TextOf(*f.input).empty()) return false;
  // Values gather in a local record, so a bad fourth field returns with the first three discarded
  // and nothing stored.
  GameArgs zones;
  for (const Field& f : fields) {
    std::string text = TextOf(*f.input);
    auto v = FieldText::ReadFloat(text);
    // Refuse returns nothing; the comma operator logs first and then yields false as the method's
    // result.
    if (!v) return Refuse("zones", f.name, text), false;
    zones.*f.slot = *v;
  }
  WriteKey(Keys::GameArgsKey, zones);
  PlayerInfo::SetGameArgs(zones);
  return true;
}

bool GMSettingPage::SaveCoins() {
  std::string text = TextOf(goldInput);
  if (text.empty()) return false;
  // "0" is a valid count, while "-1" is below the lower bound and is logged as refused.
  auto coins = FieldText::ReadInt(text, 0, INT32_MAX);
  if (!coins) return Refuse("coins", "coin count", text), false;
  PlayerInfo::SetCoinNum(*coins);
  return true;
}

bool GMSettingPage::SaveHero() {
  if (!hero) {
    engine::Log::Error("GMSettingPage: hero values not taken: the page has no hero");
    return false;
  }
  std::string speed = TextOf(speedInput), damage = TextOf(damageInput), interval = TextOf(intervalInput),
              distance = TextOf(distanceInput), health = TextOf(healthInput);
  // Unlike the other two forms, an empty field here is refused with a log line, because the
  // readers give no value for "".
  auto vSpeed = FieldText::ReadInt(speed);
  if (!vSpeed) return Refuse("hero", "speed", speed), false;
  auto vDamage = FieldText::ReadInt(damage);
  if (!vDamage) return Refuse("hero", "damage", damage), false;
  auto vInterval = FieldText::ReadInt(interval);
  if (!vInterval) return Refuse("hero", "interval", interval), false;
  auto vDistance = FieldText::ReadFloat(distance);
  if (!vDistance) return Refuse("hero", "distance", distance), false;
  auto vHealth = FieldText::ReadInt(health);
  if (!vHealth) return Refuse("hero", "health", health), false;
  hero->heroMaxSpeed = *vSpeed;
  hero->firePower = *vDamage;
  hero->fireInterval = *vInterval;
  hero->fireMoveDistance = *vDistance;
  // Health goes through the hero's setter, while the other four values are assigned directly.
  hero->SetHealth(*vHealth);
  ResumeGame();
  return true;
}

void GMSettingPage::ResumeGame() {
  AudioManager::Play(AudioType::NOR_PAUSE_BTN);
  PauseObject::ResumeAll();
  // The level is copied so that the delayed call does not reach back into the page. Everything
  // paused resumes at once; the page change follows after the button delay.
  int level = gameCurLevel;
  StartCoroutine(Util::buttonDelay([level] {
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::GAMEPAGE, level});
  }));
}

}  // namespace Qz
