// Life recovery: the seconds of recovery still owed, and the lives derived from them. One per run,
// a behaviour of an object of the main scene; callers reach it through TimeCtrl::instance(). A life
// is worth INTERVAl (600) seconds; every 1801 frames, and each time a home scene window is shown, a
// tick pays off 30 seconds and stores the lives. The owed seconds live in the preference
// "recoverTime" (decimal text) counted from the save key TimeStamp.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

class TimeCtrl : public engine::Behaviour {
 public:
  // The timer of the current App (the last one made), or none.
  static TimeCtrl* instance();

  // Full lives owe nothing; ten lives' worth is the most that can be owed.
  static constexpr int64_t kMaxOwed = 6000;
  static constexpr int32_t kFramesPerTick = 1800;
  static constexpr int64_t kSecondsPerTick = 30;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The seconds owed now: the stored owed seconds less the time since the stamp, 0 when nothing is
  // stored or the difference is not positive, at most kMaxOwed. Writes nothing itself (but a
  // missing stamp is set to now by the player state).
  int64_t GetRecoverTime();
  // One tick: pays off 30 seconds, renews the stamp, stores the owed seconds and the lives, and
  // announces UPDATELIFE.
  void recoverLife();
  // Adds `life` lives' worth of owed seconds (negative returns them); floored at 0.
  void SetRecoverTime(int life);
  // Sets the owed seconds outright.
  void SetBugRecoverTime(int64_t seconds);

  int64_t recoverTime = 0;
  float COUNT = 0;
  int32_t INTERVAl = 600;

 private:
  void StoreOwed();
  bool ticking_ = false;
};
