/*
 * Carries a booster from its product record to its blast. The JSON list is checked so that a
 * product's index equals its BoostType value, which the shop's lookup relies on. A tap on a button
 * checks or arms a boost the player owns; with none left it opens the shop and passes the same tap
 * as callback, so a purchase carries on where the tap stopped. The level manager holds the armed
 * boost and the counters that the buttons write. Blasts are components that count up their time
 * and then destroy items on the board.
 */
#include "match3/store/Boosts.h"

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Resources.h"
#include "engine/pool/Templates.h"
#include "match3/core/LevelManager.h"
#include "match3/services/LocalizationManager.h"
#include "match3/services/SoundBase.h"
#include "match3/store/InitScript.h"

namespace Fernlace::Scripts::Core {
namespace {

using nlohmann::json;

// A reference of 0 or less means the record has no localized text. A missing manager or an empty
// translation also falls back to `plain`.
std::string Localized(int reference, const std::string& plain) {
  LocalizationManager* loc = LocalizationManager::THIS();
  if (!loc || reference <= 0) return plain;
  std::string text = loc->GetText(reference, "");
  return text.empty() ? plain : text;
}

void Click() {
  if (auto* s = SoundBase::Instance()) s->PlayOneShot(s->click);
}

// Kinds that are ticked for the coming level instead of being armed for a tap on the board. Check
// has a case for each of them, so a new kind here needs one there.
bool BeforePlay(BoostType t) {
  return t == BoostType::Packages || t == BoostType::Stripes || t == BoostType::MulticolorCandy ||
         t == BoostType::Marmalade;
}

}  // namespace

std::string BoostProduct::GetName() const {
  return Localized(nameLocalizationReference, name);
}
std::string BoostProduct::GetDescription() const {
  return Localized(descriptionLocalizationRefrence, description);
}

std::vector<BoostProduct> ParseBoostProducts(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "BoostProducts: " + why;
    return std::vector<BoostProduct>{};
  };
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next test
  // catches.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("products") || !doc["products"].is_array())
    return fail("not an object with a list \"products\"");
  std::vector<BoostProduct> out;
  const json& list = doc["products"];
  // None's value serves as the number of kinds, so it must stay the last enumerator.
  if (list.size() != static_cast<size_t>(BoostType::None))
    return fail("one product per boost kind is needed");
  for (size_t i = 0; i < list.size(); ++i) {
    const json& p = list[i];
    const std::string where = "products[" + std::to_string(i) + "]";
    if (!p.is_object()) return fail(where + " is not an object");
    BoostProduct b;
    try {
      const std::string kind = p.at("boostType").get<std::string>();
      if (kind != NameOf(static_cast<BoostType>(i)))
        return fail(where + ".boostType: \"" + kind + "\" where " + NameOf(static_cast<BoostType>(i)) +
                    " belongs");
      b.boostType = static_cast<BoostType>(i);
      // A missing optional key takes the default given here, but one of the wrong type throws, as
      // does a missing required key. The catch below turns both into an error that names the
      // entry.
      b.icon = p.value("icon", "");
      b.name = p.value("name", "");
      b.description = p.value("description", "");
      b.nameLocalizationReference = p.value("nameLocalizationReference", 0);
      b.descriptionLocalizationRefrence = p.value("descriptionLocalizationRefrence", 0);
      b.count = p.at("count").get<int>();
      b.GemPrices = p.at("GemPrices").get<int>();
    } catch (const json::exception& e) {
      return fail(where + ": " + e.what());
    }
    if (b.count < 1 || b.GemPrices < 1) return fail(where + ": count and GemPrices must be at least 1");
    out.push_back(std::move(b));
  }
  return out;
}

std::vector<BoostProduct> LoadBoostProducts(std::string* error) {
  auto asset = engine::io::Resources::Load("Match3/BoostProducts");
  std::string why;
  std::vector<BoostProduct> out;
  if (!asset)
    why = "BoostProducts: resource Match3/BoostProducts missing";
  else
    out = ParseBoostProducts(asset->text(), &why);
  // The parser returns an empty list on any failure, so emptiness is the test here. On success
  // `why` is empty, and a passed `error` is cleared with it.
  if (out.empty()) engine::Log::Error(why);
  if (error) *error = why;
  return out;
}

// ---- shop ----

const BoostProduct* BoostShop::Product(BoostType type) const {
  // None, or any kind while no products are loaded, lies past the end and gives null.
  size_t i = static_cast<size_t>(type);
  return i < boostProducts.size() ? &boostProducts[i] : nullptr;
}

// Without a product the earlier kind and callback stay in place and the menu is not opened. The
// kind stored here is what BuyBoost later sells.
void BoostShop::SetBoost(BoostType boost, std::function<void()> done) {
  const BoostProduct* p = Product(boost);
  if (!p) {
    engine::Log::Error("BoostShop: no product for ", NameOf(boost));
    return;
  }
  boostType = boost;
  callback = std::move(done);
  if (show) show(true);
  if (setText) {
    setText("description", p->GetDescription());
    setText("boostName", p->GetName());
    setText("Image/BuyBoost/Count", "x" + std::to_string(p->count));
    setText("Image/BuyBoost/Price", std::to_string(p->GemPrices));
  }
  if (setIcon && !p->icon.empty()) setIcon("ui://Match3/" + p->icon);
}

bool BoostShop::BuyBoost() {
  const BoostProduct* p = Product(boostType);
  InitScript* store = InitScript::Instance();
  if (!p || !store) return false;
  // Payment comes first, so a refusal leaves the stock, the callback and the menu alone.
  if (!store->SpendGems(p->GemPrices)) return false;
  store->BuyBoost(boostType, p->GemPrices, p->count);
  // For a button this runs ActivateBoost again, so it must come after the store has booked the
  // boosts; otherwise the count would still read 0.
  if (callback) callback();
  if (show) show(false);
  return true;
}

// ---- button ----

BoostShop*& BoostIcon::Shop() {
  struct Slot {
    BoostShop* shop = nullptr;
  };
  return engine::App::Current().Singleton<Slot>().shop;
}

int BoostIcon::BoostCount() const {
  return InitScript::BoostCount(kind);
}

void BoostIcon::Refresh() {
  int n = BoostCount();
  boostCount = std::to_string(n);
  // With 0 boosts and no check the plus shows; with 3, or while checked, the count does.
  ShowPlus(n < 1 && !checkOn);
}

void BoostIcon::ActivateBoost() {
  LevelManager* lm = LevelManager::THIS();
  if (!lm || lm->tutorialTime) return;
  Click();
  // Switching off is tested before the lock and the stock, so a second tap works even when the
  // button is locked or the count is 0.
  if (checkOn || lm->ActivatedBoost() == this) {
    UnCheckBoost();
  } else if (!IsLocked() && (lm->gameStatus() == GameState::Playing || lm->gameStatus() == GameState::Map)) {
    if (BoostCount() >= 1) {
      if (BeforePlay(kind) || lm->DragBlocked())
        Check(true);
      else
        lm->SetActivatedBoost(this);
    } else if (BoostShop* shop = Shop()) {
      shop->SetBoost(kind, [this] { ActivateBoost(); });
    }
  }
  // Check sets the plus from the checked state alone; this sets it again with the count taken into
  // account.
  Refresh();
}

void BoostIcon::Check(bool checkIt) {
  LevelManager* lm = LevelManager::THIS();
  // ExtraMoves never stays checked, whatever is asked for.
  checkOn = kind == BoostType::ExtraMoves ? false : checkIt;
  ShowPlus(!checkOn);
  if (!lm) return;
  switch (kind) {
    case BoostType::Packages:
      // These counters are set, not added to, so checking twice still gives 2 and unchecking gives
      // 0.
      lm->BoostPackage = checkIt ? 2 : 0;
      break;
    case BoostType::Stripes:
      lm->BoostStriped = checkIt ? 2 : 0;
      break;
    case BoostType::MulticolorCandy:
      lm->BoostColorfullBomb = checkIt ? 1 : 0;
      break;
    case BoostType::Marmalade:
      lm->BoostMarmalade = checkIt ? 1 : 0;
      break;
    default:
      break;
  }
}

void BoostIcon::UnCheckBoost() {
  checkOn = false;
  LevelManager* lm = LevelManager::THIS();
  // In play the boost is disarmed and the other buttons are unlocked. In other states Check(false)
  // takes back the counter that checking had set.
  if (lm && lm->gameStatus() == GameState::Playing) {
    lm->SetActivatedBoost(nullptr);
    lm->UnLockBoosts();
  } else {
    Check(false);
  }
}

void BoostIcon::InitBoost() {
  ShowPlus(true);
  if (LevelManager* lm = LevelManager::THIS())
    lm->BoostColorfullBomb = lm->BoostPackage = lm->BoostStriped = 0;
  checkOn = false;
  Refresh();
}

void ShowBoostButton(const BoostIcon& icon, engine::ui::GObject& button, bool armed) {
  button.visible = icon.shown;
  auto* b = button.asCom();
  if (!b) return;
  auto set = [&](const char* child, bool visible) {
    if (auto* o = b->GetChild(child)) o->visible = visible;
  };
  // The count and the plus are never visible together. A child that the button's design lacks is
  // skipped.
  if (auto* count = b->GetChild("count")) count->SetText(icon.boostCount);
  set("count", !icon.plusShown);
  set("plus", icon.plusShown);
  set("Lock", icon.IsLocked());
  set("check", icon.checkOn || armed);
}

void AddBoostButton(engine::Transform& parent, const std::string& name, BoostType kind,
                    engine::ui::GObject& button, std::vector<BoostIcon*>& icons,
                    std::vector<std::pair<BoostIcon*, engine::ui::GObject*>>& buttons) {
  auto* holder = engine::GameObject::Create(name);
  holder->transform()->SetParent(&parent, false);
  auto* icon = holder->AddComponent<BoostIcon>();
  icon->kind = kind;
  // The kind is assigned after the component is added, so the count has to be read again for the
  // right kind.
  icon->Refresh();
  // The tap keeps a bare pointer to the icon, and `buttons` one to the button, so both must live
  // as long as these are used.
  button.onClick.Add([icon] { icon->ActivateBoost(); });
  icons.push_back(icon);
  buttons.emplace_back(icon, &button);
}

// ---- blast ----

void BoostAnimation::ShowEffect() {
  // The firework and the ring are looks only; nothing waits for them.
  engine::Log::Debug("boost effect ", gameObject()->name());
}

void BoostAnimation::OnFinished() {
  engine::Log::Debug("On finish!!!!");
  LevelManager* lm = LevelManager::THIS();
  // Returning before Destroy keeps the component alive, and elapsed_ stays past `duration`, so
  // Update calls this again next frame.
  if (!lm || lm->gameStatus() != GameState::Playing) return;
  if (auto* s = SoundBase::Instance()) s->PlayOneShot(s->destroyPackage);
  if (boostType == BoostType::Bomb && square) {
    if (IItem* item = square->item()) item->Destroy();
  } else if (boostType == BoostType::ExplodeArea && square) {
    // MULTICOLOR items are spared, and those already being destroyed are not started a second
    // time.
    for (IItem* item : lm->GetItemsAround9(square))
      if (item && item->currentType() != ItemsTypes::MULTICOLOR && !item->destroying()) item->Destroy();
  }
  Destroy(gameObject());
}

void BoostAnimation::Update() {
  if (!shown_) {
    shown_ = true;
    ShowEffect();
  }
  // With the default 0.5 s and frames of 0.25 s, the first update shows the effect and the second
  // one ends it.
  elapsed_ += engine::Time::deltaTime();
  if (elapsed_ >= duration) OnFinished();
}

void RegisterBoostTemplates() {
  engine::pool::Templates::RegisterComponent(
      "BoostAnimation", [](engine::GameObject& obj, const json& f, std::string& error) {
        for (auto& [key, value] : f.items())
          if (key != "type" && key != "boostType" && key != "duration")
            return error = "unknown field \"" + key + "\"", false;
        auto* a = obj.AddComponent<BoostAnimation>();
        if (f.contains("boostType")) {
          const json& k = f["boostType"];
          // A value that is not a string skips the loop, and an unknown name matches nothing. Both
          // leave the kind at None, which the next test refuses, along with the text "None"
          // itself.
          for (int t = 0; k.is_string() && t < static_cast<int>(BoostType::None); ++t)
            if (NameOf(static_cast<BoostType>(t)) == k.get<std::string>())
              a->boostType = static_cast<BoostType>(t);
          if (a->boostType == BoostType::None) return error = "boostType is no boost kind", false;
        }
        if (f.contains("duration")) {
          // Zero is accepted and lets the blast act in its first update.
          if (!f["duration"].is_number() || f["duration"].get<float>() < 0)
            return error = "duration is not a number of seconds", false;
          a->duration = f["duration"].get<float>();
        }
        return true;
      });
}

}  // namespace Fernlace::Scripts::Core
