// Pick-ups: the page's side of an item's contact (kept on top of blocks, taken off by the hero) and the
// hero's side (the gain). Each side acts once an item life, whichever reports first.
#include "config/BuffInfo.h"
#include "engine/core/Log.h"
#include "hero/battle/GamePage.h"

namespace Qz {

namespace {
// The tag an item's template carries.
const char* TagOf(const std::string& kind) {
  if (kind == "healItem" || kind == "wildItem") return GamePage::healItemTag;
  if (kind == "coin") return GamePage::coinItemTag;
  if (kind == "diamond") return GamePage::diamondItemTag;
  if (kind == "frag") return GamePage::fragItemTag;
  return "";
}
}  // namespace

SpawnedItem& GamePage::SpawnItem(SpawnedItem item) {
  item.id = ++lastItemId_;
  if (item.pooled) {
    // The first object of the template that no live item holds; a new one when all are out.
    std::vector<bool>& made = itemObjectsStarted_[item.templateName];
    std::vector<bool> busy(made.size(), false);
    for (const SpawnedItem& i : items)
      if (i.active && i.pooled && i.templateName == item.templateName && i.slot >= 0)
        busy[static_cast<size_t>(i.slot)] = true;
    size_t slot = 0;
    while (slot < busy.size() && busy[slot]) ++slot;
    if (slot == made.size()) made.push_back(false);
    item.slot = static_cast<int>(slot);
    item.startPending = !made[slot];
  } else {
    item.startPending = true;  // a copy is a new object
  }
  // The spawn's throw: sideways up to 299 either way, up 30 to 299.
  const int x = random.Range(0, 300);
  const bool left = random.Range(0, 2) == 1;
  const int y = random.Range(30, 300);
  item.vx = static_cast<float>(left ? -x : x), item.vy = static_cast<float>(y);
  ++item.throws;
  if (item.templateName == "healItem") {
    if (auto row = BuffInfo::GetData(1)) {
      item.amount = row->healNum;
    } else {
      engine::Log::Error("GamePage: BuffInfo 1 (healNum) missing; the heal item keeps ", item.amount);
    }
  } else if (item.templateName == "wildItem") {
    ArmWildItem(item);
  }
  items.push_back(std::move(item));
  return items.back();
}

void GamePage::GenerateBuffItem() {
  const int c = random.Range(0, numCol);
  auto buff = gcInit.GenerateABuff();
  if (!buff) return;
  const float x =
      c < static_cast<int>(blockXVals.size()) ? static_cast<float>(blockXVals[c]) : -76.0f + 17.0f * c;
  SpawnItem({"healItem", buff->healNum, x, static_cast<float>(blockTop), true, 0, 0, false});
}

SpawnedItem* GamePage::ItemById(uint64_t id) {
  for (SpawnedItem& i : items)
    if (i.id == id && i.active) return &i;
  return nullptr;
}

void GamePage::StartItems() {
  for (SpawnedItem& item : items) {
    if (!item.active || !item.startPending) continue;
    item.startPending = false;
    if (item.pooled) itemObjectsStarted_[item.templateName][static_cast<size_t>(item.slot)] = true;
    // An object's own start throws it again, narrower: so its first life flies less far than the later.
    const int x = random.Range(0, itemInitXSpeed);
    const bool left = random.Range(0, 2) == 1;
    const int y = random.Range(itemInitYSpeed / 10, itemInitYSpeed);
    item.vx = static_cast<float>(left ? -x : x), item.vy = static_cast<float>(y);
    ++item.throws;
  }
}

void GamePage::ItemCollHandler(SpawnedItem& item, const Touched& other) {
  if (other.tag == blockTag && other.block && item.y < other.y) item.y = other.y + other.h;
  if (other.tag == heroTag && other.hero && item.active) ReturnItem(item);
}

void GamePage::ReturnItem(SpawnedItem& item) {
  if (!item.active) return;
  item.active = false;
  ++(item.pooled ? itemsReturned : itemsDestroyed);
}

void GamePage::ArmWildItem(SpawnedItem& item) {
  if (auto row = BuffInfo::GetData(2)) {
    item.wildTime = row->wildTime, item.wildPower = row->wildPower;
  } else {
    engine::Log::Error("GamePage: BuffInfo 2 (wildTime, wildPower) missing; the wild item gives nothing");
  }
}

bool GamePage::ItemShownAt(double age) {
  double t = 2.0;
  // Each flash: 0.1 s hidden, then shown for its pause.
  for (double pause : {1.0, 2.0, 1.0, 2.0, 0.2, 0.1, 0.2, 0.1, 0.2, 0.1, 0.2}) {
    if (age < t) return true;
    if (age < t + 0.1) return false;
    t += 0.1 + pause;
  }
  return true;
}

void GamePage::AdvanceItems(double dt) {
  for (SpawnedItem& item : items) {
    if (!item.active) continue;
    item.age += dt;
    item.shown = ItemShownAt(item.age);
    if (item.age >= itemLife - 1e-9) ReturnItem(item);
  }
  std::erase_if(items, [](const SpawnedItem& i) { return !i.active; });
}

bool GamePage::HeroItemContact(Hero& h, const Touched& t) {
  SpawnedItem* item = t.item;
  if (!item || t.tag != TagOf(item->templateName)) return false;
  // Both sides of one contact may arrive in either order within a step: the gain is taken once.
  if (item->credited) return true;
  item->credited = true;
  const engine::Vector2 p = h.position();
  const std::string& kind = item->templateName;
  if (kind == "healItem") {
    h.AddHealth(item->amount);
    Audio("GP_HEROGETHEAL");
  } else if (kind == "wildItem") {
    h.StartWild(item->wildTime, item->wildPower);
    Audio("GP_HEROGETCOIN");
  } else if (kind == "coin") {
    coinNum += item->amount;
    Audio("GP_HEROGETCOIN");
    AddCoinFlyPoint(p.x, p.y, item->amount);
    h.GetCoin(item->x, item->y);
  } else if (kind == "diamond") {
    diamondNum += item->amount;
    Audio("GP_HEROGETDIAMOND");
    AddDiamondFlyPoint(p.x, p.y, item->amount);
    h.GetCoin(item->x, item->y);
  } else if (kind == "frag") {
    engine::Log::Debug("!!!!!!!!!!!! hero get coin");
    fragNum += static_cast<int>(static_cast<float>(item->amount) * gcInit.ScorePer);
    Audio("GP_HEROGETFRAG");
    AddFragFlyPoint(p.x, p.y, item->amount);
    h.GetCoin(item->x, item->y);
  }
  return true;
}

}  // namespace Qz
