#include "engine/canvas/Text.h"

namespace engine::canvas {

void Text::SetText(const std::string& value) {
  text_ = value;
}

}  // namespace engine::canvas
