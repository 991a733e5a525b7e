// The start-up command: adds the framework's managers to "GameMain", in their fixed order.
#pragma once

#include "framework/kernel/Message.h"

namespace BaseFramework {

class StartUpCommand : public ControllerCommand {
 public:
  void Execute(const IMessage& message) override;
};

}  // namespace BaseFramework
