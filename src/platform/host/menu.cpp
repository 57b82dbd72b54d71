// Builders and the command search for the host-neutral menus.
#include "platform/host/menu.h"

#include <utility>

#include "platform/codepage.h"
#include "platform/text_util.h"

namespace platform {

// Builds menu items from UTF-8 literals, strips access-key marks from copies of menus, and finds
// commands by id. Pop-ups nest, so MenuLabels and the search recurse, the search depth first with
// the first match winning.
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

// A mark only moves the index on, and the character after it is copied whole, even another mark:
// "&&A&B" gives "&AB".
std::string MenuLabel(std::string_view sysText) {
  std::string label;
  label.reserve(sysText.size());
  for (size_t i = 0; i < sysText.size();) {
    // A mark shows the character after it: "&&" is one "&", and a last "&" shows as itself.
    if (sysText[i] == '&' && i + 1 < sysText.size()) ++i;
    const size_t n = CharLength(sysText, i);
    label.append(sysText, i, n);
    i += n;
  }
  return label;
}

// Apply it once only: a second pass would turn "&&A", now "&A", into "A".
MenuBar MenuLabels(const MenuBar& menu) {
  MenuBar shown = menu;
  for (MenuItem& item : shown) {
    item.text = MenuLabel(item.text);
    item.items = MenuLabels(item.items);
  }
  return shown;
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
  // as_const selects the const overload, without which this would call itself; the cast is sound
  // because the items came in mutable.
  return const_cast<MenuItem*>(FindMenuCommand(std::as_const(items), id));
}

}  // namespace platform
