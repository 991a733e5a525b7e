// The pick-ups' objects in the battle scene: the "GamePageObjPool" templates "healItem", "wildItem",
// "coin", "diamond" and "frag" (the spawner's heal items are copies of "healItem"). Each shows one item
// of the rules (GamePage::items, by its id) and reports every contact of its body on the bus with
// itself and the other object: HEALITEMCOLL, WILDITEMCOLL, COINITEMCOLL, DIAMONDITEMCOLL,
// FRAGITEMCOLL. The rules decide the throw, the blink and the pick-up; the scene applies them.
#pragma once

#include <cstdint>

#include "config/BuffInfo.h"
#include "framework/kernel/NoticeUI.h"
#include "hero/battle/PauseObject.h"

namespace Qz {

class BuffItem : public PauseObject {
 public:
  BuffItem() = default;
  // A copy shows no item yet and wires its own body.
  BuffItem(const BuffItem& other)
      : PauseObject(other), initXSpeed(other.initXSpeed), initYSpeed(other.initYSpeed) {}
  uint64_t itemId = 0;  // the rules' item this object shows; 0 none
  int initXSpeed = 100, initYSpeed = 300;
  int tick = 0;  // frames not paused

  virtual void InitFromInfo(const BuffInfo&) {}
  virtual void setNum(int) {}

  void OnEnable() override;
  void Update() override {
    if (!isPause) ++tick;
  }

 protected:
  // The contact as the item's own event, with the item as its own kind.
  virtual void Report(engine::GameObject* other) = 0;

 private:
  bool wired_ = false;
};

// The item classes: the event each reports and its count.
template <class Self, NoticeID Event>
class BuffItemOf : public engine::Cloneable<Self, BuffItem> {
 protected:
  void Report(engine::GameObject* other) override {
    NoticeUI::Broadcast(Event, {static_cast<Self*>(this), other});
  }
};

class CoinItem : public BuffItemOf<CoinItem, NoticeID::COINITEMCOLL> {
 public:
  int coinNum = 1;
  void setNum(int num) override { coinNum = num; }
  int getCoinNum() const { return coinNum; }
};

class DiamondItem : public BuffItemOf<DiamondItem, NoticeID::DIAMONDITEMCOLL> {
 public:
  int diamondNum = 1;
  void setNum(int num) override { diamondNum = num; }
  int getDiamondNum() const { return diamondNum; }
};

class FragItem : public BuffItemOf<FragItem, NoticeID::FRAGITEMCOLL> {
 public:
  int fragNum = 1;
  void setNum(int num) override { fragNum = num; }
  int getFragNum() const { return fragNum; }
  void setFragNum(int num) { fragNum = num; }
};

class HealItem : public BuffItemOf<HealItem, NoticeID::HEALITEMCOLL> {
 public:
  int healNum = 10;
  void InitFromInfo(const BuffInfo& bi) override { healNum = bi.healNum; }
  int getHealNum() const { return healNum; }
};

class WildItem : public BuffItemOf<WildItem, NoticeID::WILDITEMCOLL> {
 public:
  int wildTime = 5, wildPower = 1;
  void InitFromInfo(const BuffInfo& bi) override { wildTime = bi.wildTime, wildPower = bi.wildPower; }
  int getWildTime() const { return wildTime; }
  int getWildPower() const { return wildPower; }
};

// The item component a template's object carries, added on its first spawn; none for another name.
BuffItem* AddItemComponent(engine::GameObject& go, const std::string& templateName);

}  // namespace Qz
