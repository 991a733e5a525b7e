// The hero pages' texts in the language the player chose: the fonts of the six languages and the
// pages' fixed labels, each with the text id it shows (LangInfo), and the getters the pages compose
// their run-time texts from.
//
// On its first frame (or the first after the player's set-up, which it waits for), while the player has
// not played yet, the language follows the device (Simplified
// Chinese 0, Traditional Chinese 2, anything else, plain Chinese included, English 1) and is stored;
// then UpdateGlobalText(stored language). The language page calls UpdateGlobalText after storing a
// choice. A label is rewritten only when its text is not the row's text in the stored language, but
// for three: `sellPageAdAwards` always, `sellPageSellFrag` with id 3 and then id 4 (so it ends on 4),
// `newHandGold` as "300" and the text. The stage-title labels get their font only.
//
// Where the table or the scene falls short, the update goes on: a text id without a row (the table
// logs it) leaves that label as it is and its getter gives ""; a label the scene left empty is
// warned of once (at the first update that meets it) and skipped; a language outside 0-5 (stored or given)
// reads as English with an error line. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine/canvas/Text.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Qz {

enum class LangType : int32_t {
  CHINESE = 0,
  ENGLISH = 1,
  CHINESETAIWAN = 2,
  JAPANESE = 3,
  RUSSIAN = 4,
  SPANISH = 5,
};

class TextManager : public engine::Behaviour {
 public:
  using Label = engine::Ref<engine::canvas::Text>;
  using FontRef = engine::canvas::FontRef;

  // How a label takes its text.
  enum class Rule {
    Compare,   // set when it differs from the row's text in the stored language
    Always,    // set without the comparison
    Twice,     // id, then secondId, each with the comparison
    After300,  // compared with the row's text, set to "300" and the text
    FontOnly,  // its page fills the text
  };
  struct Entry {
    const char* name;
    Label TextManager::*label;
    int32_t id;
    int32_t secondId;
    Rule rule;
  };
  // The 88 labels in field order.
  static std::span<const Entry> Labels();

  // The player's stored language and first-play flag, as the layer that keeps the player's state gives
  // them (this layer knows no player), for every manager and the captions; unset, a language kept here
  // alone and no first play.
  struct PlayerLanguage {
    std::function<bool()> firstPlay;
    std::function<int32_t()> get;
    std::function<void(int32_t)> set;
  };
  static inline PlayerLanguage player;
  // The one reader of the player's language, for the keeper and the captions: see TextManager.cpp.
  static int32_t StoredLang();

  void Start() override;
  void Update() override;

  void UpdateGlobalText(int32_t langType);
  // True when `cur` is not the row's text in the stored language.
  bool needChange(const std::string& cur, const std::array<std::string, 6>& allText) const;
  // systemFont for 2, englishFont for 1, otherFont for 3, 4 and 5, chineseFont otherwise.
  FontRef getCurFont(int32_t langType) const;
  // The name of a hero stat as the detail and level-up pages list them: entry 1 power, 2 rate, 5 health,
  // 7 speed, 8 jump, 9 range; "" for any other entry.
  static std::string getStatName(int32_t langType, int entry);
  // Row 120, " ", the number, "% ", row 121.
  std::string GetRankText(int32_t langType, int32_t number) const;

  std::string getLotteryText(int32_t langType) const { return TextOf(1, langType); }
  std::string getAdAwardsText(int32_t langType) const { return TextOf(2, langType); }
  std::string getSellText(int32_t langType) const { return TextOf(3, langType); }
  std::string getLackText(int32_t langType) const { return TextOf(4, langType); }
  std::string getWaitText(int32_t langType) const { return TextOf(5, langType); }
  std::string getAdWindowText(int32_t langType, int32_t index) const { return TextOf(6 + index, langType); }
  std::string getGetFragText(int32_t langType) const { return TextOf(9, langType); }
  std::string getPrizeText(int32_t langType) const { return TextOf(11, langType); }
  std::string getPrizeDes(int32_t langType, int32_t index) const { return TextOf(12 + index, langType); }
  std::string getPrizeDoubleDes(int32_t langType, int32_t index) const {
    return TextOf(21 + index, langType);
  }
  std::string getDoubleText(int32_t langType, int32_t index) const { return TextOf(30 + index, langType); }
  std::string getPrizeWaitText(int32_t langType) const { return TextOf(33, langType); }
  std::string getHLDes(int32_t langType, int32_t index) const { return TextOf(34 + index, langType); }
  std::string getHLMaxDes(int32_t langType, int32_t index) const { return TextOf(37 + index, langType); }
  std::string getSPDes(int32_t langType, int32_t index) const { return TextOf(40 + index, langType); }
  std::string getSPDesNoDiamond(int32_t langType) const { return TextOf(43, langType); }
  std::string getAHCostText(int32_t langType) const { return TextOf(44, langType); }
  std::string getAHGoldText(int32_t langType) const { return TextOf(45, langType); }
  std::string getAHBuyText(int32_t langType) const { return TextOf(46, langType); }
  std::string getAHConfirmText(int32_t langType) const { return TextOf(47, langType); }
  std::string getSPHomeUpdateDes(int32_t langType) const { return TextOf(64, langType); }
  std::string getSPExchangeDes(int32_t langType) const { return TextOf(65, langType); }
  std::string getSPChp1Des(int32_t langType) const { return TextOf(66, langType); }
  std::string getSPChp2Des(int32_t langType) const { return TextOf(67, langType); }
  std::string getSPChp3Des(int32_t langType) const { return TextOf(68, langType); }
  std::string getSPChp4Des(int32_t langType) const { return TextOf(69, langType); }
  std::string getAPLevelUpDes(int32_t langType) const { return TextOf(70, langType); }
  std::string getHPStarUpDes(int32_t langType) const { return TextOf(71, langType); }
  std::string getHPLevelUpDes(int32_t langType) const { return TextOf(72, langType); }
  std::string getLP7Des(int32_t langType) const { return TextOf(73, langType); }
  std::string getLP6Des(int32_t langType) const { return TextOf(74, langType); }
  std::string getLP5Des(int32_t langType) const { return TextOf(75, langType); }
  std::string getLP4Des(int32_t langType) const { return TextOf(76, langType); }
  std::string getLP3Des(int32_t langType) const { return TextOf(77, langType); }
  std::string getLP1Des(int32_t langType) const { return TextOf(78, langType); }
  std::string getLP2Des(int32_t langType) const { return TextOf(79, langType); }
  std::string getLP2LevelUpSucceed(int32_t langType) const { return TextOf(80, langType); }
  std::string getSP2StarUpSucceed(int32_t langType) const { return TextOf(81, langType); }
  std::string getSPChp1Title(int32_t langType) const { return TextOf(82, langType); }
  std::string getSPChp2Title(int32_t langType) const { return TextOf(83, langType); }
  std::string getSPChp3Title(int32_t langType) const { return TextOf(84, langType); }
  std::string getSPChp4Title(int32_t langType) const { return TextOf(85, langType); }
  std::string getSPInstantUnlock(int32_t langType) const { return TextOf(86, langType); }
  std::string getHeroName1(int32_t langType) const { return TextOf(88, langType); }
  std::string getHeroName2(int32_t langType) const { return TextOf(89, langType); }
  std::string getHeroName3(int32_t langType) const { return TextOf(90, langType); }
  std::string getHeroName4(int32_t langType) const { return TextOf(91, langType); }
  // 1001, 2001, 3001, 4001: the four names; any other id the first.
  std::string getHeroName(int32_t HeroID, int32_t langType) const;
  std::string getAdRemoveText(int32_t langType, int32_t index) const { return TextOf(114 + index, langType); }

  FontRef chineseFont, englishFont, systemFont, otherFont, numberFont;

  Label sellPageLottery;
  Label sellPageAdAwards;
  Label sellPageSellFrag;
  Label sellPageGetFrag;
  Label lotteryPageLottery;
  Label allHeroPageSelected;
  Label allHeroPageSelect;
  Label allHeroPageNoMoney;
  Label heroPageLevelUp;
  Label heroPageStarUp;
  Label heroPagePower;
  Label heroPageInterval;
  Label heroPageHealth;
  Label heroPageSpeed;
  Label levelUpPagePower;
  Label levelUpPageInterval;
  Label levelUpPageHealth;
  Label levelUpPageSpeed;
  Label pausePageBack;
  Label pausePageRetart;
  Label pausePageQuit;
  Label pausePageConfirmRestart;
  Label pausePageConfirmQuit;
  Label pausePageYes;
  Label pausePageNo;
  Label pausePageYes2;
  Label pausePageNo2;
  Label sellPageUpgradeInstruction;
  Label sellPageSellInstruction;
  Label stagePageChp1Des;
  Label stagePageChp2Des;
  Label stagePageChp3Des;
  Label stagePageChp4Des;
  Label allHeroPageUpDes;
  Label allHeroPageUpDes2;
  Label allHeroPageStarUpDes;
  Label allHeroPageLevelUpDes;
  Label starUpPageStarUpDes;
  Label levelUpPageLevelUpDes;
  Label loadingPage7Des;
  Label loadingPage6Des;
  Label loadingPage5Des;
  Label loadingPage4Des;
  Label loadingPage3Des;
  Label loadingPage1Des;
  Label loadingPage2Des;
  Label levelUpSucceed;
  Label starUpSucceed;
  Label stagePageChpTitleLeftLeft;
  Label stagePageChpTitleLeft;
  Label stagePageChpTitleMid;
  Label stagePageChpTitleRight;
  Label stagePageChpTitleRightRight;
  Label stagePageUnlock2;
  Label stagePageUnlock3;
  Label stagePageUnlock4;
  Label sellPageRank;
  Label heroPageJump;
  Label heroPageShoot;
  Label levelUpPageJump;
  Label levelUpPageShoot;
  Label lotteryPageTitle;
  Label lotteryPageHome;
  Label shopPageCoinShop;
  Label shopPageDiamondShop;
  Label starUpConfirmWindowMeo;
  Label levelUpConfirmWindowMeo;
  Label pausePageNotContinue;
  Label pausePageContinue;
  Label pausePageADContinue;
  Label loadingPageInstructDes1;
  Label loadingPageInstructDes2;
  Label loadingPageInstructDes3;
  Label loadingPageInstructDes4;
  Label loadingPageInstructDes5;
  Label loadingPageInstructDes6;
  Label loadingPageInstructDes7;
  Label levelUpPageConfirm;
  Label starUpPageConfirm;
  Label settingPageReocverDes;
  Label newHandTitle;
  Label newHandNewChar;
  Label newHandGet;
  Label newHandGold;
  Label newHandConfirmWindowMeo;
  Label newHandConfirmWindowDes;
  Label newHandConfirmWindowConfirm;
  Label gamePageStage1Instruct;

 private:
  // The first-frame steps, once the player's first-play flag is stored (until then, every frame).
  void FirstFrame();
  static void StoreLang(int32_t langType);
  static inline std::optional<int32_t> unstoredLang_;
  bool firstFrameDone_ = false;
  // The labels found empty and already reported, by their place in Labels().
  std::array<bool, 88> reportedEmpty_{};

  // The row's text in the language, or "" (logged by the table) when the id has no row.
  static std::string TextOf(int32_t id, int32_t langType);
};

// A language as an index of a row's six texts: one outside 0-5 reads as English, with an error line.
int32_t ValidLangType(int32_t langType);
// What a new player's first frame picks from the device: Simplified Chinese 0, Traditional 2, else 1.
int32_t DeviceLangType();

}  // namespace Qz
