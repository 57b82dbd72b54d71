// What the parts core takes from the main system: the main window's view size and the script
// VM's error box.
#pragma once

#include <cstdint>
#include <string>

namespace partsengine {

// The current view size of the main window; 0 when it cannot be reached.
int32_t GetMainViewWidth();
int32_t GetMainViewHeight();

// Shows a script-caused parts error (text in the system code page) in the VM's error box; the
// debug output takes it when the VM cannot be reached. False when no box was shown.
bool ShowPartsErrorBox(const std::string& text);

}  // namespace partsengine
