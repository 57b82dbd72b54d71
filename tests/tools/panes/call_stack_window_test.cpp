// The debugger's call-stack list: finding a row's function source and what the clicks do with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panes_fixture.h"
#include "platform/codepage.h"
#include "tools/debugger/func_stack_info.h"
#include "tools/debugger/func_stack_window.h"
#include "tools/debugger/source_wnd.h"

namespace {

using namespace dpanalysis;
using panestest::FunctionPlace;
using panestest::PanesTest;
using platform::MakeLParam;

class CallStackWindowTest : public PanesTest {
 protected:
  void SetUp() override {
    PanesTest::SetUp();
    // "main" lies in a file named without a folder; "g" in the table's "sys\a.qev" under the
    // project folder; "lost" in a file the table does not hold.
    m_main.file = "main.qev", m_main.line = 3;
    m_g.file = "project\\sys\\a.qev", m_g.line = 12;
    m_lost.file = "project\\other.qev", m_lost.line = 1;
    m_debug.m_debugFunctions = {{"main", &m_main}, {"g", &m_g}, {"lost", &m_lost}};
    m_stack.m_debugFile = &m_debug;
    m_stack.m_sourceWnd = &m_view;
    ASSERT_TRUE(m_stack.Create(m_inner.GetHwnd()));
    Place(m_stack.GetHwnd(), 300, 200);
    CFuncStackInfo snapshot;
    snapshot.m_rawNames = {"main", "g", "lost", "unknown"};
    snapshot.m_displayNames = {"main", "g", "lost", "unknown"};
    m_stack.SetRows(snapshot);
  }
  void Click(uint32_t message, int32_t row) {
    win32only::SendMessage(m_stack.GetHwnd(), message, 0, MakeLParam(10, row * 17 + 5));
  }

  FunctionPlace m_main, m_g, m_lost;
  CSourceWnd m_view;
  CFuncStackWnd m_stack;
};

TEST_F(CallStackWindowTest, APausedClickShowsTheFunctionsSource) {
  ASSERT_EQ(m_stack.m_rows.size(), 4u);
  g_debuggerState.m_paused = true;
  const struct {
    int row;
    int file, line;  // the view's selection afterwards; -1 when it stays
  } cases[] = {
      {0, 0, 2},    // no folder element: looked up whole
      {1, 1, 11},   // the first folder dropped
      {2, -1, -1},  // a file outside the table
      {3, -1, -1},  // an unknown function
  };
  for (const auto& c : cases) {
    m_view.m_selectedFile = m_view.m_selectedLine = -1;
    Click(platform::WM_LBUTTONUP, c.row);
    EXPECT_EQ(m_stack.m_selected, c.row);
    EXPECT_EQ(std::pair(m_view.m_selectedFile, m_view.m_selectedLine), std::pair(c.file, c.line))
        << c.row;
  }
  // Running: the selection goes.
  g_debuggerState.m_paused = false;
  Click(platform::WM_LBUTTONUP, 1);
  EXPECT_EQ(m_stack.m_selected, -1);
  EXPECT_EQ(Shown(200, 1 + 17 + 8), panestest::kWhite);
}

TEST_F(CallStackWindowTest, APausedRightClickOnAFoundFunctionOffersTheIDEAlone) {
  Click(platform::WM_RBUTTONUP, 1);
  EXPECT_TRUE(m_menus.empty()) << "running";
  g_debuggerState.m_paused = true;
  Click(platform::WM_RBUTTONUP, 1);
  ASSERT_EQ(m_menus.size(), 1u);
  EXPECT_EQ(MenuTexts(0), std::vector<std::string>{platform::Sys("ｿｰｽﾌｧｲﾙを開く(&F)")});
  EXPECT_EQ(m_menus[0][0].id, 40203u);
  EXPECT_EQ(std::pair(g_debuggerState.m_handOffFile, g_debuggerState.m_handOffLine),
            std::pair(1, 12));
  EXPECT_EQ(m_stack.m_selected, 1);
  EXPECT_EQ(Shown(200, 1 + 17 + 8), RGB(192, 192, 255));
  // Not found or not in the table: nothing, the selection stays.
  for (int row : {2, 3, 9}) {
    Click(platform::WM_RBUTTONUP, row);
    EXPECT_EQ(m_menus.size(), 1u) << row;
    EXPECT_EQ(m_stack.m_selected, 1) << row;
  }
}

}  // namespace
