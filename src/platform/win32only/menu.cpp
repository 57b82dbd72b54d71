// Menus and their handles.
#include "platform/win32only/menu.h"

#include <map>

#include "platform/host/tool_frame.h"
#include "platform/host/window.h"

namespace win32only {

namespace {

// Menus are made and used on the main thread.
struct MenuTable {
  // Handles start at 1 because 0 stands for no menu, both in CMenu and in an item's subMenu.
  MenuHandle next = 1;
  std::map<MenuHandle, std::vector<MenuItem>> menus;
};

MenuTable& Menus() {
  static MenuTable s_table;
  return s_table;
}

// The pointer holds until that menu is destroyed; adding other menus does not move map entries.
std::vector<MenuItem>* Items(MenuHandle menu) {
  auto it = Menus().menus.find(menu);
  return it == Menus().menus.end() ? nullptr : &it->second;
}

// Compares the low 16 bits, as AppendItem stores them, and passes over submenu entries. With
// duplicate commands the first item wins.
MenuItem* FindCommand(MenuHandle menu, uint32_t command) {
  std::vector<MenuItem>* items = Items(menu);
  if (!items) return nullptr;
  for (MenuItem& item : *items)
    if (item.command == (command & 0xFFFF) && item.subMenu == 0) return &item;
  return nullptr;
}

// Removes this menu's own entry only; submenus it refers to keep theirs. An unknown handle changes
// nothing.
void DestroyMenu(MenuHandle menu) { Menus().menus.erase(menu); }

TrackPopupHook& PopupHook() {
  static TrackPopupHook s_hook;
  return s_hook;
}

}  // namespace

const std::vector<MenuItem>* GetMenuItems(MenuHandle menu) { return Items(menu); }
bool IsMenu(MenuHandle menu) { return Items(menu) != nullptr; }

CMenu::~CMenu() {
  if (m_owned && m_menu) DestroyMenu(m_menu);
}

bool CMenu::CreatePopup() {
  if (m_owned && m_menu) DestroyMenu(m_menu);
  m_owned = true;
  m_menu = Menus().next++;
  // Indexing the map creates the empty item list, so the handle counts as a menu at once.
  Menus().menus[m_menu];
  return true;
}

bool CMenu::AppendItem(int32_t position, std::string_view text, uint32_t command) {
  std::vector<MenuItem>* items = Items(m_menu);
  if (!items) return false;
  MenuItem item;
  item.command = command & 0xFFFF;
  item.text = std::string(text);
  // With three items, position 1 inserts before the second, while -1 or 7 appends.
  size_t at = position < 0 || size_t(position) > items->size() ? items->size() : size_t(position);
  items->insert(items->begin() + std::ptrdiff_t(at), std::move(item));
  return true;
}

bool CMenu::InsertPopup(std::string_view text, MenuHandle subMenu) {
  std::vector<MenuItem>* items = Items(m_menu);
  if (!items || !IsMenu(subMenu)) return false;
  MenuItem item;
  item.text = std::string(text);
  item.subMenu = subMenu;
  // The submenu becomes the third entry, or the last one if fewer than two items exist.
  size_t at = items->size() < 2 ? items->size() : 2;
  items->insert(items->begin() + std::ptrdiff_t(at), std::move(item));
  return true;
}

bool CMenu::SetRadioCheck(uint32_t command, bool on) {
  MenuItem* item = FindCommand(m_menu, command);
  if (!item) return false;
  item->radio = true;
  // Only this item changes; clearing the previous choice of a group takes another call with on
  // false.
  item->state = on ? MFS_CHECKED : 0;
  return true;
}

bool CMenu::IsChecked(uint32_t command) {
  MenuItem* item = FindCommand(m_menu, command);
  return item && item->state == MFS_CHECKED;
}

}  // namespace win32only

namespace win32only {

// Copies the items, calling itself for each submenu, so the result no longer depends on the menu
// table. An unknown handle gives an empty bar.
platform::MenuBar ToMenuBar(MenuHandle menu) {
  platform::MenuBar bar;
  const std::vector<MenuItem>* items = Items(menu);
  if (!items) return bar;
  for (const MenuItem& item : *items) {
    platform::MenuItem entry;
    entry.text = item.text;
    entry.id = item.command;
    entry.greyed = (item.state & MFS_DISABLED) != 0;
    entry.checked = (item.state & MFS_CHECKED) != 0;
    entry.radio = item.radio;
    // Tested before the separator case, since InsertPopup sets no command and a popup with empty
    // text could pass for a separator.
    if (item.subMenu != 0) {
      entry.kind = platform::MenuItem::Kind::kPopup;
      entry.items = ToMenuBar(item.subMenu);
    } else if (item.command == 0 && item.text.empty()) {
      entry.kind = platform::MenuItem::Kind::kSeparator;
    }
    bar.push_back(std::move(entry));
  }
  return bar;
}

void SetTrackPopupHook(TrackPopupHook hook) { PopupHook() = std::move(hook); }

bool CMenu::TrackPopup(HWND ownerHandle, int32_t x, int32_t y) {
  platform::Window* owner = ownerHandle.Get();
  if (!owner || !IsMenu(m_menu)) return false;
  const platform::MenuBar items = ToMenuBar(m_menu);
  uint32_t chosen = 0;
  if (PopupHook()) {
    // A hook stands in for the visible popup and answers with the chosen command, 0 meaning no
    // choice.
    chosen = PopupHook()(items, x, y);
  } else if (platform::ToolFrame* frame = platform::ToolFrame::Of(owner)) {
    int32_t ox = 0, oy = 0, tx = 0, ty = 0;
    owner->GetClientPos(&ox, &oy);
    frame->Top().GetClientPos(&tx, &ty);
    // Moves the point from the owner's client area to the top window's: x 10 with the owner at 300
    // and the top at 100 gives 210.
    frame->OpenPopup(owner, items, x + ox - tx, y + oy - ty);
    // Returns once the popup is opened, without a choice to post here.
    return true;
  }
  // Posted, not handled here, so the owner sees the command after this call through its message
  // queue.
  if (chosen != 0) owner->PostMessage({platform::WM_COMMAND, chosen & 0xFFFF, 0});
  return true;
}

}  // namespace win32only
