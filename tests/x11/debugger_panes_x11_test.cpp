// The debugger's panes on a real X11 tool window: the source view with the VM's current line, a
// breakpoint line and a value tip opened by the pointer resting on an underlined variable, beside
// the breakpoint list; the shot is kept under x11-shots/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/cursor.h"
#include "platform/host/host_services.h"
#include "platform/host/tool_frame.h"
#include "platform/win32only/font.h"
#include "support/bdf_font_writer.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/debugger/bp_window.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/source_wnd.h"
#include "tools/kit/split_wnd_lr.h"
#include "tools/panes/panes_fixture.h"
#include "x11/x11_display.h"

namespace {

using namespace dpanalysis;

// The panes are wired by hand, with no game or VM running: a fixture stands in for the debug
// information and the current line is written straight into the shared debugger state. The checks
// then read colours back from the pixels the window presented.
TEST(DebuggerPanesX11Test, SourceViewWithTipBesideTheBreakpointList) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  omrtest::TempDir fonts;
  const omrtest::BdfFontWriter font = omrtest::AsciiBlockFont("Panes Test");
  const std::string file = (fonts.Path() / "panes.bdf").string();
  ASSERT_TRUE(font.Save(file));
  win32only::SetFontFileOverride(file, font.family);
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  ResetDebuggerState();
  ResetSourceTable(2);
  SetSourceFileName(0, "main.qev");
  SetSourceFileName(1, "sys\\a.qev");
  {
    // Declared before the panes that keep a pointer to it, so it is destroyed after them when this
    // block ends.
    panestest::DebugInfo debug;
    // In "int a;" the name is the fifth character, so it spans column 5 up to, but not including,
    // 6. Counted from zero that is cell 4, which the pointer position below relies on.
    panestest::VarPlace member;  // "a" on line 0, 1-based column 5
    member.scope = 3, member.column = 5, member.line = 0, member.endColumn = 6;
    debug.m_places[0] = {member};
    panestest::TopWindow top;
    ASSERT_TRUE(top.Make(640, 400));
    top.GetHwnd()->Show(platform::WindowVisibility::kShown);
    CSplitWndLR split;
    ASSERT_TRUE(split.Create(top.GetHwnd()));
    CSourceWnd view;
    CBPWnd list;
    view.m_debugFile = &debug;
    view.m_bpWnd = &list;
    list.m_debugFile = &debug;
    list.m_sourceWnd = &view;
    ASSERT_TRUE(view.Create(split.GetHwnd()));
    ASSERT_TRUE(list.Create(split.GetHwnd()));
    for (const char* text : {"int a; // counter\nb = a + 1;\nreturn b;\n", "x\n"}) {
      IMemory* memory = panestest::SourceText(text);
      ASSERT_TRUE(view.AddSource("f", memory));
      memory->Release();
    }
    split.m_left = view.GetHwnd();
    split.m_right = list.GetHwnd();
    win32only::MoveWindow(split.GetHwnd(), 0, 0, 640, 400);
    g_debuggerState.m_currentFile = 0;
    g_debuggerState.m_currentLine = 0;
    list.ToggleAt(0, 1);
    view.Relayout();
    win32only::InvalidateRect(view.GetHwnd());

    auto pump = [] {
      // Twenty waits of 10 ms keep the pointer at rest for at least 200 ms.
      for (int i = 0; i < 20; ++i) {
        platform::PumpToolFrames();
        SDL_Delay(10);
      }
    };
    pump();
    // The pointer rests on "a": its cell starts at 1 + 4 + 4 × 8 of the view's client.
    const int32_t x = 1 + 4 + 4 * 8 + 3, y = 1 + 5;
    // The real pointer goes to the same point as the injected move, 40, 6, so the two agree.
    platform::WarpCursorInWindow(*top.GetHwnd(), x, y);
    platform::HostEvent move;
    move.kind = platform::HostEventKind::kMouseMove;
    move.x = x;
    move.y = y;
    ASSERT_TRUE(top.GetHwnd()->InjectEvent(move));
    pump();
    ASSERT_TRUE(view.m_balloon.Window().IsShown());

    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(top.GetHwnd()->ReadPresentedPixels(&rgba, &width, &height));
    auto pixel = [&](int32_t px, int32_t py) {
      // Four bytes a pixel, row by row: in a 640-wide image, 300, 9 starts at byte (9 × 640 + 300)
      // × 4 = 24240. Nothing checks the bounds, so callers must stay inside the image.
      const uint8_t* p = rgba.data() + (size_t(py) * size_t(width) + size_t(px)) * 4;
      return std::vector<int>{p[0], p[1], p[2]};
    };
    // Column 300 is right of the text: 17 characters of 8 pixels end near 141.
    EXPECT_EQ(pixel(300, 1 + 8), (std::vector<int>{128, 128, 255})) << "current line";
    EXPECT_EQ(pixel(300, 1 + 17 + 8), (std::vector<int>{128, 0, 0})) << "breakpoint line";
    // Rows are 17 pixels apart, so 1 + 16 is the first row's last pixel line.
    EXPECT_EQ(pixel(1 + 4 + 4 * 8 + 1, 1 + 16), (std::vector<int>{255, 0, 0})) << "underline";
    int32_t tx = 0, ty = 0, tw = 0, th = 0;
    win32only::PaneOf(view.m_balloon.Window().Handle())->GetPlace(&tx, &ty, &tw, &th);
    EXPECT_EQ(pixel(1 + tx + 1, 1 + ty + th - 2), (std::vector<int>{224, 255, 224})) << "tip";
    EXPECT_FALSE(omrtest::SaveWindowShot(*top.GetHwnd(), "debugger_panes").empty());
    // The window goes while the panes and the debug information still exist.
    top.DestroyAndUnregister();
  }
  ResetDebuggerState();
  win32only::SetFontFileOverride("", "");
}

}  // namespace
