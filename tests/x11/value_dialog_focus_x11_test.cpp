// The variable viewer's value dialog on a real X server without a window manager: opened by a
// double click on a value, it has the keyboard focus at once, so keys a person types (sent where
// the server says the focus is) reach its edit without a click and edit the value. Its search
// dialog, used for the first time (no history), takes typing in its field as well.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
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

// Whether the dialog has the keyboard: the server's focus is on it and SDL has been told so.
bool HasKeyboard(omrtest::XPerson& person, platform::Window& dialog) {
  return person.Focus() == omrtest::XWindowOf(dialog) && dialog.HasFocus();
}

// The dialog's edits take keys once it has drawn a few frames with the keyboard: the frame that
// learns of the focus hands it to the edit only in the next ones. Counts those frames.
struct KeyboardFrames {
  int count = 0;
  bool Ready(omrtest::XPerson& person, platform::Window& dialog) {
    count = HasKeyboard(person, dialog) ? count + 1 : 0;
    return count > kFramesToTakeIt;
  }
  static constexpr int kFramesToTakeIt = 3;
};

// Whether an item of the running dialog (not its caption) drew the text.
bool EditShows(const std::string& text) {
  for (const platform::DialogDrawnText& drawn : platform::DialogDrawnTexts())
    if (drawn.id != platform::kDialogCaptionId && drawn.text == text) return true;
  return false;
}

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
  bool listed = false;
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

    // Once the dialog has the keyboard focus, "42" goes where the server says the focus is;
    // once the edit shows it, Return. A dialog that has not got that far by the deadline ends by
    // Escape: the fault fails the test instead of holding the run.
    enum class Stage { kFocus, kText, kDone } stage = Stage::kFocus;
    KeyboardFrames keyboard;
    std::chrono::steady_clock::time_point limit{};
    platform::SetDialogFrameHook([&](platform::Window& dialog, const platform::DialogLayout&) {
      if (dialogX == 0) {
        dialogX = omrtest::XWindowOf(dialog);
        limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      }
      if (stage == Stage::kFocus && keyboard.Ready(person, dialog)) {
        typedTo = person.TypeToFocus("42");
        stage = Stage::kText;
      } else if (stage == Stage::kText && EditShows("42")) {
        person.TypeToFocus("\n");
        stage = Stage::kDone;
      } else if (stage != Stage::kDone && std::chrono::steady_clock::now() > limit) {
        person.Escape(dialogX);
        stage = Stage::kDone;
      }
    });
    auto step = [&] {
      viewer->m_tab.SelectTab(1);  // the globals
      // The row is clicked once the pane is shown and lists it.
      listed = omrtest::PumpToolWindowsUntil([&] {
        return win32only::IsWindowVisible(viewer->m_global.GetHwnd()) &&
               viewer->m_global.GetLineCount() > 0 && viewer->m_global.RowHeight() > 0;
      });
      int32_t x = 0, y = 0;
      omrtest::PaneClientOrigin(viewer->m_global.GetHwnd(), &x, &y);
      const int32_t row = viewer->m_global.RowHeight();
      // A double click on n, the first row: the value dialog over it, run until it ends.
      omrtest::DoubleClickToolWindow(top, x + 30, y + row / 2);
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
  EXPECT_TRUE(listed) << "the globals pane never listed n";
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
  // Once the dialog has the keyboard focus, "abc" goes there; once the field holds it, or by the
  // deadline, Escape.
  bool sent = false, ended = false;
  KeyboardFrames keyboard;
  std::chrono::steady_clock::time_point limit{};
  platform::SetDialogFrameHook([&](platform::Window& dialog, const platform::DialogLayout&) {
    const omrtest::XWindowId dialogX = omrtest::XWindowOf(dialog);
    if (limit == std::chrono::steady_clock::time_point{})
      limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    if (ended) return;
    if (!sent && keyboard.Ready(person, dialog)) {
      person.TypeToFocus("abc");
      sent = true;
    } else if (search.Combo().GetText() == "abc" || std::chrono::steady_clock::now() > limit) {
      typed = search.Combo().GetText();
      person.Escape(dialogX);
      ended = true;
    }
  });
  EXPECT_EQ(search.DoModal(nullptr), -1);
  platform::SetDialogFrameHook(nullptr);
  EXPECT_EQ(typed, "abc") << "the field did not have the keyboard";
}

}  // namespace
