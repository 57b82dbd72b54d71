// The viewer kit's toolbar, colour choice and brush.
#include <gtest/gtest.h>

#include "../kit/kit_fixture.h"
#include "platform/colour_dialog.h"
#include "tools/viewer_kit/brush.h"
#include "tools/viewer_kit/color_dialog.h"
#include "tools/viewer_kit/gui_toolbar.h"

namespace {

using dpparts::CGuiToolbar;
using dpparts::ToolbarEntry;
using kittest::KitTest;

// The pixel view's seven entries: two check buttons, a separator, two push buttons, a
// separator and a check button.
std::vector<ToolbarEntry> PixelViewEntries() {
  const uint8_t on = dpparts::TBSTATE_ENABLED | dpparts::TBSTATE_CHECKED;
  return {{0, 40087, on, dpparts::TBSTYLE_CHECK},
          {1, 40088, on, dpparts::TBSTYLE_CHECK},
          {2, 0, dpparts::TBSTATE_ENABLED, dpparts::TBSTYLE_SEP},
          {3, 40090, dpparts::TBSTATE_ENABLED, dpparts::TBSTYLE_BUTTON},
          {4, 40091, dpparts::TBSTATE_ENABLED, dpparts::TBSTYLE_BUTTON},
          {5, 0, dpparts::TBSTATE_ENABLED, dpparts::TBSTYLE_SEP},
          {6, 40096, on, dpparts::TBSTYLE_CHECK}};
}

TEST_F(KitTest, ViewerKitToolbarStatesAreReadableWhileAndAfterClicks) {
  CGuiToolbar empty;
  EXPECT_FALSE(empty.Create(m_top.GetHwnd()));

  CGuiToolbar bar;
  bar.m_entries = PixelViewEntries();
  ASSERT_TRUE(bar.Create(m_top.GetHwnd()));
  EXPECT_EQ(bar.m_buttons.size(), 7u);
  int32_t l, t, r, b;
  ASSERT_TRUE(bar.GetItemRect(3, &l, &t, &r, &b));  // after two buttons and a separator
  EXPECT_EQ(l, 2 * CGuiToolbar::kButtonWidth + CGuiToolbar::kSeparatorWidth);

  // A push button is pressed only while held.
  Input(platform::WM_LBUTTONDOWN, l + 5, t + 5, platform::MK_LBUTTON);
  EXPECT_TRUE(bar.IsPressed(40090));
  EXPECT_EQ(win32only::SendMessage(bar.GetHwnd(), dpparts::TB_ISBUTTONPRESSED, 40090, 0), 1);
  Input(platform::WM_LBUTTONUP, l + 5, t + 5);
  EXPECT_FALSE(bar.IsPressed(40090));

  // A check button toggles; a release off the button changes nothing.
  EXPECT_TRUE(bar.IsChecked(40087));
  Input(platform::WM_LBUTTONDOWN, 5, t + 5, platform::MK_LBUTTON);
  Input(platform::WM_LBUTTONUP, 5, t + 5);
  EXPECT_FALSE(bar.IsChecked(40087));
  EXPECT_EQ(win32only::SendMessage(bar.GetHwnd(), dpparts::TB_ISBUTTONCHECKED, 40087, 0), 0);
  Input(platform::WM_LBUTTONDOWN, 5, t + 5, platform::MK_LBUTTON);
  Input(platform::WM_LBUTTONUP, 300, 200);
  EXPECT_FALSE(bar.IsChecked(40087));
  EXPECT_TRUE(bar.IsChecked(40096));
}

// Answers with a colour it was scripted with, or cancels after changing the request.
class ScriptedColours : public platform::ColourDialogService {
 public:
  bool Show(platform::ColourDialogRequest* request) override {
    m_seen = *request;
    request->colour = m_answer;
    return m_ok;
  }
  platform::ColourDialogRequest m_seen;
  uint32_t m_answer = 0;
  bool m_ok = true;
};

TEST(ViewerKitColour, ChosenColourOrTheInitialOneOnCancel) {
  dpparts::CColorDialog dialog;
  EXPECT_EQ(dialog.Choose(nullptr, 0x123456), 0x123456u);  // headless: cancel

  ScriptedColours scripted;
  platform::ColourDialogService* previous = platform::SetColourDialogService(&scripted);
  scripted.m_answer = 0x00FF00;
  EXPECT_EQ(dialog.Choose(nullptr, 0x123456), 0x00FF00u);
  EXPECT_EQ(scripted.m_seen.colour, 0x123456u);
  for (uint32_t c : scripted.m_seen.customColours) EXPECT_EQ(c, 0xFFFFFFFFu);
  scripted.m_ok = false;
  EXPECT_EQ(dialog.Choose(nullptr, 0x654321), 0x654321u);
  platform::SetColourDialogService(previous);

  dpparts::CBrush brush;
  EXPECT_TRUE(brush.Create(255, 0, 255));
  EXPECT_EQ(brush.Colour(), 0xFF00FFu);
}

}  // namespace
