// Menus of the main window's strip, host-neutral: what the window code builds and the strip draws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct MenuItem {
  enum class Kind { kCommand, kSeparator, kPopup };
  Kind kind = Kind::kCommand;
  uint32_t id = 0;  // the command a click sends
  // System code page; an access-key mark "&x" may stand before a character (shown as "x", "&&"
  // as "&"), as the Windows menus the tools were written for take it.
  std::string text;
  bool greyed = false;
  // A check mark beside the item; a radio item is one of a group where one is marked.
  bool checked = false;
  bool radio = false;
  std::vector<MenuItem> items;  // a pop-up's items
};

using MenuBar = std::vector<MenuItem>;

// Builders for menus written as literals; texts are UTF-8 source literals, converted once to the
// system code page.
MenuItem MenuCommand(uint32_t id, const char* utf8Text);
MenuItem MenuSeparator();
MenuItem MenuPopup(const char* utf8Text, std::vector<MenuItem> items);

// The text as a menu shows it: each access-key mark taken out, "&&" shown as "&".
std::string MenuLabel(std::string_view sysText);
// The menu with every item's text as MenuLabel gives it.
MenuBar MenuLabels(const MenuBar& menu);

// The command item with this id, searched through every pop-up; null when there is none.
MenuItem* FindMenuCommand(std::vector<MenuItem>& items, uint32_t id);
const MenuItem* FindMenuCommand(const std::vector<MenuItem>& items, uint32_t id);

}  // namespace platform
