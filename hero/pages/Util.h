// The hero pages' shared helpers: neighbour walks, hero id and roster index, the tags the pages look
// for, the delayed button step and the time text.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Step.h"

namespace Qz {

// The three counted currencies.
enum class NumType : int { COIN = 0, FRAG = 1, DIAMOND = 2 };

class Util {
 public:
  // Column and row offsets of the eight neighbours of a cell, and of the four edge neighbours.
  static constexpr std::array<int, 8> dirEight1{-1, -1, -1, 0, 0, 1, 1, 1};
  static constexpr std::array<int, 8> dirEight2{-1, 0, 1, -1, 1, -1, 0, 1};
  static constexpr std::array<int, 4> dirFour1{-1, 0, 0, 1};
  static constexpr std::array<int, 4> dirFour2{0, -1, 1, 0};
  static const std::map<int, int>& heroIDtoIndex();
  static const std::map<int, int>& heroIndextoID();

  // How long a delayed button waits, in game time.
  static constexpr double kButtonDelaySeconds = 0.2;

  static constexpr const char* BULLETTAIL = "bulletTail";
  static constexpr const char* HEROTAIL = "heroTail";
  static constexpr const char* HEROANIMRESPATH = "heroTail";
  static constexpr const char* HEROIMAGERESPATH = "heroTail";
  static constexpr const char* HEROBODYTAG = "heroBody";
  static constexpr const char* HEROHANDTAG = "heroHand";
  static constexpr const char* HEROGUNTAG = "heroGun";
  static constexpr const char* HEROEFFECTGUNTAG = "heroEffectGun";
  static constexpr const char* HEROBULLETTAG = "Bullet";
  static constexpr const char* BULLETTAILTAG = "bulletTail";
  static constexpr const char* CHAPTERTITLETAG = "chapterTitle";
  static constexpr const char* CHAPTERPREVIEWTAG = "chapterPreview";
  static constexpr const char* CHAPTERSCORETAG = "chapterScore";
  static constexpr const char* CHAPTERRANKTAG = "chapterRank";
  static constexpr const char* HEROLEVELSTARSTAG = "heroLevelStars";
  static constexpr const char* HEROSHOWTAG = "heroShow";
  static constexpr const char* HERONEWLOGOSTAG = "heroNewLogo";
  static constexpr const char* HEROSELECTSHOWTAG = "selectHeroShow";
  static constexpr const char* BACKBUTTONTAG = "backButton";
  static constexpr const char* BUTTONCHARSETTAG = "buttonCharSet";
  static constexpr const char* HEROMAXLEVELTAG = "heroMaxLevel";
  static constexpr const char* CONFIRMWINDOWPRICETAG = "confirmWindowPrice";
  static constexpr const char* CONFIRMWINDOWDESTAG = "confirmWindowDes";
  static constexpr const char* CONFIRMWINDOWBTNTAG = "confirmWindowBtn";
  static constexpr const char* CONFIRMWINDOWBTNTEXTTAG = "confirmWindowBtnText";
  static constexpr const char* CONFIRMWINDOWBACKTAG = "confirmWindowBack";
  static constexpr int FACELEFT = -1, HITLEFT = -1, MOVELEFT = -1;
  static constexpr int FACERIGHT = 1, HITRIGHT = 1, MOVERIGHT = 1;
  static constexpr int MOVESTAY = 0;
  static constexpr int NOTCHTOPMOVEDISTANCE = 20;
  static constexpr int NOTCHBOTTOMMOVEDISTANCE = -20;
  static constexpr int DIECONTINUECOST = 20;
  static constexpr int MIDCHAPTER = 0, LEFTCHAPTER = -1, LEFTLEFTCHAPTER = -2, RIGHTCHAPTER = 1,
                       RIGHTRIGHTCHAPTER = 2;

  // Waits 0.2 s of game time, then runs the action once. Started on the page that bound the button,
  // it dies with that page's deactivation; at time scale 0 it never runs.
  static engine::Step buttonDelay(std::function<void()> action);

  // A button of the hero pages acts on the finger's touch (pointer-down), not its release: the
  // object's pointer trigger (added when it has none) is left with this one pointer-down entry, so
  // binding again replaces the binding. No object: nothing.
  static void BindPointerDown(engine::GameObject* button, std::function<void()> onDown);
  // The same entry added beside those the object's trigger has.
  static void AddPointerDown(engine::GameObject* button, std::function<void()> onDown);
  // The usual binding: each touch starts its own buttonDelay(action) on `page`, so the action runs
  // 0.2 s of game time later, once per touch, and is dropped when the page is switched off first.
  static void BindDelayedButton(engine::Behaviour* page, engine::GameObject* button,
                                std::function<void()> action);

  // Seconds as hours:minutes:seconds, each part at least two digits (3725 gives "01:02:05", 100
  // hours "100:00:00"); a negative count gives "00:00:00".
  static std::string GenerateTimeStr(int64_t time);
};

}  // namespace Qz
