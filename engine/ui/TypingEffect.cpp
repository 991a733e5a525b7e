#include "engine/ui/TypingEffect.h"

#include "engine/ui/Timers.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

TypingEffect::TypingEffect(GTextField* field) : field_(field) {}

// A pending print timer finds the effect gone through its token and does nothing.
TypingEffect::~TypingEffect() = default;

bool TypingEffect::Owns() const {
  GTextField* f = field_.get();
  return f && serial_ != 0 && f->typingSerial_ == serial_;
}

bool TypingEffect::Start() {
  GTextField* f = field_.get();
  if (!f) return false;
  serial_ = ++f->typingSerial_;  // takes the field over from any earlier effect
  timer_ = 0;
  if (f->VisibleLength() == 0) {
    f->typed_ = -1;
    serial_ = 0;
    return false;
  }
  f->typed_ = 0;
  return true;
}

bool TypingEffect::Print() {
  if (!Owns()) return false;
  GTextField* f = field_.get();
  if (f->typed_ >= 0 && f->typed_ < f->VisibleLength()) {
    ++f->typed_;
    if (f->typed_ < f->VisibleLength()) return true;
  }
  // Everything shows: the effect ends.
  f->typed_ = -1;
  serial_ = 0;
  return false;
}

void TypingEffect::PrintAll(float interval) {
  if (!Owns()) return;
  interval_ = interval;
  Tick();
}

void TypingEffect::Tick() {
  // Shared ownership of a token lets the timer see that the effect is gone.
  auto self = std::make_shared<TypingEffect*>(this);
  alive_ = self;
  int serial = serial_;
  timer_ = Timers::Add(interval_, [this, weak = std::weak_ptr<TypingEffect*>(self), serial] {
    if (weak.expired() || serial != serial_) return;
    if (Print()) Tick();
  });
}

void TypingEffect::Cancel() {
  if (timer_) Timers::Remove(timer_);
  timer_ = 0;
  if (!Owns()) return;
  field_.get()->typed_ = -1;
  serial_ = 0;
}

int TypingEffect::remaining() const {
  if (!Owns()) return 0;
  GTextField* f = field_.get();
  return f->VisibleLength() - f->typed_;
}

bool TypingEffect::typing() const {
  return Owns();
}

}  // namespace engine::ui
