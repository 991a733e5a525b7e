/*
 * Turns elapsed time into lives, working on the timer, exit date and life count that InitScript
 * keeps in its statics. Update waits until ServerTime has a date and a life is missing, lets
 * CheckPassedTime settle the absence, and from then on feeds frame times to TimeCount. Enabling
 * the component or returning from a pause clears startTimer, which sends the next Update back to
 * settling the absence first.
 */
#include "match3/store/LIFESAddCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match3/store/InitScript.h"
#include "match3/store/ServerTime.h"

namespace Fernlace::Scripts::Core {

void LIFESAddCounter::Start() {
  if (auto* store = InitScript::Instance()) TotalTimeForRestLife = store->TotalTimeForRestLife();
}

bool LIFESAddCounter::CheckPassedTime() {
  auto& s = InitScript::S();
  InitScript* store = InitScript::Instance();
  if (!store) return false;
  std::optional<int64_t> exit = ServerTime::Parse(s.DateOfExit);
  // The fresh text is in the form Parse reads, so the time away comes out as zero and the timer
  // simply goes on.
  if (!exit) {
    if (!s.DateOfExit.empty())
      engine::Log::Warning("LIFESAddCounter: \"DateOfExit\" does not read as a date; counting from now");
    s.DateOfExit = ServerTime::NowText();
    exit = ServerTime::Parse(s.DateOfExit);
  }
  // A clock set back gives no time away, never a negative one.
  const double passed = std::max<int64_t>(0, ServerTime::Now() - exit.value_or(ServerTime::Now()));
  // The limit is the full recovery time of the missing lives: with 2 missing and 960 seconds each,
  // more than 1920 seconds away restores all. At 1000 seconds TimeCount gets the whole span and
  // adds one life.
  if (passed > static_cast<double>(TotalTimeForRestLife) * (store->CapOfLife - s.lifes)) {
    store->RestoreLifes();
    s.RestLifeTimer = 0;
    return false;
  }
  TimeCount(static_cast<float>(passed));
  return true;
}

void LIFESAddCounter::TimeCount(float tick) {
  auto& s = InitScript::S();
  InitScript* store = InitScript::Instance();
  // Zero or less means that no recovery is running, so a full one starts before the tick is taken
  // off.
  if (s.RestLifeTimer <= 0) s.RestLifeTimer = TotalTimeForRestLife;
  s.RestLifeTimer -= tick;
  // One life per absence: a long absence is settled by CheckPassedTime's restore.
  if (s.RestLifeTimer <= 1 && store && s.lifes < store->CapOfLife) {
    // The life comes with up to a second still on the timer. AddLife also saves it, and the next
    // recovery starts at full length with any surplus dropped.
    store->AddLife(1);
    s.RestLifeTimer = TotalTimeForRestLife;
  }
}

void LIFESAddCounter::ResetTimer() {
  InitScript::S().RestLifeTimer = TotalTimeForRestLife;
}

std::string LIFESAddCounter::Label() const {
  auto& s = InitScript::S();
  InitScript* store = InitScript::Instance();
  if (!store || s.lifes >= store->CapOfLife) return "   Full";
  // Fractions are cut off and negatives become 0: 750.9 shows as "12:30". Without configured hours
  // the minutes run past 59, so 3700 seconds show as "61:40".
  const int total = static_cast<int>(std::max(0.f, s.RestLifeTimer));
  char buf[32];
  if (store->TotalTimeForRestLifeHours > 0)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d", total / 60, total % 60);
  return buf;
}

void LIFESAddCounter::Update() {
  InitScript* store = InitScript::Instance();
  ServerTime* time = ServerTime::THIS();
  if (store) {
    if (!startTimer) {
      // Waiting for dateReceived keeps the absence from being measured before the time request has
      // settled. CheckPassedTime comes last because it changes the lives and the timer.
      if (time && time->dateReceived && InitScript::S().lifes < store->CapOfLife && CheckPassedTime())
        startTimer = true;
    } else {
      TimeCount(engine::Time::deltaTime());
    }
  }
  shown = Label();
  if (text) text(shown);
}

void LIFESAddCounter::OnApplicationPause(bool paused) {
  // This sets the date in memory; InitScript writes its own to the preferences.
  if (paused)
    InitScript::S().DateOfExit = ServerTime::NowText();
  else
    startTimer = false;
}

void LIFESAddCounter::OnApplicationQuit() {
  InitScript::S().DateOfExit = ServerTime::NowText();
}

}  // namespace Fernlace::Scripts::Core
