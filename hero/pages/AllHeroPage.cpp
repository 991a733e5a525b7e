/*
 * Fills the hero roster page and handles choosing, removing and buying heroes. The INITALLHEROPAGE
 * notice, registered in OnEnable and dropped in OnDisable, runs InitHandler, which plays the
 * entrance, builds the cards, binds the fixed buttons and fills the top counters. InitHeroInfo
 * rebuilds both card rows from PlayerInfo, so Choose, Remove and Buy store their change there
 * first and then call it instead of patching single cards. Buying takes two steps: Offer keeps the
 * hero and price in curBuyHeroID and curCostNum, and Buy reads them when the window is confirmed.
 */
#include "hero/pages/AllHeroPage.h"

#include <algorithm>

#include "config/HeroInfo.h"
#include "engine/core/Log.h"
#include "hero/battle/AudioManager.h"
#include "hero/battle/PageType.h"
#include "hero/pages/CardParts.h"
#include "hero/pages/HeroTutorial.h"
#include "hero/pages/SceneMarkers.h"
#include "hero/pages/Util.h"
#include "hero/pages/UtilPage.h"
#include "player/HeroRules.h"
#include "player/PlayerInfo.h"

namespace Qz {
namespace {

using engine::GameObject;

bool Contains(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// Gives 0 for a hero with no row in HeroInfo, so callers need no check of their own.
int32_t Price(int32_t heroID) {
  auto row = HeroInfo::GetData(heroID);
  return row ? row->price : 0;
}

}  // namespace

void AllHeroPage::OnEnable() {
  NoticeUI::RegisterNotice(NoticeID::INITALLHEROPAGE, NoticeCall(this, &AllHeroPage::InitHandler));
}

void AllHeroPage::OnDisable() {
  NoticeUI::UnRegisterNotice(NoticeID::INITALLHEROPAGE, NoticeCall(this, &AllHeroPage::InitHandler));
}

void AllHeroPage::Start() {
  selectedHeroX = {{0, -45}, {1, 0}, {2, 45}};
  InitAnimator();
}

void AllHeroPage::InitHandler(NoticeID, const NoticeArgs&) {
  StartAni();
  InitHeroInfo();
  InitButton();
  InitInfo();
}

void AllHeroPage::StartAni() {
  // The animator is found in Start, so a notice handled before that plays no entrance.
  if (animButtonWrap) animButtonWrap->Play("PM_prewar_buttonmove_start");
}

void AllHeroPage::InitInfo() {
  if (!topNumsPageObject) return;
  topNumsPageObject->transform()->SetLocalPosition({0, 0, 0});
  topNumsPageObject->Init(static_cast<int>(PageType::ALLHEROPAGE));
}

// Runs once, from Start, so it reaches only what stands in the holders at that moment; cards made
// by later fills are not started here.
void AllHeroPage::InitAnimator() {
  auto playShow = [](const std::vector<engine::Ref<GameObject>>& holders, const char* tag) {
    for (auto& holder : holders)
      if (GameObject* show = CardParts::FirstTagged(holder.get(), tag))
        if (auto* anim = show->GetComponent<engine::anim::Animator>()) anim->Play("start");
  };
  playShow(heroPositions, Util::HEROSHOWTAG);
  playShow(selectedHeroPositions, Util::HEROSELECTSHOWTAG);
  if (backButtonWrap)
    animButtonWrap =
        engine::Ref<engine::anim::Animator>(backButtonWrap->GetComponent<engine::anim::Animator>());
}

void AllHeroPage::InitButton() {
  Util::BindDelayedButton(this, backButton.get(), [] {
    AudioManager::Play(AudioType::NOR_SET_BTN);
    // The page change goes out before the INIT notice: a page that registers in OnEnable, as this
    // one does, can hear its INIT notice only once it is enabled.
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::SELLPAGE});
    NoticeUI::Broadcast(NoticeID::INITSELLPAGE);
  });
  Util::BindDelayedButton(this, battleButton.get(), [] {
    HeroTutorial::SecondRemove(9);
    const bool shown = HeroTutorial::FirstShow(9);
    engine::Log::Debug("-------isOk ", shown ? "True" : "False");
    AudioManager::Play(AudioType::NOR_SET_BTN);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::STAGEPAGE});
    // The stage page gets a true argument only when FirstShow(9) returned true; otherwise the
    // notice carries no argument at all.
    if (shown)
      NoticeUI::Broadcast(NoticeID::INITSTAGEPAGE, {true});
    else
      NoticeUI::Broadcast(NoticeID::INITSTAGEPAGE);
  });
  Util::BindDelayedButton(this, windowConfirmButton.get(), [this] { Buy(); });
  Util::BindDelayedButton(this, windowBackButton.get(), [this] { CloseWindow(); });
  Util::BindDelayedButton(this, windowBackButtonNoMoney.get(), [this] { CloseWindow(); });
}

void AllHeroPage::clearAllGenerate() {
  auto clear = [](const std::vector<engine::Ref<GameObject>>& holders) {
    for (auto& holder : holders) {
      if (!holder) continue;
      engine::Transform* t = holder->transform();
      // Counts down because each detached child shortens the list. Counting up over three
      // children, removing child 0 would move the third to index 1 and the second would be
      // skipped.
      for (int i = t->childCount() - 1; i >= 0; --i) {
        GameObject* child = t->GetChild(i)->gameObject();
        // Detached and destroyed at once, because InitHeroInfo fills the same holders again within
        // the same call and then looks for the new card by its child index.
        child->transform()->SetParent(nullptr);
        engine::Object::DestroyImmediate(child);
      }
    }
  };
  clear(heroPositions);
  clear(selectedHeroPositions);
}

// Entry i of heroList belongs to holder i of heroPositions, and the shorter list ends the loop. An
// owned hero gets a card with its level and detail button, any other a card with its price.
void AllHeroPage::InitHeroInfo() {
  clearAllGenerate();
  const auto owned = PlayerInfo::GetHeroLocalInfos();
  GameObject* firstDetail = nullptr;  // the first owned hero's detail button
  for (size_t i = 0; i < heroList.size() && i < heroPositions.size(); ++i) {
    auto it = std::find_if(owned.begin(), owned.end(),
                           [&](const HeroLocalInfo& h) { return h.HeroID == heroList[i]; });
    if (it != owned.end()) {
      InitOwnHeroInfoNew(*it, static_cast<int>(i));
      engine::Transform* place = heroPositions[i] ? heroPositions[i]->transform() : nullptr;
      // The card just made is the holder's last child. Only the first button found is kept: if
      // hero 0 is not owned and hero 1 is, the tutorial points at hero 1's card.
      if (!firstDetail && place && place->childCount() > 0)
        firstDetail =
            CardParts::LastButton(place->GetChild(place->childCount() - 1)->gameObject(), heroDetailTag);
    } else {
      InitNewHeroInfo(heroList[i], static_cast<int>(i));
    }
  }
  InitSelectedHeros();
  if (HeroTutorial::Index() == 4) {
    // The cards are made anew at each fill, so the step's target is handed over here.
    HeroTutorial::SetTarget(4, firstDetail);
    HeroTutorial::FirstShow(4);
  }
}

// Copies the template under the parent, centred on it. layerOf and tagOf only lend their layer and
// tag and may be null. A missing template or parent is logged and gives null, so callers that go
// on to fill the card must check the result.
GameObject* AllHeroPage::MakeCard(const engine::Ref<GameObject>& templ,
                                  const engine::Ref<GameObject>& layerOf,
                                  const engine::Ref<GameObject>& tagOf,
                                  const engine::Ref<GameObject>& parent) {
  if (!templ || !parent) {
    engine::Log::Error("AllHeroPage: no card template or place");
    return nullptr;
  }
  GameObject* card = GameObject::Instantiate(templ.get(), parent->transform());
  // Makes the copy visible even if the template itself is kept switched off.
  card->SetActive(true);
  if (layerOf) card->SetLayer(layerOf->layer());
  if (tagOf) card->SetTag(tagOf->tag());
  card->transform()->SetLocalPosition({0, 0, 0});
  return card;
}

// Takes the sprite of heroImgs[imageIndex] and scales the card's image to that reference's size
// times the factor. With an own width of 100, a reference width of 150 and a factor of 0.8, the x
// scale is 1.2. An index out of range or an empty entry leaves the template's picture in place.
void AllHeroPage::SetPicture(GameObject* card, int imageIndex, float factor) {
  engine::canvas::Image* image = CardParts::LastImage(card, heroImageTag);
  if (!image) return;
  if (imageIndex < 0 || imageIndex >= static_cast<int>(heroImgs.size()) || !heroImgs[imageIndex]) return;
  auto* ref = heroImgs[imageIndex].get();
  image->sprite = ref->sprite;
  auto* own = image->GetComponent<engine::canvas::RectTransform>();
  auto* from = ref->GetComponent<engine::canvas::RectTransform>();
  // The own size is a divisor, so an image with a zero side gets the sprite but keeps its scale.
  if (own && from && own->sizeDelta.x > 0 && own->sizeDelta.y > 0)
    // z stays 1: a flat scale would leave the card's transform without an inverse for touches.
    image->transform()->SetLocalScale(
        {from->sizeDelta.x / own->sizeDelta.x * factor, from->sizeDelta.y / own->sizeDelta.y * factor, 1});
}

// Cards are copies of shared templates and may each bring guide markers along; only the card at
// index 0 keeps them showing.
void AllHeroPage::DropGuideMarkers(GameObject* card, int index) {
  if (index == 0) return;
  for (GameObject* obj : CardParts::Walk(card))
    if (obj->GetComponent<GuideObj>() || obj->CompareTag(guideMarkerTag)) obj->SetActive(false);
}

// Builds the card of an owned hero; whether the hero is already chosen decides the template and
// whether a choose button is bound. The parts are looked up one after another, and the first one
// missing is logged and ends the fill, so the card stays in its place with only the earlier steps
// done.
void AllHeroPage::InitOwnHeroInfoNew(const HeroLocalInfo& info, int index) {
  const bool chosen = Contains(PlayerInfo::GetHeroSelectList(), info.HeroID);
  GameObject* card = MakeCard(chosen ? ownHeroSelectNewTemplate : ownHeroNotSelectNewTemplate,
                              ownHeroTemplate, newHeroTemplate, heroPositions[static_cast<size_t>(index)]);
  if (!card) return;
  auto* star = CardParts::FirstText(card, heroStarTag);
  if (!star) return engine::Log::Error("Error find heroStar text");
  auto* name = CardParts::FirstText(card, heroNameTag);
  if (!name) return engine::Log::Error("Error find heroName text");
  star->SetText("LV " + std::to_string(info.normalLevel));
  name->SetText(CardParts::HeroName(info.HeroID));
  if (!CardParts::FirstTagged(card, Util::HEROLEVELSTARSTAG))
    return engine::Log::Error("Error find heroLevelStarsGO");
  CardParts::LightStars(card, info.starLevel, solidLevel.get(), blankLevel.get());
  GameObject* infoButton = CardParts::LastButton(card, heroInfoTag);
  GameObject* detail = CardParts::LastButton(card, heroDetailTag);
  if (!detail) return engine::Log::Error("Error find hero detail button or selected or choose button");
  // The handler runs long after this call, when the list in InitHeroInfo that info refers to is
  // gone, so it captures its own copy. The hero page therefore receives the record as it was at
  // this fill.
  const HeroLocalInfo record = info;
  Util::BindDelayedButton(this, detail, [record] {
    HeroTutorial::SecondRemove(5);
    HeroTutorial::FirstShow(5);
    PlayerInfo::SetInstructAllHeroPageInfo(false);
    AudioManager::Play(AudioType::HP_CLICKHERO);
    NoticeUI::Broadcast(NoticeID::CHANGEPAGE, {PageType::HEROPAGE});
    NoticeUI::Broadcast(NoticeID::INITHEROPAGE, {record});
  });
  // A chosen hero cannot be chosen again, so its card binds no such button and may lack one
  // without an error.
  if (!chosen) {
    if (!infoButton) return engine::Log::Error("Error find hero info button or selected or choose button");
    const int32_t id = info.HeroID;
    Util::BindDelayedButton(this, infoButton, [this, id] { Choose(id); });
  }
  if (!CardParts::LastImage(card, heroImageTag)) return engine::Log::Error("Error find hero image");
  SetPicture(card, index, 1);
  auto* logo = CardParts::LastImage(card, Util::HERONEWLOGOSTAG);
  if (!logo) return engine::Log::Error("Error find hero new logo");
  // The new logo stays on until the hero's playTime is no longer 0.
  logo->SetEnabled(info.playTime == 0);
  DropGuideMarkers(card, index);
}

// Builds the card of a hero not yet owned, shown as level 1 with one star lit from the gray
// pictures. The template holds two buttons in the same role, one that opens the offer and one for
// too few coins, and both must exist.
void AllHeroPage::InitNewHeroInfo(int32_t heroID, int index) {
  GameObject* card = MakeCard(newHeroNewTemplate, newHeroTemplate, newHeroTemplate,
                              heroPositions[static_cast<size_t>(index)]);
  if (!card) return;
  auto* star = CardParts::FirstText(card, heroStarTag);
  if (!star) return engine::Log::Error("Error find heroStar text");
  auto* name = CardParts::FirstText(card, heroNameTag);
  if (!name) return engine::Log::Error("Error find heroName text");
  star->SetText("LV 1");
  name->SetText(CardParts::HeroName(heroID));
  if (!CardParts::FirstTagged(card, Util::HEROLEVELSTARSTAG))
    return engine::Log::Error("Error find heroLevelStarsGO");
  CardParts::LightStars(card, 1, solidLevelGray.get(), blankLevelGray.get());
  if (!CardParts::LastImage(card, heroImageTag)) return engine::Log::Error("Error find hero image");
  SetPicture(card, index, 1);
  GameObject* buy = CardParts::LastButton(card, heroInfoTag);
  if (!buy) return engine::Log::Error("Error find hero info button");
  GameObject* noMoney = CardParts::LastButton(card, heroInfoNoMoneyTag);
  if (!noMoney) return engine::Log::Error("Error find hero info no money button");
  Util::BindDelayedButton(this, buy, [this, heroID] { Offer(heroID); });
  const int32_t price = Price(heroID);
  // Both buttons get the price, since either may be the one left showing.
  for (GameObject* b : {buy, noMoney})
    if (auto* label = CardParts::FirstTextBelow(b)) label->SetText(std::to_string(price));
  // Coins equal to the price are enough: 500 coins cover a price of 500. The test holds for the
  // moment of the fill, which is why Buy tests again.
  const bool affordable = PlayerInfo::GetCoinNum() >= price;
  buy->SetActive(affordable);
  noMoney->SetActive(!affordable);
  DropGuideMarkers(card, index);
}

void AllHeroPage::InitSelectedHeros() {
  // Ids the roster does not know (a damaged save) are not shown.
  std::vector<int32_t> shown;
  // Skipped ids leave no gap: a known, an unknown and another known id fill the first two slots,
  // and the next one is empty. The filter also guards the map lookup in InitSelectedHero.
  for (int32_t id : PlayerInfo::GetHeroSelectList()) {
    if (Util::heroIDtoIndex().count(id))
      shown.push_back(id);
    else
      engine::Log::Error("AllHeroPage: chosen hero ", id, " is not a roster hero; skipped");
  }
  // Ids beyond the number of slots are not shown.
  const size_t filled = std::min(shown.size(), kSlots);
  for (size_t i = 0; i < kSlots && i < selectedHeroPositions.size(); ++i) {
    if (i < filled)
      InitSelectedHero(shown[i], static_cast<int>(i));
    else
      InitEmptyHero(static_cast<int>(i));
  }
}

void AllHeroPage::InitSelectedHero(int32_t heroID, int index) {
  GameObject* slot = MakeCard(selectedHeroTemplate, selectedHeroTemplate, selectedHeroTemplate,
                              selectedHeroPositions[static_cast<size_t>(index)]);
  if (!slot) return;
  if (!CardParts::LastImage(slot, heroImageTag)) return engine::Log::Error("Error find hero image");
  // The picture follows the hero's roster index, not the slot, because slots are filled in the
  // order of choosing. at() throws on an id that is not in the map, so callers must pass roster
  // heroes only.
  SetPicture(slot, Util::heroIDtoIndex().at(heroID), 0.8f);
  GameObject* remove = CardParts::LastButton(slot, heroRemoveTag);
  if (!remove) return engine::Log::Error("Error find hero remove button");
  Util::BindDelayedButton(this, remove, [this, heroID] { Remove(heroID); });
}

void AllHeroPage::InitEmptyHero(int index) {
  MakeCard(emptyHeroTemplate, emptyHeroTemplate, emptyHeroTemplate,
           selectedHeroPositions[static_cast<size_t>(index)]);
}

void AllHeroPage::Choose(int32_t heroID) {
  auto list = PlayerInfo::GetHeroSelectList();
  // A full row, or a hero already chosen (a second press before the page was filled again).
  if (list.size() >= kSlots || Contains(list, heroID)) return;
  AudioManager::Play(AudioType::HP_SELECTHERO);
  // Added at the end, so the hero takes the slot after those already chosen.
  list.push_back(heroID);
  PlayerInfo::SetHeroSelectList(list);
  InitHeroInfo();
}

void AllHeroPage::Remove(int32_t heroID) {
  AudioManager::Play(AudioType::HP_CANCELHERO);
  auto list = PlayerInfo::GetHeroSelectList();
  // Later heroes move up one slot: removing the first of three puts the second in slot 0. An id no
  // longer in the list, as after a second press, changes nothing.
  if (auto it = std::find(list.begin(), list.end(), heroID); it != list.end()) list.erase(it);
  PlayerInfo::SetHeroSelectList(list);
  InitHeroInfo();
}

void AllHeroPage::Offer(int32_t heroID) {
  // The price is kept with the hero so that Buy charges the amount the window showed.
  curCostNum = Price(heroID);
  curBuyHeroID = heroID;
  AudioManager::Play(AudioType::HP_ASKBUY);
  UtilPage::UpdateConfirmWindow(
      confirmWindow.get(),
      CardParts::LangRow(44) + " " + std::to_string(curCostNum) + " " + CardParts::LangRow(45),
      CardParts::LangRow(46) + " " + CardParts::HeroName(heroID), CardParts::LangRow(47), nullptr);
  UtilPage::ShowConfirmWindow(confirmWindow.get());
  if (utilPage) utilPage->ShowStarEffect(gameObject());
}

void AllHeroPage::Buy() {
  AudioManager::Play(AudioType::NOR_BACKBTN);
  // The offer is checked again: a second press, or coins spent since the offer, buys nothing.
  const int32_t coins = PlayerInfo::GetCoinNum();
  // A repeated press finds the record stored by the first purchase and stops here, so the coins
  // are taken once. A refusal also closes the window.
  if (!HeroRules::IsHeroId(curBuyHeroID) || PlayerInfo::GetCertainHeroLocalInfo(curBuyHeroID) ||
      coins < curCostNum) {
    engine::Log::Warning("AllHeroPage: hero ", curBuyHeroID, " not bought (owned, unknown or ", coins,
                         " coins for ", curCostNum, ")");
    UtilPage::HideConfirmWindow(confirmWindow.get());
    return;
  }
  // With 700 coins and a price of 500, 200 are left. The counters are refreshed after this so that
  // they show the new sum.
  PlayerInfo::SetCoinNum(coins - curCostNum);
  if (topNumsPageObject) topNumsPageObject->Update(static_cast<int>(PageType::SHOPPAGE));
  UtilPage::HideConfirmWindow(confirmWindow.get());
  // Stored before the refill, which reads the owned heroes from PlayerInfo and now gives this one
  // an owned card.
  PlayerInfo::SetCertainHeroLocalInfo(curBuyHeroID, HeroRules::BoughtRecord(curBuyHeroID));
  InitHeroInfo();
  // Must follow InitHeroInfo: the effect is placed in the hero's holder, and the refill would
  // destroy it along with the old cards.
  ShowHeroPurchaseEffect(curBuyHeroID);
}

// Serves both back buttons of the window. The kept hero and price stay as they are until the next
// Offer overwrites them.
void AllHeroPage::CloseWindow() {
  AudioManager::Play(AudioType::NOR_BACKBTN);
  UtilPage::HideConfirmWindow(confirmWindow.get());
}

void AllHeroPage::ShowHeroPurchaseEffect(int32_t heroID) {
  // Integer division turns the id into a holder index: 3000 gives 2, while an id below 1000 gives
  // -1 and shows no effect.
  const int index = heroID / 1000 - 1;
  if (!heroPurchaseEffectTemplate || index < 0 || index >= static_cast<int>(heroPositions.size())) return;
  auto* effect = GameObject::Instantiate(heroPurchaseEffectTemplate->gameObject(),
                                         heroPositions[static_cast<size_t>(index)]->transform());
  effect->SetActive(true);
  effect->transform()->SetLocalPosition({0, 0, 0});
  // The effect removes itself after SelfDestroy's wait; one without that component stays until the
  // next fill clears the holder.
  if (auto* destroy = effect->GetComponent<SelfDestroy>()) destroy->StartDestroy();
}

}  // namespace Qz
