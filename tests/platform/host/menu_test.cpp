// The command search walks every pop-up, and only command items answer an id.
#include "platform/host/menu.h"

#include <gtest/gtest.h>

namespace {

using platform::FindMenuCommand;
using platform::MenuBar;
using platform::MenuCommand;
using platform::MenuItem;
using platform::MenuPopup;
using platform::MenuSeparator;

TEST(MenuTest, FindsCommandsAtAnyDepthAndNothingElse) {
  MenuBar menu = {
      MenuPopup("File", {MenuCommand(1, "Open"), MenuSeparator(), MenuCommand(2, "Close")}),
      MenuPopup("View", {MenuPopup("Size", {MenuCommand(3, "Large"), MenuCommand(4, "Small")})}),
  };
  // A pop-up or separator keeps id 0; a search for 0 must not land on them.
  menu[1].id = 5;
  const struct {
    uint32_t id;
    const char* text;  // null when nothing may be found
  } cases[] = {{1, "Open"},  {2, "Close"}, {3, "Large"}, {4, "Small"},
               {0, nullptr}, {5, nullptr}, {99, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    MenuItem* found = FindMenuCommand(menu, c.id);
    const MenuItem* constFound = FindMenuCommand(static_cast<const MenuBar&>(menu), c.id);
    EXPECT_EQ(found, constFound);
    if (!c.text) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, MenuItem::Kind::kCommand);
    EXPECT_EQ(found->text, c.text);
  }
  // The item found is the menu's own: a change shows in the menu.
  FindMenuCommand(menu, 3)->checked = true;
  EXPECT_TRUE(menu[1].items[0].items[0].checked);
}

}  // namespace
