/*
 * Teaches the scene loader how to turn entries of the hero scene file into components. Each
 * registered builder receives the object and its fields, adds its component and returns false when
 * the entry cannot be used. Most work from a static FieldTable; PageManager, LoadingPage and
 * TextManager are built by hand because they set callbacks or fill keyed slots. Lookups of other
 * objects made here are queued with Templates::Defer, so they do not depend on the order of the
 * file. BuildHeroSceneFile registers the builders, loads the scene and then installs the tutorial.
 */
#include "hero/pages/SceneFile.h"

#include <memory>
#include <string>
#include <utility>

#include "config/texts/TextManager.h"
#include "engine/anim/Animator.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/GameObject.h"
#include "engine/design/DesignComponents.h"
#include "engine/design/FieldTable.h"
#include "engine/render/Sprite.h"
#include "framework/widgets/QzScaleRoot.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/BattleSceneParts.h"
#include "hero/battle/CoinHalo.h"
#include "hero/battle/FlyPoint.h"
#include "hero/battle/PageManager.h"
#include "hero/battle/SelfDestroy.h"
#include "hero/battle/TopNumsPage.h"
#include "hero/pages/GMSettingPage.h"
#include "hero/pages/GameEndPage.h"
#include "hero/pages/HeroTutorial.h"
#include "hero/pages/HideButton.h"
#include "hero/pages/HouseLevelUpPage.h"
#include "hero/pages/LoadingPage.h"
#include "hero/pages/LogoPage.h"
#include "hero/pages/LotteryPage.h"
#include "hero/pages/PausePage.h"
#include "hero/pages/SettingPages.h"
#include "hero/pages/ShopPage.h"
#include "hero/pages/UtilPage.h"
#include "player/PlayerInfo.h"

namespace Qz {
namespace {

using engine::GameObject;
using engine::design::Fields;
using engine::design::FieldTable;
using engine::design::Link;
using engine::design::LinkEach;
using engine::design::LinkObject;
using engine::design::LinkObjects;
using engine::design::Register;
using engine::pool::Templates;

// Fills the page switcher: the logo callback, single references, an optional decoration for a
// page, and the full set of pages. The parts that need other objects are deferred, so a true
// result here still leaves those lookups to succeed or fail later.
bool BuildPageManager(GameObject& obj, Fields& f) {
  if (!f.Only({"pages", "camera", "ColorBall", "LotteryBall", "GuidePage", "decorations", "logo"}))
    return false;
  auto* pm = obj.AddComponent<PageManager>();
  // The logo's animator: its event "OnLogoEnd" (at the end of its "start" state) runs OnLogoEnd.
  std::string logo;
  if (!f.Text("logo", logo)) return false;
  if (!logo.empty()) {
    GameObject* self = &obj;
    // The captures are copies, since the lambda runs after this function has returned. An empty
    // logo name skips the hook altogether.
    Templates::Defer([pm, self, logo](std::string& error) {
      GameObject* found = engine::design::FindByPath(*self, logo);
      auto* animator = found ? found->GetComponent<engine::anim::Animator>() : nullptr;
      // The comma expression stores the message in `error` and then returns false; the other
      // deferred links report failure in the same way.
      if (!animator) return error = "logo \"" + logo + "\": no animator there", false;
      // The event fires long after loading, so the callback holds a Ref and tests it instead of
      // trusting the raw pointer to be alive.
      engine::Ref<PageManager> ref(pm);
      animator->On("OnLogoEnd", [ref] {
        if (ref) ref->LogoAnimationEnded();
      });
      return true;
    });
  }
  std::string pages;
  if (!f.Text("pages", pages) || !Link(f, "camera", obj, pm->battleCamera) ||
      !Link(f, "scaleRoot", obj, pm->scaleRoot) || !LinkObject(f, "ColorBall", obj, pm->ColorBall) ||
      !LinkObject(f, "LotteryBall", obj, pm->LotteryBall) || !LinkObject(f, "GuidePage", obj, pm->GuidePage))
    return false;
  // Optional map from page name to object path. An unknown page name or a path that is not text
  // fails at once; a path that leads nowhere fails when the deferred link runs.
  if (f.Has("decorations")) {
    const auto& d = f.raw()["decorations"];
    if (!d.is_object()) return f.Fail("decorations is not an object");
    for (auto& [page, path] : d.items()) {
      auto type = PageTypeByName(page);
      if (!type) return f.Fail("decorations: no page \"" + page + "\"");
      if (!path.is_string()) return f.Fail("decorations." + page + " is not a text");
      // The slot's address is kept until the deferred link runs, so the component has to stay
      // alive and catBackDict must not move its elements before then.
      engine::Ref<GameObject>* slot = &pm->catBackDict[static_cast<int>(*type)];
      GameObject* self = &obj;
      std::string p = path.get<std::string>();
      Templates::Defer([slot, self, p, page](std::string& error) {
        GameObject* found = engine::design::FindByPath(*self, p);
        if (!found) return error = "decorations." + page + " \"" + p + "\": no such object", false;
        *slot = engine::Ref<GameObject>(found);
        return true;
      });
    }
  }
  GameObject* self = &obj;
  // Walks every PageType value from 0 to kPageCount - 1 and looks under the holder for a child
  // with that type's name. All must exist and carry a PageAnimation; the first one lacking stops
  // the build with its name in the message. A new page type therefore needs an object in the scene
  // file too.
  Templates::Defer([pm, self, pages](std::string& error) {
    GameObject* holder = engine::design::FindByPath(*self, pages);
    if (!holder) return error = "pages \"" + pages + "\": no such object", false;
    for (int i = 0; i < kPageCount; ++i) {
      const char* name = PageTypeName(static_cast<PageType>(i));
      engine::Transform* t = holder->transform()->Find(name);
      auto* page = t ? t->gameObject()->GetComponent<PageAnimation>() : nullptr;
      if (!page) return error = std::string("pages: no page \"") + name + "\" with a PageAnimation", false;
      // The index is the numeric PageType, so the enum's order and pageDict stay in step.
      pm->pageDict[i] = engine::Ref<PageAnimation>(page);
    }
    return true;
  });
  return true;
}

// The table is static, so it is set up on the first call and reused. KV_FIELD is given nothing but
// the member's name, so renaming a member also changes the key that the scene file has to use. The
// component pointer from Build turns into the bool result, null meaning failure.
bool BuildLogoPage(GameObject& obj, Fields& f) {
  using P = LogoPage;
  static const FieldTable<P> kFields = {KV_FIELD(companyLogo), KV_FIELD(chineseLogo), KV_FIELD(englishLogo),
                                        KV_FIELD(pageManager)};
  return kFields.Build(obj, f);
}

// Built by hand because, besides its own links, it installs a callback on another object's
// PageManager. Without a pageManager path the page is still built, just without that callback.
bool BuildLoadingPage(GameObject& obj, Fields& f) {
  // A new field has to be added to this list as well as read below.
  if (!f.Only({"pages", "instructObjs", "instructPage", "instructLeftBtn", "instructRightBtn", "startBtn",
               "bgBtn", "pageManager"}))
    return false;
  auto* page = obj.AddComponent<LoadingPage>();
  // The switcher's hook for a run's picture.
  std::string pm;
  if (!f.Text("pageManager", pm)) return false;
  if (!pm.empty()) {
    GameObject* self = &obj;
    Templates::Defer([page, self, pm](std::string& error) {
      GameObject* found = engine::design::FindByPath(*self, pm);
      auto* manager = found ? found->GetComponent<PageManager>() : nullptr;
      if (!manager) return error = "pageManager \"" + pm + "\": no PageManager there", false;
      // The callback is stored in the PageManager and may outlive this page; the Ref makes it do
      // nothing once the page is gone. A second LoadingPage naming the same manager would replace
      // the first one's callback.
      engine::Ref<LoadingPage> ref(page);
      manager->showLoadingPicture = [ref](int gameId) {
        if (ref) ref->ShowLoadingFor(gameId);
      };
      return true;
    });
  }
  // The chain stops at the first link that fails, and the fields after it are then not read.
  return LinkObjects(f, "pages", obj, page->pages) &&
         LinkObjects(f, "instructObjs", obj, page->instructObjs) &&
         LinkObject(f, "instructPage", obj, page->instructPage) &&
         LinkObject(f, "instructLeftBtn", obj, page->instructLeftBtn) &&
         LinkObject(f, "instructRightBtn", obj, page->instructRightBtn) &&
         LinkObject(f, "startBtn", obj, page->startBtn) && LinkObject(f, "bgBtn", obj, page->bgBtn);
}

bool BuildGMSettingPage(GameObject& obj, Fields& f) {
  using P = GMSettingPage;
  static const FieldTable<P> kFields = {
      KV_FIELD(SaveButton),  KV_FIELD(SavePropertyButton), KV_FIELD(backButton),   KV_FIELD(SaveSpeedButton),
      KV_FIELD(leftInput),   KV_FIELD(rightInput),         KV_FIELD(upInput),      KV_FIELD(goldInput),
      KV_FIELD(speedInput),  KV_FIELD(offsetXInput),       KV_FIELD(offsetYInput), KV_FIELD(intervalInput),
      KV_FIELD(damageInput), KV_FIELD(distanceInput),      KV_FIELD(healthInput),  KV_FIELD(pageHero),
      KV_FIELD(pageOther),   KV_FIELD(gameCurLevel)};
  return kFields.Build(obj, f);
}

bool BuildShopPage(GameObject& obj, Fields& f) {
  using P = ShopPage;
  static const FieldTable<P> kFields = {
      KV_FIELD(backButton),          KV_FIELD(coinButton0),           KV_FIELD(coinButton1),
      KV_FIELD(coinButton2),         KV_FIELD(animBackBut),           KV_FIELD(animAllStatic),
      KV_FIELD(animAllButton),       KV_FIELD(confirmWindow),         KV_FIELD(windowBackButton),
      KV_FIELD(windowConfirmButton), KV_FIELD(windowNumText),         KV_FIELD(windowDesText),
      KV_FIELD(textManager),         KV_FIELD(allFlyPoint),           KV_FIELD(coinFlyTemplate),
      KV_FIELD(diamondFlyTemplate),  KV_FIELD(effectGetCoinTemplate), KV_FIELD(effectGetDiamondTemplate),
      KV_FIELD(topNumsPageObject)};
  return kFields.Build(obj, f);
}

// The icon lists come from the scene file here, whereas PausePage carries its own as default
// member values.
bool BuildSettingPage(GameObject& obj, Fields& f) {
  using P = SettingPage;
  static const FieldTable<P> kFields = {
      KV_FIELD(BGMButton),  KV_FIELD(soundButton),      KV_FIELD(achievementButton),
      KV_FIELD(langButton), KV_FIELD(aboutButton),      KV_FIELD(recoverButton),
      KV_FIELD(backButton), KV_FIELD(singleHandButton), KV_FIELD(twoHandButton),
      KV_FIELD(singleSel),  KV_FIELD(twoSel),           KV_FIELD(BGMImages),
      KV_FIELD(soundImages)};
  return kFields.Build(obj, f);
}

bool BuildLangPage(GameObject& obj, Fields& f) {
  using P = LangPage;
  static const FieldTable<P> kFields = {
      KV_FIELD(backButton),  KV_FIELD(ChineseBtn), KV_FIELD(EnglishBtn), KV_FIELD(ChineseTaiWanBtn),
      KV_FIELD(JapaneseBtn), KV_FIELD(RussianBtn), KV_FIELD(SpanishBtn), KV_FIELD(textManager)};
  return kFields.Build(obj, f);
}

// Serves pages whose one field is a back button. Each instantiation has its own static table, and
// the page type needs a member named backButton.
template <class P>
bool BuildBackPage(GameObject& obj, Fields& f) {
  static const FieldTable<P> kFields = {KV_FIELD(backButton)};
  return kFields.Build(obj, f);
}

bool BuildHouseLevelUpPage(GameObject& obj, Fields& f) {
  using P = HouseLevelUpPage;
  static const FieldTable<P> kFields = {KV_FIELD(backButton), KV_FIELD(levelUpButton),
                                        KV_FIELD(levelUpDesText), KV_FIELD(confirmWindow),
                                        KV_FIELD(textManager)};
  return kFields.Build(obj, f);
}

bool BuildLotteryPage(GameObject& obj, Fields& f) {
  using P = LotteryPage;
  static const FieldTable<P> kFields = {KV_FIELD(backButton),    KV_FIELD(lotteryButton),
                                        KV_FIELD(homeButton),    KV_FIELD(adButton),
                                        KV_FIELD(confirmWindow), KV_FIELD(colorBarParticleTem),
                                        KV_FIELD(prizeText),     KV_FIELD(prizeTopDesNumText),
                                        KV_FIELD(prizeDesText),  KV_FIELD(adText),
                                        KV_FIELD(lotteryHit),    KV_FIELD(lotteryHitItem),
                                        KV_FIELD(lotteryMiss),   KV_FIELD(prizeImg),
                                        KV_FIELD(lotteryItems),  KV_FIELD(lotteryItemImgs),
                                        KV_FIELD(itemTemplates), KV_FIELD(pageAnimator),
                                        KV_FIELD(textManager),   KV_FIELD(utilPage)};
  return kFields.Build(obj, f);
}

// Its fonts by name and its labels as {"<label>": path}, the names those of TextManager::Labels(). A label
// the file leaves out stays empty: the manager reports it once and its text stays as the scene has it.
bool BuildTextManager(GameObject& obj, Fields& f) {
  // Pairs a file key with the member it fills. The key check and the loading loop both read this
  // list, so a new font is added in one place.
  static const std::pair<const char*, TextManager::FontRef TextManager::*> kFonts[] = {
      {"chineseFont", &TextManager::chineseFont},
      {"englishFont", &TextManager::englishFont},
      {"systemFont", &TextManager::systemFont},
      {"otherFont", &TextManager::otherFont},
      {"numberFont", &TextManager::numberFont}};
  // Checks the keys by hand, because the accepted ones are the font names above plus "type" and
  // "labels". It runs before the component is added, so a misspelt key leaves the object without
  // one.
  for (auto& [key, value] : f.raw().items()) {
    bool known = key == "type" || key == "labels";
    for (const auto& font : kFonts) known = known || key == font.first;
    if (!known) return f.Fail("unknown field \"" + key + "\"");
  }
  auto* tm = obj.AddComponent<TextManager>();
  // Hands over player access as three functions, in the order first-play flag, language getter and
  // language setter; they read and write PlayerInfo at the moment they are called.
  tm->player = {[] { return Qz::PlayerInfo::GetFirstGamePlay(); },
                [] { return Qz::PlayerInfo::GetLangType(); },
                [](int32_t lang) { Qz::PlayerInfo::SetLangType(lang); }};
  for (const auto& [key, member] : kFonts) {
    std::string name;
    if (!f.Text(key, name)) return false;
    // An empty name leaves the member as it was. Otherwise the font goes into the member chosen by
    // the pointer from kFonts, so the key "numberFont" fills numberFont.
    if (!name.empty()) tm->*member = std::make_shared<engine::canvas::Font>(engine::canvas::Font{name});
  }
  if (!f.Has("labels")) return true;
  const auto& labels = f.raw()["labels"];
  if (!labels.is_object()) return f.Fail("labels is not an object");
  for (auto& [name, path] : labels.items()) {
    const TextManager::Entry* entry = nullptr;
    // Finds the entry for a label by name. The scan has no early exit, so if two entries had the
    // same name, the later one would be used. A name that is not in the list fails the build,
    // unlike a label that is left out.
    for (const auto& e : TextManager::Labels())
      if (name == e.name) entry = &e;
    if (!entry) return f.Fail("labels: no label \"" + name + "\"");
    if (!path.is_string()) return f.Fail("labels." + name + " is not a text");
    // The entry holds a pointer to member, which gives the address of this manager's own label.
    // The deferred link writes through it, so the manager must still exist when the link runs.
    TextManager::Label* slot = &(tm->*entry->label);
    GameObject* self = &obj;
    // Copied out because the references into the parsed file belong to this loop, while the lambda
    // runs later. `field` exists just for the error message.
    std::string field = "labels." + name, p = path.get<std::string>();
    Templates::Defer([slot, self, p, field](std::string& error) {
      GameObject* found = engine::design::FindByPath(*self, p);
      // An object without a Text component is treated like a missing one: both stop the build with
      // the same message.
      auto* text = found ? found->GetComponent<engine::canvas::Text>() : nullptr;
      if (!text) return error = field + " \"" + p + "\": no such object or not a Text", false;
      *slot = TextManager::Label(text);
      return true;
    });
  }
  return true;
}

// Uses the table like the other pages, but keeps the returned component in order to set a default
// afterwards.
bool BuildHideButton(GameObject& obj, Fields& f) {
  using P = HideButton;
  static const FieldTable<P> kFields = {KV_FIELD(instructButtons), KV_FIELD(instructAlternates),
                                        KV_FIELD(battleHints),     KV_FIELD(handButton),
                                        KV_FIELD(handButton1),     KV_FIELD(nextBtn),
                                        KV_FIELD(guideText),       KV_FIELD(coverImage),
                                        KV_FIELD(shade),           KV_FIELD(diameter)};
  HideButton* mask = kFields.Build(obj, f);
  if (!mask) return false;
  // The cover is the mask's own image unless the file names another (linked once the file is built).
  mask->coverImage = engine::Ref<engine::canvas::Image>(obj.GetComponent<engine::canvas::Image>());
  return true;
}

}  // namespace

// Ties each type name used in scene files to its builder. It has to run before a file using those
// names is built. A name given here is part of the file format, so changing it means changing the
// scene files as well.
void RegisterHeroSceneComponents() {
  engine::design::RegisterEngineComponents();
  RegisterBattleSceneComponents();  // the battle page's file is placed into the hero scene's
  // A page with no fields of its own still needs this component, because the PageManager link
  // rejects a page object without one. Comparing with nullptr makes the lambda return a bool
  // instead of the component pointer.
  Register("PageAnimation", [](GameObject& obj, Fields& f) {
    using P = PageAnimation;
    static const FieldTable<P> kFields = {};
    return kFields.Build(obj, f) != nullptr;
  });
  Register("PageManager", BuildPageManager);
  Register("TopNumsPage", [](GameObject& obj, Fields& f) {
    using P = TopNumsPage;
    static const FieldTable<P> kFields = {KV_FIELD(fragment), KV_FIELD(diamond),    KV_FIELD(coin),
                                          KV_FIELD(JuiceNum), KV_FIELD(DiamondNum), KV_FIELD(CoinNum)};
    return kFields.Build(obj, f) != nullptr;
  });
  Register("UtilPage", [](GameObject& obj, Fields& f) {
    using P = UtilPage;
    static const FieldTable<P> kFields = {KV_FIELD(CoinNums), KV_FIELD(FragNums), KV_FIELD(DiamondNums),
                                          KV_FIELD(topNumsPageObject)};
    return kFields.Build(obj, f) != nullptr;
  });
  Register("AudioManager", [](GameObject& obj, Fields& f) {
    using P = AudioManager;
    static const FieldTable<P> kFields = {};
    return kFields.Build(obj, f) != nullptr;
  });
  Register("CoinHalo", [](GameObject& obj, Fields& f) {
    using P = CoinHalo;
    static const FieldTable<P> kFields = {KV_FIELD(Lights), KV_FIELD(Lights2)};
    return kFields.Build(obj, f) != nullptr;
  });
  Register("LogoPage", BuildLogoPage);
  Register("LoadingPage", BuildLoadingPage);
  Register("GMSettingPage", BuildGMSettingPage);
  Register("ShopPage", BuildShopPage);
  Register("SettingPage", BuildSettingPage);
  Register("LangPage", BuildLangPage);
  // Both names share one template, and the page type in brackets decides which component is added.
  Register("AchivPage", BuildBackPage<AchivPage>);
  Register("AboutPage", BuildBackPage<AboutPage>);
  Register("HouseLevelUpPage", BuildHouseLevelUpPage);
  Register("LotteryPage", BuildLotteryPage);
  Register("HideButton", BuildHideButton);
  Register("TextManager", BuildTextManager);
  Register("GameEndPage", [](GameObject& obj, Fields& f) {
    using P = GameEndPage;
    static const FieldTable<P> kFields = {KV_FIELD(colorBallObj)};
    return kFields.Build(obj, f) != nullptr;
  });
  // Takes no fields: the page finds its widgets by path in its own UI package when it is enabled,
  // so the scene object just carries the behaviour.
  Register("PausePage", [](GameObject& obj, Fields& f) {
    using P = PausePage;
    static const FieldTable<P> kFields = {};
    return kFields.Build(obj, f) != nullptr;
  });
  // Further builders are added by these two calls, so a type name absent from this list may be
  // registered there.
  RegisterHubPageComponents();
  RegisterAwardComponents();
  Register("FlyPoint", [](GameObject& obj, Fields& f) {
    using P = FlyPoint;
    static const FieldTable<P> kFields = {};
    return kFields.Build(obj, f) != nullptr;
  });
  Register("SelfDestroy", [](GameObject& obj, Fields& f) {
    using P = SelfDestroy;
    static const FieldTable<P> kFields = {KV_FIELD(poolName)};
    return kFields.Build(obj, f) != nullptr;
  });
}

// Built on the first call and returned by reference to a static, so the caller may hold on to it.
// The names are plain strings and must match the scene's objects by spelling.
const std::vector<std::string>& HeroSceneLookups() {
  static const std::vector<std::string> names = {"HeroCamera", "Canvas", "PageManager", "AudioManager",
                                                 "UtilPage"};
  return names;
}

// Registration comes first because the file refers to components by type name. A failed build
// gives null, which skips the tutorial and goes back to the caller, who has to test for it. The
// tutorial is installed last, on a scene whose objects already exist.
GameObject* BuildHeroSceneFile() {
  RegisterHeroSceneComponents();
  GameObject* scene = Templates::BuildScene(kHeroSceneFile);
  if (scene) HeroTutorial::Install(*scene);
  return scene;
}

}  // namespace Qz
