// The colour picker a person gets for the colour dialogs: an ImGui picker in a modal tool window
// with the custom colours offered as swatches.
#pragma once

#include <memory>

#include "platform/colour_dialog.h"

namespace platform {

std::unique_ptr<ColourDialogService> CreateSDLColourDialogService();

}  // namespace platform
