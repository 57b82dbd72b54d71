// The main window's menus and command numbers: menu 101, the system-menu extra, the debug
// plug-in pop-up, and accelerator table 103.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/menu.h"
#include "platform/host/window_messages.h"

namespace halm0 {

// Menu commands.
inline constexpr uint32_t kCmdSaveImage = 40001;
inline constexpr uint32_t kCmdReturnToTitle = 40002;
inline constexpr uint32_t kCmdQuit = 40003;
inline constexpr uint32_t kCmdVersion = 40004;
inline constexpr uint32_t kCmdDebugPluginFirst = 40010;  // to 40019, one per debug plug-in
inline constexpr uint32_t kCmdDebugPluginLast = 40019;
inline constexpr uint32_t kCmdManual = 40106;
inline constexpr uint32_t kCmdRestoreWindow = 40112;  // the system menu's
// Accelerator commands.
inline constexpr uint32_t kAccFullScreen = 40020;     // Alt+Enter
inline constexpr uint32_t kAccReturnToTitle = 40021;  // Alt+R
inline constexpr uint32_t kAccScreenshot = 40022;     // Alt+S
inline constexpr uint32_t kAccFullScreenF11 = 40212;  // F11
// WM_COMMAND's high word: a menu's command or an accelerator's.
inline constexpr uint32_t kFromMenu = 0;
inline constexpr uint32_t kFromAccelerator = 1;

// Menu 101 as loaded: "System" with save image, return to title and quit; "Help" with the
// manual and the version box.
platform::MenuBar LoadMainMenu();
// The pop-up that stands in for the system menu: 40112 and a separator.
platform::MenuBar LoadSystemMenu();
// Greys 40106 (wherever it is in the menu) when the manual is missing; true when it was found.
bool GreyManualItem(platform::MenuBar& menu, bool manualExists);
// The debug plug-in pop-up for the names (system code page); item i has command 40010 + i, and
// an empty name (a slot without a working tool) gets no item. No names give no pop-up.
platform::MenuItem MakeDebugPluginMenu(const std::vector<std::string>& names);
// Inserts the pop-up at position 2 unless a pop-up is already there; true when inserted.
bool InsertDebugPluginMenu(platform::MenuBar& menu, const platform::MenuItem& popup);

// Accelerator table 103 applied to a message: the command it makes, 0 for none. Alt comes with
// the message (bit 29 of a key's lParam); shift and control from the key-state table.
uint32_t TranslateAccelerator(const platform::WindowMessage& message, bool shiftDown,
                              bool controlDown);

}  // namespace halm0
