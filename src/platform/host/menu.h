// Menus of the main window's strip, host-neutral: what the window code builds and the strip draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct MenuItem {
  enum class Kind { kCommand, kSeparator, kPopup };
  Kind kind = Kind::kCommand;
  uint32_t id = 0;   // the command a click sends
  std::string text;  // system code page, without '&' marks
  bool greyed = false;
  // A check mark beside the item; a radio item is one of a group where one is marked.
  bool checked = false;
  bool radio = false;
  std::vector<MenuItem> items;  // a pop-up's items
};

using MenuBar = std::vector<MenuItem>;

}  // namespace platform
