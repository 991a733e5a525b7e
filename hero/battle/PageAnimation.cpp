/*
 * Moving and switching are separate: Show and Hide set the position and isShow, while ActiveTrue
 * and ActiveFalse touch neither.
 */
#include "hero/battle/PageAnimation.h"

namespace Qz {

void PageAnimation::Show() {
  if (isShow) return;
  transform()->SetLocalPosition({0, 0, 0});
  isShow = true;
}

void PageAnimation::Hide() {
  transform()->SetLocalPosition({10000, 10000, 0});
  isShow = false;
}

void PageAnimation::ActiveTrue() {
  gameObject()->SetActive(true);
}

void PageAnimation::ActiveFalse() {
  gameObject()->SetActive(false);
}

}  // namespace Qz
