// The debugger window on a real X11 display over a generated game run in this process in debug
// mode: opened from the main window's plug-in menu, it pauses from its tool bar, takes a click on
// line 3 and a breakpoint there from the tool bar, resumes, and shows the VM stopped on line 3 in
// the current-line colour with main in the call stack; the shot is kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/path_resolver.h"
#include "platform/win32only/font.h"
#include "support/bdf_font_writer.h"
#include "support/cg_fixtures.h"
#include "support/debug_file_writer.h"
#include "support/message_capture.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/dpanalysis_app.h"
#include "vm/vm_data_type.h"
#include "vm/vm_debug_interface.h"
#include "x11/debug_game.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"

namespace {

using namespace dpanalysis;

// Runs the scripted steps inside the debugger's trace: the first once the script has begun, the
// second once the debugger has stopped it again.
class ScriptedTrace : public IVMTraceCallback {
 public:
  ScriptedTrace(CApp* app, std::function<void()> started, std::function<void()> stopped)
      : m_app(app), m_started(std::move(started)), m_stopped(std::move(stopped)) {}
  bool Trace(int32_t offset) override {
    const bool result = m_app->Trace(offset);
    if (m_step == 0) {
      m_step = 1;
      m_started();
    } else if (m_step == 1 && g_debuggerState.m_paused) {
      m_step = 2;
      m_stopped();
    }
    return result;
  }
  int m_step = 0;

 private:
  CApp* m_app;
  std::function<void()> m_started;
  std::function<void()> m_stopped;
};

TEST(DebuggerWindowX11Test, PausesSetsABreakpointFromTheToolBarAndStopsOnIt) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  omrtest::TempDir fonts, game;
  const omrtest::BdfFontWriter font = omrtest::AsciiBlockFont("Debugger Test");
  const std::string fontFile = (fonts.Path() / "debugger.bdf").string();
  ASSERT_TRUE(font.Save(fontFile));
  win32only::SetFontFileOverride(fontFile, font.family);

  /* The entry function "start" calls main, so that main is a call the stack lists.
   * main.qev: lines 0 to 2 each push and drop a number, line 3 returns. */
  ASSERT_TRUE(omrtest::WriteStartIni(
      game.Path(), platform::FromUtf8(omrtest::StartIniBody("DebuggerX11", "DebuggerX11"))));
  omrtest::ProgramWriter w;
  omrtest::DebugFileWriter debug;
  ASSERT_TRUE(omrtest::WriteStartCallingMain(w, game.Path(), 3, debug));
  debug.sources = {{"main.qev", "a = 0;\nb = 1;\nc = 2;\nreturn 0;\n"}};
  debug.varSourceGroups = {{}};
  ASSERT_TRUE(debug.Save((game.Path() / "code.DebugA").string()));
  ASSERT_TRUE(omrtest::WriteGameFile(game.Path(), "Break.Inf", {}));

  omrtest::ScopedBaseFolder base(game.Path());
  omrtest::MessageCapture boxes;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  std::unique_ptr<ScriptedTrace> trace;
  std::string startTitle, stopTitle;
  std::vector<int> stoppedPixel;
  std::vector<std::string> stackRows;
  int stoppedLine = -1;
  bool shotSaved = false;
  int exitCode = -1;
  {
    halm0::CMainSystem system;
    system.MainWindow().UseHost(host.get());
    ASSERT_TRUE(system.Init(nullptr, "")) << testing::PrintToString(boxes.Texts());
    auto* app = dynamic_cast<CApp*>(system.DebugPlugin().GetPlugin(0));
    ASSERT_NE(app, nullptr);
    system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst);  // from the plug-in menu
    CAppWindow& window = app->Window();
    ASSERT_TRUE(window.IsOpen());
    platform::Window& top = *window.GetHwnd();
    ASSERT_TRUE(top.SetWindowRect(100, 100, 800, 600));

    auto toolButton = [&](int command) {
      CToolBar& bar = window.m_toolBar.Bar();
      for (size_t i = 0; i < bar.Buttons().size(); ++i) {
        win32only::RECT r;
        if (bar.Buttons()[i].command != command || !bar.GetItemRect(int(i), &r)) continue;
        omrtest::ClickToolWindow(top, (r.left + r.right) / 2, (r.top + r.bottom) / 2, true);
      }
    };
    auto started = [&] {
      omrtest::PumpToolWindows();
      app->UpdateTitle(&window, true);  // the refresh timer's work, without waiting for it
      startTitle = platform::ToUtf8(window.m_title);
      toolButton(40036);
      // Line 3 (row 2) of the source view.
      int32_t x = 0, y = 0;
      omrtest::PaneClientOrigin(window.m_source.GetHwnd(), &x, &y);
      const int32_t lineHeight = window.m_source.RowHeight() + window.m_source.LineSpacing();
      omrtest::ClickToolWindow(top, x + 40, y + 2 * lineHeight + lineHeight / 2, true);
      toolButton(40049);
      toolButton(40037);
    };
    auto stopped = [&] {
      stoppedLine = g_debuggerState.m_currentLine;
      stopTitle = platform::ToUtf8(window.m_title);
      window.m_tab.SelectTab(3);  // "関数ｽﾀｯｸ"
      omrtest::PumpToolWindows();
      for (const auto& row : window.m_funcStack.m_rows) stackRows.push_back(row.second);
      int32_t x = 0, y = 0, w = 0, h = 0;
      omrtest::PaneClientOrigin(window.m_source.GetHwnd(), &x, &y);
      window.m_source.GetHwnd()->GetClientSize(&w, &h);
      const int32_t lineHeight = window.m_source.RowHeight() + window.m_source.LineSpacing();
      std::vector<uint8_t> rgba;
      int32_t width = 0, height = 0;
      if (top.ReadPresentedPixels(&rgba, &width, &height)) {
        const int32_t px = x + w - 10, py = y + 2 * lineHeight + 2;
        if (px < width && py < height) {
          const uint8_t* p = rgba.data() + (size_t(py) * size_t(width) + size_t(px)) * 4;
          stoppedPixel = {p[0], p[1], p[2]};
        }
      }
      shotSaved = !omrtest::SaveWindowShot(top, "debugger_window").empty();
      app->OnCommand(&window, kCmdResume, 0);  // lets the script end
    };
    trace = std::make_unique<ScriptedTrace>(app, started, stopped);
    app->VM().m_setTraceCallback->SetTraceCallback(trace.get());
    // "Break.Inf" holds the VM at its start; the debugger lets it go.
    app->OnCommand(&window, kCmdPause, 0);
    app->OnCommand(&window, kCmdResume, 0);
    // Without breakpoints the debugger has the VM trace nothing: the test's trace asks for the
    // first instruction, where it plays the person's clicks.
    ASSERT_NE(app->VM().m_traceFilter, nullptr);
    app->VM().m_traceFilter->SetTraceEveryInstruction(true);
    exitCode = system.Run();
  }
  win32only::SetFontFileOverride("", "");
  EXPECT_EQ(exitCode, 0) << boxes.LastText();
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(trace->m_step, 2) << "the VM never stopped on the breakpoint";
  EXPECT_TRUE(startTitle.starts_with("ﾃﾞﾊﾞｯｶﾞ - OmrelRun [IP = 0x")) << startTitle;
  EXPECT_TRUE(startTitle.ends_with(", File = \"main.qev\"(0), Line = 1]")) << startTitle;
  EXPECT_TRUE(stopTitle.ends_with(", File = \"main.qev\"(0), Line = 3]")) << stopTitle;
  EXPECT_EQ(stoppedLine, 2);
  EXPECT_EQ(stoppedPixel, (std::vector<int>{128, 128, 255})) << "the current line's colour";
  EXPECT_NE(std::find(stackRows.begin(), stackRows.end(), "main"), stackRows.end())
      << testing::PrintToString(stackRows);
  EXPECT_TRUE(shotSaved);
}

}  // namespace
