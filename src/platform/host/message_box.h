// The message-box service of the host: SDL2 boxes owned by the message-box owner window. The
// message-box layer itself (requests, answers, the headless line) is platform/message_box.h.
#pragma once

#include <memory>

#include "platform/message_box.h"

namespace platform {

// When SDL cannot show a box, the headless line is written and the default answer given, so
// nothing waits.
std::unique_ptr<MessageBoxService> CreateSDLMessageBoxService();

}  // namespace platform
