// Menus: process-wide menu objects reached by handle, and the wrapper that owns one or borrows
// one. The window code draws them; here they are only their items.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/menu.h"
#include "platform/win32only/window_handle.h"

namespace platform {
class Window;
}

namespace win32only {

using MenuHandle = uint64_t;  // 0: none

inline constexpr uint32_t MFS_CHECKED = 0x0008;
inline constexpr uint32_t MFS_DISABLED = 0x0003;  // greyed and disabled

struct MenuItem {
  uint32_t command = 0;  // low 16 bits of the command given
  std::string text;      // system code page
  uint32_t state = 0;
  bool radio = false;
  MenuHandle subMenu = 0;
};

// The items of a menu; null for a handle that names no menu.
const std::vector<MenuItem>* GetMenuItems(MenuHandle menu);
bool IsMenu(MenuHandle menu);

// The menu bar's form of a menu, with its marks and sub-menus.
platform::MenuBar ToMenuBar(MenuHandle menu);

// Tests: chooses from a tracked pop-up (its items, the client point); 0 chooses nothing. Null
// removes the hook.
using TrackPopupHook =
    std::function<uint32_t(const platform::MenuBar& items, int32_t x, int32_t y)>;
void SetTrackPopupHook(TrackPopupHook hook);

class CMenu {
 public:
  CMenu() = default;
  // Wraps a menu someone else owns: the wrapper never destroys it.
  explicit CMenu(MenuHandle borrowed) : m_menu(borrowed), m_owned(false) {}
  virtual ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // Destroys an owned menu, then makes a new pop-up menu and owns it.
  bool CreatePopup();
  // Inserts a text item before the position (at the end past the last); command 0 with no text
  // is a separator. False without a menu.
  bool AppendItem(int32_t position, std::string_view text, uint32_t command);
  // Inserts a pop-up item at position 2.
  bool InsertPopup(std::string_view text, MenuHandle subMenu);
  bool SetRadioCheck(uint32_t command, bool on);
  // True only when the item's state is exactly checked.
  bool IsChecked(uint32_t command);
  // Opens the menu at the owner's client point (x, y). The command chosen arrives as the
  // owner's WM_COMMAND; where nobody can choose (headless) nothing is chosen unless a test's
  // hook chooses. False without a menu or owner.
  bool TrackPopup(HWND owner, int32_t x, int32_t y);
  MenuHandle Handle() const { return m_menu; }
  bool IsOwned() const { return m_owned; }

 private:
  MenuHandle m_menu = 0;
  bool m_owned = true;
};

}  // namespace win32only
