// Builders and the command search for the host-neutral menus.
#include "platform/host/menu.h"

#include <utility>

#include "platform/codepage.h"

namespace platform {

MenuItem MenuCommand(uint32_t id, const char* utf8Text) {
  MenuItem item;
  item.id = id;
  item.text = Sys(utf8Text);
  return item;
}

MenuItem MenuSeparator() {
  MenuItem item;
  item.kind = MenuItem::Kind::kSeparator;
  return item;
}

MenuItem MenuPopup(const char* utf8Text, std::vector<MenuItem> items) {
  MenuItem item;
  item.kind = MenuItem::Kind::kPopup;
  item.text = Sys(utf8Text);
  item.items = std::move(items);
  return item;
}

const MenuItem* FindMenuCommand(const std::vector<MenuItem>& items, uint32_t id) {
  for (const MenuItem& item : items) {
    if (item.kind == MenuItem::Kind::kCommand && item.id == id) return &item;
    if (item.kind == MenuItem::Kind::kPopup)
      if (const MenuItem* found = FindMenuCommand(item.items, id)) return found;
  }
  return nullptr;
}

MenuItem* FindMenuCommand(std::vector<MenuItem>& items, uint32_t id) {
  return const_cast<MenuItem*>(FindMenuCommand(std::as_const(items), id));
}

}  // namespace platform
