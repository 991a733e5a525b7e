// The boosters of a level: the product records (resources/Match3/BoostProducts.json, one per kind in
// BoostType order), the booster shop, the booster buttons and the blast effect of the two area boosts.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/GComponent.h"
#include "match3/core/LevelPorts.h"
#include "match3/services/BoardPorts.h"

namespace Fernlace::Scripts::Core {

struct BoostProduct {
  BoostType boostType = BoostType::None;
  std::string icon;
  std::string description;
  int descriptionLocalizationRefrence = 0;
  std::string name;
  int nameLocalizationReference = 0;
  int count = 1;      // boosts per purchase
  int GemPrices = 0;  // diamonds per purchase
  // The localized text of the reference, else the plain field.
  std::string GetName() const;
  std::string GetDescription() const;
};

// The shipped products; refused (logged, empty) when a kind is missing, out of order or a count or
// price is not positive.
std::vector<BoostProduct> LoadBoostProducts(std::string* error = nullptr);
std::vector<BoostProduct> ParseBoostProducts(const std::string& text, std::string* error);

// The booster shop menu: shows a product and sells it for diamonds.
class BoostShop {
 public:
  std::vector<BoostProduct> boostProducts;
  BoostType boostType = BoostType::None;
  std::function<void()> callback;
  // What the menu shows: its texts by child path ("Image/BuyBoost/Count" ...), and whether it is open.
  std::function<void(const std::string& path, const std::string& text)> setText;
  std::function<void(bool shown)> show;
  // The product's picture ("ui://Match3/" + its icon) on the menu.
  std::function<void(const std::string& url)> setIcon;

  const BoostProduct* Product(BoostType type) const;
  void SetBoost(BoostType boost, std::function<void()> done);
  // Buys the shown product: its count and price come from the product record. False (nothing
  // bought, the menu stays) when the diamonds are short.
  bool BuyBoost();
};

// A booster button of the level (Packages ... Marmalade before play, the others in play).
class BoostIcon : public engine::Behaviour, public IBoostIcon {
 public:
  static BoostShop*& Shop();  // MenuReference.BoostShop's logic (per App)

  BoostType kind = BoostType::None;
  bool checkOn = false;
  bool plusShown = true;
  bool locked = false;
  std::string boostCount;  // the count's text

  BoostType type() const override { return kind; }
  void ActivateBoost();
  void Check(bool checkIt);
  void UnCheckBoost();
  void InitBoost();
  void LockBoost() override { locked = true; }
  void UnLockBoost() override {
    locked = false;
    Refresh();
  }
  bool IsLocked() const { return locked; }
  int BoostCount() const;
  void ShowPlus(bool show) { plusShown = show; }
  void Refresh();
  void OnEnable() override { Refresh(); }
  // Whether the level shows the button (moves or time: the level manager's choice at PrepareGame).
  bool shown = true;
  void SetShown(bool show) override { shown = show; }
};

// The blast of the Bomb and ExplodeArea boosts, told its square when it is made.
// Its templates "Boosts/simple_explosion" and "Boosts/area_explosion" give the kind it blasts for and
// how long the effect shows before the blast acts.
class BoostAnimation : public engine::Cloneable<BoostAnimation, engine::Behaviour>, public IBoostAnimation {
 public:
  ISquare* square = nullptr;
  BoostType boostType = BoostType::None;
  float duration = 0.5f;
  void SetSquare(ISquare* s) override { square = s; }
  void ShowEffect();
  // The effect's end: the blast of `boostType` acts on the board while the level is played; in any
  // other state nothing is done and the effect stays.
  void OnFinished();
  // The effect shows at its first frame and ends after `duration`; an end that found the level paused
  // is tried again every frame, so the armed blast is never lost.
  void Update() override;

 private:
  float elapsed_ = 0;
  bool shown_ = false;
};

// A booster button's look from its icon: the count ("count") or the shop's "plus", "Lock" while locked,
// "check" while checked or `armed`; the button itself only while the level shows it.
void ShowBoostButton(const BoostIcon& icon, engine::ui::GObject& button, bool armed);
// A booster button's icon: a holder named `name` under `parent` with the BoostIcon of `kind`, refreshed,
// which the button's tap arms; kept in `icons` and, with its button, in `buttons`.
void AddBoostButton(engine::Transform& parent, const std::string& name, BoostType kind,
                    engine::ui::GObject& button, std::vector<BoostIcon*>& icons,
                    std::vector<std::pair<BoostIcon*, engine::ui::GObject*>>& buttons);

// The two blast templates' component "BoostAnimation" ({"boostType": "Bomb", "duration": 0.5}).
void RegisterBoostTemplates();

}  // namespace Fernlace::Scripts::Core
