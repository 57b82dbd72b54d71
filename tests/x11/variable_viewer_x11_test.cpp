// The variable viewer on a real X11 display over a generated game run in this process in debug
// mode: opened from the plug-in menu with one check box per group, a click on the struct global
// s shows its members in the free-watch view, a double click on the int global n edits it
// through the value dialog, and a double click (the host's second click) on n in the
// debugger's source view selects its row in the globals tab; the shot is kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "platform/codepage.h"
#include "platform/host/dialog_window.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/win32only/font.h"
#include "support/bdf_font_writer.h"
#include "support/cg_fixtures.h"
#include "support/debug_file_writer.h"
#include "support/debugv_writer.h"
#include "support/message_capture.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/variables/dpvariable_app.h"
#include "tools/variables/input_dialog.h"
#include "vm/vm_data_type.h"
#include "vm/vm_debug_interface.h"
#include "x11/debug_game.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"

namespace {

TEST(VariableViewerX11Test, ShowsAStructEditsAnIntAndFollowsTheDebuggersPick) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  omrtest::TempDir fonts, game;
  const omrtest::BdfFontWriter font = omrtest::AsciiBlockFont("Viewer Test");
  const std::string fontFile = (fonts.Path() / "viewer.bdf").string();
  ASSERT_TRUE(font.Save(fontFile));
  win32only::SetFontFileOverride(fontFile, font.family);

  /* Globals: int n, struct S s {int a; int b}. "start" calls main; main's lines 0 and 1 push
   * and drop a number, line 2 returns. n is named on line 0 at columns 4 to 5. */
  ASSERT_TRUE(omrtest::WriteStartIni(
      game.Path(), platform::FromUtf8(omrtest::StartIniBody("ViewerX11", "ViewerX11"))));
  omrtest::ProgramWriter w;
  const int structS =
      w.AddStruct("S", {omrtest::Var("a", halm3vm::VMT_INT), omrtest::Var("b", halm3vm::VMT_INT)});
  w.AddGlobal(omrtest::Var("n", halm3vm::VMT_INT));
  w.AddGlobal(omrtest::Var("s", halm3vm::VMT_STRUCT, structS));
  omrtest::DebugFileWriter debug;
  ASSERT_TRUE(omrtest::WriteStartCallingMain(w, game.Path(), 2, debug));
  debug.sources = {{"main.qev", "x = n;\ns.a = 1;\nreturn 0;\n"}};
  omrtest::DebugVarSource n;
  n.scope = 0;
  n.name = "n";
  n.values[0] = 4, n.values[1] = 0, n.values[2] = 5, n.values[4] = 0;
  n.type = {halm3vm::VMT_INT, 0, ""};
  debug.varSourceGroups = {{n}};
  ASSERT_TRUE(debug.Save((game.Path() / "code.DebugA").string()));
  omrtest::DebugVFile groups;
  groups.entries = {{"n", "src\\A\\a.qev"}, {"s", "src\\B\\b.qev"}};
  ASSERT_TRUE(omrtest::SaveDebugV((game.Path() / "code.DebugV").string(), groups));
  ASSERT_TRUE(omrtest::WriteGameFile(game.Path(), "Break.Inf", {}));

  omrtest::ScopedBaseFolder base(game.Path());
  omrtest::MessageCapture boxes;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  std::unique_ptr<omrtest::FirstTrace> trace;
  size_t boxCount = 0;
  int32_t freePage = -2, sPage = -1, freeKind = -1, freeRows = 0, edited = -1;
  int32_t pickedTab = -1, pickedRow = -1;
  bool shotSaved = false;
  int exitCode = -1;
  {
    halm0::CMainSystem system;
    system.MainWindow().UseHost(host.get());
    ASSERT_TRUE(system.Init(nullptr, "")) << testing::PrintToString(boxes.Texts());
    auto* debugger = dynamic_cast<dpanalysis::CApp*>(system.DebugPlugin().GetPlugin(0));
    auto* viewer = dynamic_cast<dpvariable::CApp*>(system.DebugPlugin().GetPlugin(1));
    ASSERT_NE(debugger, nullptr);
    ASSERT_NE(viewer, nullptr);
    system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst);      // the debugger
    system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + 1);  // "変数(&V)"
    ASSERT_TRUE(viewer->IsOpen());
    platform::Window& top = *viewer->GetHwnd().Get();
    ASSERT_TRUE(top.SetWindowRect(60, 60, 900, 600));
    dpanalysis::CAppWindow& window = debugger->Window();

    // The value dialog: a click into its edit, "42" and Enter.
    std::deque<platform::HostEvent> typing;
    platform::SetDialogFrameHook([&](platform::Window& dialog, const platform::DialogLayout& l) {
      if (typing.empty() && l.count(dpvariable::CInputDlg::kIdEdit)) {
        const platform::DialogRect& r = l.at(dpvariable::CInputDlg::kIdEdit);
        for (auto kind : {platform::HostEventKind::kMouseMove, platform::HostEventKind::kButtonDown,
                          platform::HostEventKind::kButtonUp, platform::HostEventKind::kText,
                          platform::HostEventKind::kKeyDown}) {
          platform::HostEvent event;
          event.kind = kind;
          event.virtualKey = kind == platform::HostEventKind::kKeyDown ? platform::VK_RETURN
                                                                       : platform::VK_LBUTTON;
          event.x = r.x + r.width - 4;
          event.y = r.y + r.height / 2;
          if (kind == platform::HostEventKind::kText) event.text = "42";
          typing.push_back(event);
        }
      }
      if (!typing.empty()) {
        dialog.InjectEvent(typing.front());
        typing.pop_front();
      }
    });

    auto step = [&] {
      omrtest::PumpToolWindows();
      boxCount = viewer->m_checkBox.Buttons().size();
      dpvariable::CVarDocument& doc = viewer->m_document;
      doc.GetGlobalValue(1, sPage);
      // A click on s in the globals tab opens it in the free-watch view.
      viewer->m_tab.SelectTab(1);
      omrtest::PumpToolWindows();
      int32_t x = 0, y = 0;
      omrtest::PaneClientOrigin(viewer->m_global.GetHwnd(), &x, &y);
      const int32_t row = viewer->m_global.RowHeight();
      omrtest::ClickToolWindow(top, x + 30, y + row + row / 2, false);
      omrtest::PumpToolWindows();
      if (!viewer->m_free.Path().empty()) freePage = viewer->m_free.Path().back().page;
      freeKind = doc.PageView()->GetPageKind(freePage);
      freeRows = viewer->m_free.GetLineCount();
      // A double click on n: the value dialog takes 42.
      omrtest::ClickToolWindow(top, x + 30, y + row / 2, false);
      omrtest::ClickToolWindow(top, x + 30, y + row / 2, false);
      omrtest::PumpToolWindows();
      doc.GetGlobalValue(0, edited);
      // The debugger, paused, shows n where its source names it.
      debugger->OnCommand(&window, dpanalysis::kCmdPause, 0);
      debugger->UpdateTitle(&window, true);
      viewer->m_tab.SelectTab(0);
      omrtest::PumpToolWindows();
      dpanalysis::CSourceWnd& source = window.m_source;
      const int32_t column = source.RowHeight() / 2;
      const int32_t lx = 4 * column + column / 2 - source.LeftMargin();
      // A double click as the host reports it: a press, then a second one counted as such.
      int32_t sx = 0, sy = 0;
      omrtest::PaneClientOrigin(source.GetHwnd(), &sx, &sy);
      platform::Window& debuggerTop = *window.GetHwnd().Get();
      omrtest::ClickToolWindow(debuggerTop, sx + lx, sy + source.RowHeight() / 2, false, 1);
      omrtest::ClickToolWindow(debuggerTop, sx + lx, sy + source.RowHeight() / 2, false, 2);
      omrtest::PumpToolWindows();
      pickedTab = viewer->m_tab.Selected();
      pickedRow = viewer->m_global.Selected();
      viewer->m_tab.SelectTab(1);
      viewer->m_free.OpenPage(sPage, "s", true);
      omrtest::PumpToolWindows();
      shotSaved = !omrtest::SaveWindowShot(top, "variable_viewer").empty();
      debugger->OnCommand(&window, dpanalysis::kCmdResume, 0);  // lets the script end
    };
    trace = std::make_unique<omrtest::FirstTrace>(debugger, step);
    debugger->VM().m_setTraceCallback->SetTraceCallback(trace.get());
    // "Break.Inf" holds the VM at its start; the debugger lets it go.
    debugger->OnCommand(&window, dpanalysis::kCmdPause, 0);
    debugger->OnCommand(&window, dpanalysis::kCmdResume, 0);
    exitCode = system.Run();
    platform::SetDialogFrameHook(nullptr);
  }
  win32only::SetFontFileOverride("", "");
  EXPECT_EQ(exitCode, 0) << boxes.LastText();
  ASSERT_NE(trace, nullptr);
  EXPECT_TRUE(trace->m_ran);
  EXPECT_EQ(boxCount, 4u) << "System, ルート, A and B";
  EXPECT_GE(sPage, 0);
  EXPECT_EQ(freePage, sPage);
  EXPECT_EQ(freeKind, 4) << "a struct page";
  EXPECT_EQ(freeRows, 4) << "the path row, the rule and the members a and b";
  EXPECT_EQ(edited, 42);
  EXPECT_EQ(pickedTab, 1) << "ｸﾞﾛｰﾊﾞﾙ";
  EXPECT_EQ(pickedRow, 0);
  EXPECT_TRUE(shotSaved);
}

}  // namespace
