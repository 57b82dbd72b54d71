// The command search walks every pop-up, and only command items answer an id.
#include "platform/host/menu.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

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

// A menu shows "&x" as "x" and "&&" as "&"; a double-byte character is never split, and the
// labels are taken out through every pop-up.
TEST(MenuTest, AccessKeyMarksAreNotShown) {
  const struct {
    const char* text;  // UTF-8
    const char* shown;
  } cases[] = {
      {"変数(&V)", "変数(V)"},
      {"&File", "File"},
      {"R&&D", "R&D"},
      {"A&&&B", "A&B"},
      {"end&", "end&"},
      {"&&", "&"},
      {"", ""},
      {"ｻｳﾝﾄﾞ(&S)", "ｻｳﾝﾄﾞ(S)"},
      {"&漢字", "漢字"},
      {"no marks", "no marks"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ToUtf8(platform::MenuLabel(platform::Sys(c.text))), c.shown) << c.text;
  const MenuBar shown = platform::MenuLabels(
      {MenuPopup("表示(&V)", {MenuPopup("ﾌｫﾝﾄｻｲｽﾞ(&F)", {MenuCommand(1, "大(&B)")})})});
  EXPECT_EQ(platform::ToUtf8(shown[0].text), "表示(V)");
  EXPECT_EQ(platform::ToUtf8(shown[0].items[0].text), "ﾌｫﾝﾄｻｲｽﾞ(F)");
  EXPECT_EQ(platform::ToUtf8(shown[0].items[0].items[0].text), "大(B)");
  EXPECT_EQ(shown[0].items[0].items[0].id, 1u);
}

}  // namespace
