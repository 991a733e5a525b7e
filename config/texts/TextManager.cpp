/*
 * Puts the scene's linked labels and the adopted captions into the player's language. Start and
 * Update call FirstFrame until the player's set-up is found in storage; it then chooses a language
 * for a new player and applies the stored one. UpdateGlobalText does the applying: it sets fonts,
 * writes LangInfo texts by each table entry's rule, and hands the same language and font to
 * Captions. Storing has to come before applying, because the rules compare a label with the stored
 * language's text. The lookups at the end answer single texts in a given language and touch no
 * label.
 */
#include "config/texts/TextManager.h"

#include <array>
#include <utility>

#include "config/LangInfo.h"
#include "config/texts/Captions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/storage/StorageModule.h"

namespace Qz {

// Language numbers index six-cell arrays, here and in Captions, so a number is passed through this
// before it is used as an index. 0 and 5 are both accepted; -1 or 6 is logged and answered with
// English.
int32_t ValidLangType(int32_t langType) {
  if (langType >= 0 && langType <= 5) return langType;
  engine::Log::Error("LangType ", langType, " is no language; the texts are English");
  return static_cast<int32_t>(LangType::ENGLISH);
}

// Yields one of three languages, so a Japanese, Russian or Spanish device gets English even though
// there are texts in those languages.
int32_t DeviceLangType() {
  using engine::platform::SystemLanguage;
  SystemLanguage device = engine::platform::Device::Language();
  LangType lang = device == SystemLanguage::ChineseSimplified    ? LangType::CHINESE
                  : device == SystemLanguage::ChineseTraditional ? LangType::CHINESETAIWAN
                                                                 : LangType::ENGLISH;
  return static_cast<int32_t>(lang);
}

// Ties each label to its LangInfo row by pointer to member, so one static table serves whichever
// TextManager applies it. Labels may share a row, as pausePageYes and pausePageYes2 share 62. The
// second number counts only under Rule::Twice, and FontOnly entries have 0 because no row is read
// for them. UpdateGlobalText keeps arrays indexed by position in this table, so a new entry needs
// room in them.
std::span<const TextManager::Entry> TextManager::Labels() {
  static const Entry kLabels[] = {
      {"sellPageLottery", &TextManager::sellPageLottery, 1, 0, Rule::Compare},
      {"sellPageAdAwards", &TextManager::sellPageAdAwards, 2, 0, Rule::Always},
      {"sellPageSellFrag", &TextManager::sellPageSellFrag, 3, 4, Rule::Twice},
      {"sellPageGetFrag", &TextManager::sellPageGetFrag, 9, 0, Rule::Compare},
      {"lotteryPageLottery", &TextManager::lotteryPageLottery, 10, 0, Rule::Compare},
      {"allHeroPageSelected", &TextManager::allHeroPageSelected, 48, 0, Rule::Compare},
      {"allHeroPageSelect", &TextManager::allHeroPageSelect, 49, 0, Rule::Compare},
      {"allHeroPageNoMoney", &TextManager::allHeroPageNoMoney, 50, 0, Rule::Compare},
      {"heroPageLevelUp", &TextManager::heroPageLevelUp, 51, 0, Rule::Compare},
      {"heroPageStarUp", &TextManager::heroPageStarUp, 52, 0, Rule::Compare},
      {"heroPagePower", &TextManager::heroPagePower, 53, 0, Rule::Compare},
      {"heroPageInterval", &TextManager::heroPageInterval, 54, 0, Rule::Compare},
      {"heroPageHealth", &TextManager::heroPageHealth, 55, 0, Rule::Compare},
      {"heroPageSpeed", &TextManager::heroPageSpeed, 56, 0, Rule::Compare},
      {"levelUpPagePower", &TextManager::levelUpPagePower, 53, 0, Rule::Compare},
      {"levelUpPageInterval", &TextManager::levelUpPageInterval, 54, 0, Rule::Compare},
      {"levelUpPageHealth", &TextManager::levelUpPageHealth, 55, 0, Rule::Compare},
      {"levelUpPageSpeed", &TextManager::levelUpPageSpeed, 56, 0, Rule::Compare},
      {"pausePageBack", &TextManager::pausePageBack, 57, 0, Rule::Compare},
      {"pausePageRetart", &TextManager::pausePageRetart, 58, 0, Rule::Compare},
      {"pausePageQuit", &TextManager::pausePageQuit, 59, 0, Rule::Compare},
      {"pausePageConfirmRestart", &TextManager::pausePageConfirmRestart, 60, 0, Rule::Compare},
      {"pausePageConfirmQuit", &TextManager::pausePageConfirmQuit, 61, 0, Rule::Compare},
      {"pausePageYes", &TextManager::pausePageYes, 62, 0, Rule::Compare},
      {"pausePageNo", &TextManager::pausePageNo, 63, 0, Rule::Compare},
      {"pausePageYes2", &TextManager::pausePageYes2, 62, 0, Rule::Compare},
      {"pausePageNo2", &TextManager::pausePageNo2, 63, 0, Rule::Compare},
      {"sellPageUpgradeInstruction", &TextManager::sellPageUpgradeInstruction, 64, 0, Rule::Compare},
      {"sellPageSellInstruction", &TextManager::sellPageSellInstruction, 65, 0, Rule::Compare},
      {"stagePageChp1Des", &TextManager::stagePageChp1Des, 66, 0, Rule::Compare},
      {"stagePageChp2Des", &TextManager::stagePageChp2Des, 67, 0, Rule::Compare},
      {"stagePageChp3Des", &TextManager::stagePageChp3Des, 68, 0, Rule::Compare},
      {"stagePageChp4Des", &TextManager::stagePageChp4Des, 69, 0, Rule::Compare},
      {"allHeroPageUpDes", &TextManager::allHeroPageUpDes, 70, 0, Rule::Compare},
      {"allHeroPageUpDes2", &TextManager::allHeroPageUpDes2, 70, 0, Rule::Compare},
      {"allHeroPageStarUpDes", &TextManager::allHeroPageStarUpDes, 71, 0, Rule::Compare},
      {"allHeroPageLevelUpDes", &TextManager::allHeroPageLevelUpDes, 72, 0, Rule::Compare},
      {"starUpPageStarUpDes", &TextManager::starUpPageStarUpDes, 102, 0, Rule::Compare},
      {"levelUpPageLevelUpDes", &TextManager::levelUpPageLevelUpDes, 101, 0, Rule::Compare},
      {"loadingPage7Des", &TextManager::loadingPage7Des, 73, 0, Rule::Compare},
      {"loadingPage6Des", &TextManager::loadingPage6Des, 74, 0, Rule::Compare},
      {"loadingPage5Des", &TextManager::loadingPage5Des, 75, 0, Rule::Compare},
      {"loadingPage4Des", &TextManager::loadingPage4Des, 76, 0, Rule::Compare},
      {"loadingPage3Des", &TextManager::loadingPage3Des, 77, 0, Rule::Compare},
      {"loadingPage1Des", &TextManager::loadingPage1Des, 78, 0, Rule::Compare},
      {"loadingPage2Des", &TextManager::loadingPage2Des, 79, 0, Rule::Compare},
      {"levelUpSucceed", &TextManager::levelUpSucceed, 80, 0, Rule::Compare},
      {"starUpSucceed", &TextManager::starUpSucceed, 81, 0, Rule::Compare},
      {"stagePageChpTitleLeftLeft", &TextManager::stagePageChpTitleLeftLeft, 0, 0, Rule::FontOnly},
      {"stagePageChpTitleLeft", &TextManager::stagePageChpTitleLeft, 0, 0, Rule::FontOnly},
      {"stagePageChpTitleMid", &TextManager::stagePageChpTitleMid, 0, 0, Rule::FontOnly},
      {"stagePageChpTitleRight", &TextManager::stagePageChpTitleRight, 0, 0, Rule::FontOnly},
      {"stagePageChpTitleRightRight", &TextManager::stagePageChpTitleRightRight, 0, 0, Rule::FontOnly},
      {"stagePageUnlock2", &TextManager::stagePageUnlock2, 86, 0, Rule::Compare},
      {"stagePageUnlock3", &TextManager::stagePageUnlock3, 86, 0, Rule::Compare},
      {"stagePageUnlock4", &TextManager::stagePageUnlock4, 86, 0, Rule::Compare},
      {"sellPageRank", &TextManager::sellPageRank, 87, 0, Rule::Compare},
      {"heroPageJump", &TextManager::heroPageJump, 92, 0, Rule::Compare},
      {"heroPageShoot", &TextManager::heroPageShoot, 93, 0, Rule::Compare},
      {"levelUpPageJump", &TextManager::levelUpPageJump, 92, 0, Rule::Compare},
      {"levelUpPageShoot", &TextManager::levelUpPageShoot, 93, 0, Rule::Compare},
      {"lotteryPageTitle", &TextManager::lotteryPageTitle, 94, 0, Rule::Compare},
      {"lotteryPageHome", &TextManager::lotteryPageHome, 95, 0, Rule::Compare},
      {"shopPageCoinShop", &TextManager::shopPageCoinShop, 96, 0, Rule::Compare},
      {"shopPageDiamondShop", &TextManager::shopPageDiamondShop, 97, 0, Rule::Compare},
      {"starUpConfirmWindowMeo", &TextManager::starUpConfirmWindowMeo, 103, 0, Rule::Compare},
      {"levelUpConfirmWindowMeo", &TextManager::levelUpConfirmWindowMeo, 103, 0, Rule::Compare},
      {"pausePageNotContinue", &TextManager::pausePageNotContinue, 104, 0, Rule::Compare},
      {"pausePageContinue", &TextManager::pausePageContinue, 105, 0, Rule::Compare},
      {"pausePageADContinue", &TextManager::pausePageADContinue, 105, 0, Rule::Compare},
      {"loadingPageInstructDes1", &TextManager::loadingPageInstructDes1, 106, 0, Rule::Compare},
      {"loadingPageInstructDes2", &TextManager::loadingPageInstructDes2, 107, 0, Rule::Compare},
      {"loadingPageInstructDes3", &TextManager::loadingPageInstructDes3, 108, 0, Rule::Compare},
      {"loadingPageInstructDes4", &TextManager::loadingPageInstructDes4, 109, 0, Rule::Compare},
      {"loadingPageInstructDes5", &TextManager::loadingPageInstructDes5, 110, 0, Rule::Compare},
      {"loadingPageInstructDes6", &TextManager::loadingPageInstructDes6, 111, 0, Rule::Compare},
      {"loadingPageInstructDes7", &TextManager::loadingPageInstructDes7, 112, 0, Rule::Compare},
      {"levelUpPageConfirm", &TextManager::levelUpPageConfirm, 47, 0, Rule::Compare},
      {"starUpPageConfirm", &TextManager::starUpPageConfirm, 47, 0, Rule::Compare},
      {"settingPageReocverDes", &TextManager::settingPageReocverDes, 119, 0, Rule::Compare},
      {"newHandTitle", &TextManager::newHandTitle, 122, 0, Rule::Compare},
      {"newHandNewChar", &TextManager::newHandNewChar, 123, 0, Rule::Compare},
      {"newHandGet", &TextManager::newHandGet, 124, 0, Rule::Compare},
      {"newHandGold", &TextManager::newHandGold, 125, 0, Rule::After300},
      {"newHandConfirmWindowMeo", &TextManager::newHandConfirmWindowMeo, 126, 0, Rule::Compare},
      {"newHandConfirmWindowDes", &TextManager::newHandConfirmWindowDes, 127, 0, Rule::Compare},
      {"newHandConfirmWindowConfirm", &TextManager::newHandConfirmWindowConfirm, 128, 0, Rule::Compare},
      {"gamePageStage1Instruct", &TextManager::gamePageStage1Instruct, 129, 0, Rule::Compare},
  };
  return kLabels;
}

void TextManager::Start() {
  FirstFrame();
}

// Start may come too early, so each frame tries again until FirstFrame gets past its storage test;
// from then on this costs one flag check.
void TextManager::Update() {
  if (!firstFrameDone_) FirstFrame();
}

void TextManager::FirstFrame() {
  // In the one scene of the whole game the hero scene starts before the start-up road has set the player
  // up, and the set-up stores Chinese: chosen earlier, a new player's language would be overwritten.
  if (!StorageModule::HasStruct(StorageKey::FirstGamePlay)) return;
  firstFrameDone_ = true;
  // The port may be unset, hence the test before the call. The device's language must be stored
  // before the next line reads StoredLang; for a returning player the saved choice stands.
  if (player.firstPlay && player.firstPlay()) StoreLang(DeviceLangType());
  UpdateGlobalText(StoredLang());
}

// allText is in LangType order, and cur is compared with the stored language's cell, not with the
// one last shown.
bool TextManager::needChange(const std::string& cur, const std::array<std::string, 6>& allText) const {
  return cur != allText[ValidLangType(StoredLang())];
}

// Expects 0 to 5. Chinese, 0, is served by the default, and so would be a number out of range.
TextManager::FontRef TextManager::getCurFont(int32_t langType) const {
  switch (langType) {
    case 2:
      return systemFont;
    case 1:
      return englishFont;
    case 3:
    case 4:
    case 5:
      return otherFont;
    default:
      return chineseFont;
  }
}

// Goes over the label table twice, then turns to the captions. The first pass finds the labels,
// sets fonts and gathers the names of unlinked ones for a single warning; the second writes the
// texts.
void TextManager::UpdateGlobalText(int32_t langType) {
  // Corrected before the font is chosen: an uncorrected 9 would get the Chinese font for texts
  // that turn out English.
  langType = ValidLangType(langType);
  FontRef font = getCurFont(langType);
  const auto labels = Labels();
  // One slot for each of the 88 entries of Labels(). The loops use the same index for both, so an
  // entry added there needs a larger array here.
  std::array<engine::canvas::Text*, 88> resolved{};
  std::string newlyEmpty;
  int unnamed = 0;
  for (size_t i = 0; i < labels.size(); ++i) {
    resolved[i] = (this->*labels[i].label).get();
    if (resolved[i]) {
      // Done whatever the entry's rule, so a label whose text is left alone below still changes
      // its font.
      resolved[i]->SetFont(font);
    } else if (!reportedEmpty_[i]) {
      // Every language change meets it again: one line, once, says it (short enough for a log line).
      reportedEmpty_[i] = true;
      // The length is tested before a name is added, so the list can pass 400 by one name: at 395
      // another still goes in, and later ones are only counted for the "and N more" ending.
      if (newlyEmpty.size() > 400)
        ++unnamed;
      else
        newlyEmpty += newlyEmpty.empty() ? labels[i].name : std::string(", ") + labels[i].name;
    }
  }
  if (!newlyEmpty.empty())
    engine::Log::Warning("TextManager: no label linked for ", newlyEmpty,
                         unnamed ? " and " + std::to_string(unnamed) + " more" : std::string(),
                         "; they keep their texts");
  // The comparison reads the stored language; every caller stores the language it applies first.
  int32_t stored = ValidLangType(StoredLang());
  // Writes one row into one label. With compare on, a label that already reads the stored
  // language's text is left alone, which spares a needless SetText.
  auto apply = [&](engine::canvas::Text* label, int32_t id, bool compare, const char* prefix) {
    auto row = LangInfo::GetData(id);
    if (!row) return;  // logged by the table; the label keeps its text
    if (!compare || label->text() != row->lang[stored]) label->SetText(prefix + row->lang[langType]);
  };
  for (size_t i = 0; i < labels.size(); ++i) {
    engine::canvas::Text* label = resolved[i];
    if (!label) continue;
    const Entry& e = labels[i];
    switch (e.rule) {
      case Rule::Compare:
        apply(label, e.id, true, "");
        break;
      case Rule::Always:
        apply(label, e.id, false, "");
        break;
      case Rule::Twice:
        // The second call sees what the first one wrote. A label showing row 4's text differs from
        // row 3's and takes it, then differs from row 4's and takes that back, so it ends on row
        // 4; if row 4 were missing it would stay on row 3.
        apply(label, e.id, true, "");
        apply(label, e.secondId, true, "");
        break;
      case Rule::After300:
        // The comparison leaves the prefix out, so a label already reading 300 and the row's text
        // counts as different and is given the same string again.
        apply(label, e.id, true, "300");
        break;
      case Rule::FontOnly:
        break;
    }
  }
  // The captions no row covers, in the scene this keeper stands in (its parent) and the pages' windows.
  engine::Transform* scene = transform()->parent();
  Captions& captions = Captions::Board();
  // Adopting first lets the Show below write the newly found labels in the same pass, even when no
  // language has been shown before. Without a parent the search starts at the keeper's own object.
  captions.Adopt(scene ? *scene->gameObject() : *gameObject());
  captions.Show(langType, font);
}

// unstoredLang_ comes back as it was stored, without a range check, so the callers here pass the
// result through ValidLangType before indexing with it.
int32_t TextManager::StoredLang() {
  // The player's saved language; with none saved yet (no player set up: a battle played alone), the one
  // the texts keeper last showed, else the device's. Without the player's port (a texts test alone),
  // the one stored here.
  if (!player.get) return unstoredLang_ ? *unstoredLang_ : DeviceLangType();
  // The storage test guards the port: with no language saved, player.get is not asked and the two
  // answers below apply in turn.
  if (StorageModule::HasStruct(StorageKey::LangType)) return ValidLangType(player.get());
  if (int32_t shown = Captions::Board().Shown(); shown >= 0) return shown;
  return DeviceLangType();
}

// This picks its target by player.set while StoredLang picks its source by player.get, so the two
// ports have to be supplied together for a stored language to be the one read back.
void TextManager::StoreLang(int32_t langType) {
  if (player.set)
    player.set(langType);
  else
    unstoredLang_ = langType;
}

// Takes a stat entry, not a text id: entry 7 gives row 56. An entry outside the list, such as 3,
// gives an empty string without a log line.
std::string TextManager::getStatName(int32_t langType, int entry) {
  // Stat entry -> text id: power, rate, health, speed, jump, range.
  static constexpr std::pair<int, int32_t> kRows[] = {{1, 53}, {2, 54}, {5, 55}, {7, 56}, {8, 92}, {9, 93}};
  for (const auto& [stat, id] : kRows)
    if (stat == entry) return TextOf(id, langType);
  return std::string();
}

// A missing row gives an empty string, so a text put together from several rows loses that piece
// and keeps the rest.
std::string TextManager::TextOf(int32_t id, int32_t langType) {
  langType = ValidLangType(langType);
  auto row = LangInfo::GetData(id);
  return row ? row->lang[langType] : std::string();
}

// Only 2001, 3001 and 4001 are told apart; any other id gets the first name without a log line, so
// a further hero with its own name needs a case here.
std::string TextManager::getHeroName(int32_t HeroID, int32_t langType) const {
  switch (HeroID) {
    case 2001:
      return getHeroName2(langType);
    case 3001:
      return getHeroName3(langType);
    case 4001:
      return getHeroName4(langType);
    default:
      return getHeroName1(langType);
  }
}

// Joins two rows around the number, which is printed as given: 85 yields row 120's text, then "
// 85% ", then row 121's. The spaces come from here, not from the rows.
std::string TextManager::GetRankText(int32_t langType, int32_t number) const {
  return TextOf(120, langType) + " " + std::to_string(number) + "% " + TextOf(121, langType);
}

}  // namespace Qz
