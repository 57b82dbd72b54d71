// The main window's menus and accelerators.
#include "app/main_menu.h"

namespace halm0 {

using platform::MenuBar;
using platform::MenuCommand;
using platform::MenuItem;
using platform::MenuPopup;
using platform::MenuSeparator;

namespace {

// Builds the menus as plain data, adjusts them and turns key messages into command numbers. The
// debug pop-up is made from the tool names first and then inserted into a loaded menu. The
// shortcuts in the menu texts are only labels: TranslateAccelerator decides which keys act, and it
// returns accelerator commands numbered apart from the menu's own. It reads Alt from this bit of
// the message's lParam.
constexpr uint32_t kAltBit = 1u << 29;

}  // namespace

MenuBar LoadMainMenu() {
  return {
      MenuPopup("ｼｽﾃﾑ(S)",
                {MenuCommand(kCmdSaveImage, "画像保存(S)...                 Alt+S"),
                 MenuSeparator(), MenuCommand(kCmdReturnToTitle, "タイトル画面に戻る(R)     Alt+R"),
                 MenuSeparator(), MenuCommand(kCmdQuit, "ゲームを終了する(X)        Alt+F4")}),
      MenuPopup("ﾍﾙﾌﾟ(H)", {MenuCommand(kCmdManual, "ﾌﾟﾚｲﾝｸﾞﾏﾆｭｱﾙ(M)"), MenuSeparator(),
                            MenuCommand(kCmdVersion, "ﾊﾞｰｼﾞｮﾝ情報(A)")}),
  };
}

MenuBar LoadSystemMenu() {
  return {MenuCommand(kCmdRestoreWindow, "ｳｨﾝﾄﾞｳの位置とｻｲｽﾞを初期化(I)"), MenuSeparator()};
}

bool GreyManualItem(MenuBar& menu, bool manualExists) {
  MenuItem* item = platform::FindMenuCommand(menu, kCmdManual);
  if (!item) return false;
  // The flag is only ever set, so a menu greyed once stays grey until it is loaded anew.
  if (!manualExists) item->greyed = true;
  return true;
}

MenuItem MakeDebugPluginMenu(const std::vector<std::string>& names) {
  MenuItem popup = MenuPopup("ﾃﾞﾊﾞｯｸﾞﾌﾟﾗｸﾞｲﾝ(P)", {});
  // The command range is inclusive: 40019 - 40010 = 9 lets slots 0 to 9 through, and later names
  // are dropped.
  for (size_t i = 0; i < names.size() && i <= kCmdDebugPluginLast - kCmdDebugPluginFirst; ++i) {
    if (names[i].empty()) continue;  // no working tool in that slot
    MenuItem item;
    // The number follows the slot, not the place in the pop-up: with the second of three names
    // empty, the items get 40010 and 40012.
    item.id = kCmdDebugPluginFirst + uint32_t(i);
    item.text = names[i];
    popup.items.push_back(std::move(item));
  }
  return popup;
}

bool InsertDebugPluginMenu(MenuBar& menu, const MenuItem& popup) {
  if (popup.items.empty()) return false;
  if (menu.size() > 2 && menu[2].kind == MenuItem::Kind::kPopup) return false;
  // The position is capped at the menu's size, so a menu with fewer than two entries gets the
  // pop-up at its end.
  menu.insert(menu.begin() + std::ptrdiff_t(std::min<size_t>(2, menu.size())), popup);
  return true;
}

uint32_t TranslateAccelerator(const platform::WindowMessage& message, bool shiftDown,
                              bool controlDown) {
  using namespace platform;
  // Key presses with Alt held normally arrive as WM_SYSKEYDOWN, so both messages are accepted.
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return 0;
  if (shiftDown || controlDown) return 0;
  const bool alt = (uint64_t(message.lParam) & kAltBit) != 0;
  const int key = int(message.wParam);
  if (alt) {
    switch (key) {
      case VK_RETURN:
        return kAccFullScreen;
      case 'R':
        return kAccReturnToTitle;
      case 'S':
        return kAccScreenshot;
      default:
        // With Alt held nothing falls through to the F11 test, so Alt+F11 makes no command.
        return 0;
    }
  }
  return key == VK_F11 ? kAccFullScreenF11 : 0;
}

}  // namespace halm0
