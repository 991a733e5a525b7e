// The hero scene as a design file: resources/Hero/HeroScene.json in the form of engine/pool/
// Templates.h, with the engine's components (engine/design/DesignComponents.h) and the hero shell's:
//
//   "PageAnimation"  (no fields) a page, shown at (0, 0, 0), parked at (10000, 10000, 0)
//   "PageManager"    pages: the object whose children are the 21 pages, each named by its PageType
//                    ("HUBPAGE") and carrying a PageAnimation (all 21 must be there); camera: the
//                    battle camera; ColorBall, LotteryBall, GuidePage: objects; decorations:
//                    {"<PAGE>": object} the background decoration of a page; logo: an object whose
//                    Animator's event "OnLogoEnd" (the end of the logo's "start" state) runs OnLogoEnd;
//                    scaleRoot: an object with a QzScaleRoot
//   "TopNumsPage"    fragment, diamond, coin: the counters (each with an Animator); JuiceNum, DiamondNum,
//   CoinNum: Texts "UtilPage"       CoinNums, FragNums, DiamondNums: ten Images each (digit 0 first);
//                    topNumsPageObject: the TopNumsPage
//   "AudioManager"   (no fields)
//   "CoinHalo"       Lights, Lights2: Images
//   "SelfDestroy"    poolName
//   "LogoPage"       companyLogo (its Animator's "OnLogoEnd" runs the switcher's OnLogoEnd), chineseLogo,
//                    englishLogo, pageManager
//   "LoadingPage"    pages (six or more pictures, the sixth chapter 4's), instructObjs, instructPage,
//                    instructLeftBtn, instructRightBtn, startBtn, bgBtn; pageManager: whose loading hook
//                    it answers
//   "GMSettingPage"  the buttons SaveButton, SavePropertyButton, backButton, SaveSpeedButton; the
//                    InputFields leftInput, rightInput, upInput, offsetXInput, offsetYInput, goldInput,
//                    speedInput, damageInput, intervalInput, distanceInput, healthInput; pageHero,
//                    pageOther; gameCurLevel
//   "ShopPage"       backButton, coinButton0-2, confirmWindow, windowBackButton, windowConfirmButton,
//                    windowNumText, windowDesText, animBackBut, animAllStatic, animAllButton, textManager,
//                    allFlyPoint, coinFlyTemplate, diamondFlyTemplate (objects with a FlyPoint),
//                    effectGetCoinTemplate, effectGetDiamondTemplate (SelfDestroy), topNumsPageObject
//   "SettingPage"    the nine buttons, singleSel, twoSel, BGMImages (2), soundImages (3)
//   "LangPage"       backButton, the six language buttons, textManager
//   "AchivPage", "AboutPage"  backButton
//   "HouseLevelUpPage"  backButton, levelUpButton, levelUpDesText, confirmWindow, textManager
//   "PausePage"      (no fields) the pause and continue page; its look is the UI package HeroPause
//   "GameEndPage"    colorBallObj (a SelfDestroy, optional); the result page, its look the UI package
//                    HeroResult
//   "FlyPoint"       (no fields)
//   "LotteryPage"    backButton, lotteryButton, homeButton, adButton, confirmWindow, colorBarParticleTem,
//                    prizeText, prizeTopDesNumText, prizeDesText, adText, lotteryHit, lotteryHitItem,
//                    lotteryMiss, prizeImg, lotteryItems, lotteryItemImgs, itemTemplates (nine Images each),
//                    pageAnimator, textManager, utilPage
//   "TextManager"    chineseFont, englishFont, systemFont, otherFont, numberFont: font names; labels:
//                    {"<label>": path} for the labels of TextManager::Labels() (each a Text)
//   "HideButton"     the focus mask (after its RectTransform and Image, which is the cover unless
//                    coverImage names another): instructButtons, handButton, handButton1, nextBtn,
//                    guideText, shade (four Images: above, below, left, right of the hole), diameter
//   "NewHandAwardButton"  awardButton, audioManager, remainTime (the countdown Text), timeTotal (600)
//   "NewHandAwardPage"    backButton, adButton, confirmButton, audioManager, confirmWindow, utilPage,
//                         topNumsPageObject, newHandAwardButton; its object is tagged "NewHandAward"
//   "QuitWindow"     components (Images), showText, fadingSpeed
//   "Replay"         recordButton, previewButton, discardButton
//   "GuideBox", "GuideObj"  (no fields) markers
//
// Paths as engine/design's FindByPath reads them ("/Canvas/HUBPAGE": from the file's root). Other
// parts of the hero mode register their own components beside these (the battle page's file is
// placed into this one with "file").
#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace Qz {

class PageManager;

inline constexpr const char* kHeroSceneFile = "Hero/HeroScene";

// The engine's and the shell's components, registered for design files.
void RegisterHeroSceneComponents();
// The hub's, the stage page's and the hero pages' (hero/pages/HubPagesScene.cpp).
void RegisterHubPageComponents();
// The new-player award's, the quit notice's and the markers' (hero/pages/AwardScene.cpp).
void RegisterAwardComponents();

// What the program looks up in the hero scene by name, from the scene's root (the file's root): a
// test holds the shipped file to it.
const std::vector<std::string>& HeroSceneLookups();

// The scene built from the file (root inactive), or none (logged).
engine::GameObject* BuildHeroSceneFile();

}  // namespace Qz
