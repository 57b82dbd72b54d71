// The variable viewer's value dialog on a real X server without a window manager: opened by a
// double click on a value, it has the keyboard focus at once, so keys a person types (sent where
// the server says the focus is) reach its edit without a click and edit the value. Its search
// dialog, used for the first time (no history), takes typing in its field as well.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "platform/host/dialog_window.h"
#include "platform/host/host_services.h"
#include "support/message_capture.h"
#include "support/sample_game.h"
#include "support/temp_home.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/variables/dpvariable_app.h"
#include "tools/variables/search_dialog.h"
#include "x11/debug_game.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"
#include "x11/x11_person.h"
#include "x11/x11_stacking.h"

namespace {

TEST(ValueDialogFocusX11Test, TheValueDialogTakesKeysWithoutAClick) {
  OMR_SKIP_UNLESS_X11();
  if (omrtest::X11WindowManagerRuns()) GTEST_SKIP() << "a window manager gives the focus here";
  omrtest::TempHome home;
  omrtest::TempDir game;
  ASSERT_NO_FATAL_FAILURE(omrtest::WriteGameWithAGlobal(game.Path(), "FocusX11"));
  ASSERT_TRUE(omrtest::WriteGameFile(game.Path(), "Break.Inf", {}));

  omrtest::ScopedBaseFolder base(game.Path());
  omrtest::MessageCapture boxes;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  omrtest::XPerson person;
  ASSERT_TRUE(person.Ready());
  std::unique_ptr<omrtest::FirstTrace> trace;
  omrtest::XWindowId dialogX = 0, typedTo = 0;
  int32_t edited = -1;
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
    system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + 1);  // the variable viewer
    ASSERT_TRUE(viewer->IsOpen());
    platform::Window& top = *viewer->GetHwnd().Get();
    dpanalysis::CAppWindow& window = debugger->Window();

    // Once the dialog has shown a few frames, "42", then Return go where the focus is. A dialog
    // still open long after ends by Escape, so that a fault cannot hold the run.
    int frames = 0;
    platform::SetDialogFrameHook([&](platform::Window& dialog, const platform::DialogLayout&) {
      ++frames;
      if (frames == 10) {
        dialogX = omrtest::XWindowOf(dialog);
        typedTo = person.TypeToFocus("42");
      } else if (frames == 20) {
        person.TypeToFocus("\n");  // in a frame of its own, after the text
      } else if (frames == 400) {
        person.Escape(omrtest::XWindowOf(dialog));
      }
    });
    auto step = [&] {
      viewer->m_tab.SelectTab(1);  // the globals
      omrtest::PumpToolWindows();
      int32_t x = 0, y = 0;
      omrtest::PaneClientOrigin(viewer->m_global.GetHwnd(), &x, &y);
      const int32_t row = viewer->m_global.RowHeight();
      // A double click on n, the first row: the value dialog over it.
      omrtest::ClickToolWindow(top, x + 30, y + row / 2, false, 1);
      omrtest::ClickToolWindow(top, x + 30, y + row / 2, false, 2);
      omrtest::PumpToolWindows();
      viewer->m_document.GetGlobalValue(0, edited);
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
  EXPECT_EQ(exitCode, 0) << boxes.LastText();
  ASSERT_NE(trace, nullptr);
  EXPECT_TRUE(trace->m_ran);
  ASSERT_NE(dialogX, 0u) << "no value dialog opened";
  EXPECT_EQ(typedTo, dialogX) << "the keyboard focus is not on the value dialog";
  EXPECT_EQ(edited, 42) << "the typed value did not reach the edit";
}

TEST(ValueDialogFocusX11Test, TheSearchFieldTakesKeysOnFirstUse) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;  // no search history
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  omrtest::XPerson person;
  ASSERT_TRUE(person.Ready());
  dpvariable::CSearchDlg search(nullptr, nullptr);
  std::string typed;
  int frames = 0;
  platform::SetDialogFrameHook([&](platform::Window& dialog, const platform::DialogLayout&) {
    ++frames;
    if (frames == 10) {
      person.TypeToFocus("abc");
    } else if (frames == 30) {
      typed = search.Combo().GetText();
      person.Escape(omrtest::XWindowOf(dialog));
    } else if (frames == 400) {
      dialog.PostMessage({platform::WM_CLOSE, 0, 0});
    }
  });
  EXPECT_EQ(search.DoModal(nullptr), -1);
  platform::SetDialogFrameHook(nullptr);
  EXPECT_EQ(typed, "abc") << "the field did not have the keyboard";
}

}  // namespace
