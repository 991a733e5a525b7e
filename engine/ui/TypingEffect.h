// Reveals a text field's visible characters one by one (markup tags are not typed). One effect
// per text field: starting a new one takes the field over and the old one stops.
#pragma once

#include <memory>

#include "engine/ui/GObject.h"

namespace engine::ui {

class TypingEffect {
 public:
  explicit TypingEffect(GTextField* field);
  ~TypingEffect();
  TypingEffect(const TypingEffect&) = delete;
  TypingEffect& operator=(const TypingEffect&) = delete;

  // Hides the text, ready to print. False when there is nothing to type.
  bool Start();
  // One more character; false once everything shows (the effect then ends).
  bool Print();
  // A character every `interval` seconds of UI time until all shows.
  void PrintAll(float interval);
  // Shows the rest at once.
  void Cancel();
  int remaining() const;
  bool typing() const;

 private:
  bool Owns() const;
  void Tick();
  UIRef<GTextField> field_;
  int serial_ = 0;
  int timer_ = 0;
  float interval_ = 0;
  std::shared_ptr<TypingEffect*> alive_;  // expires with the effect
};

}  // namespace engine::ui
