// The tools' template dialogs on a real X server, ended as a person ends them: Escape, a click on
// the cancel button and the window manager's close (WM_DELETE_WINDOW), each sent through the X
// server; each ends with its own answer and state. A termination request (SIGTERM) to a run
// with each dialog open ends the dialog and then the run. The condition and search dialogs read
// whole: Japanese with a glyph for every character, access-key marks shown as the menus show
// them, and the pane menu that opened the condition dialog is closed while it is up.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/main_system.h"
#include "app/run_game_util.h"
#include "platform/codepage.h"
#include "platform/host/dialog_window.h"
#include "platform/host/host_services.h"
#include "platform/host/menu_strip.h"
#include "platform/host/tool_frame.h"
#include "platform/win32only/font.h"
#include "platform/win32only/registry.h"
#include "support/bdf_font_writer.h"
#include "support/cg_fixtures.h"
#include "support/debug_file_writer.h"
#include "support/debugv_writer.h"
#include "support/message_capture.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "support/temp_home.h"
#include "support/window_shot.h"
#include "tools/debugger/dialog_bp_config.h"
#include "tools/debugger/dpanalysis_app.h"
#include "tools/soundviewer/select_sound_items_dialog.h"
#include "tools/variables/dpvariable_app.h"
#include "tools/variables/input_dialog.h"
#include "tools/variables/search_dialog.h"
#include "tools/viewer_kit/dialog_select_view_item.h"
#include "vm/vm_data_type.h"
#include "vm/vm_debug_interface.h"
#include "x11/debug_game.h"
#include "x11/in_process_game.h"
#include "x11/x11_display.h"
#include "x11/x11_person.h"
#include "x11/x11_screen.h"

namespace {

using platform::DialogDrawnText;

enum class Ending { kEscape, kCancelButton, kWindowClose, kNone };

const char* EndingName(Ending ending) {
  switch (ending) {
    case Ending::kEscape:
      return "Escape";
    case Ending::kCancelButton:
      return "cancel button";
    case Ending::kWindowClose:
      return "window close";
    case Ending::kNone:
      break;
  }
  return "none";
}

/* Drives the dialog shown next from the frame hook: once it has drawn a few frames, keeps its
 * texts, calls `onShown` and then ends it the chosen way, again every second while it stays
 * (the first key may come before the window has the keyboard). A dialog that never ends would
 * hold the test for ever: it is stopped after a generous while. */
class DialogPerson {
 public:
  DialogPerson(omrtest::XPerson& x, Ending ending, int cancelId)
      : m_x(x), m_ending(ending), m_cancel(cancelId) {
    platform::SetDialogFrameHook(
        [this](platform::Window& window, const platform::DialogLayout& layout) {
          Frame(window, layout);
        });
  }
  ~DialogPerson() { platform::SetDialogFrameHook(nullptr); }
  DialogPerson(const DialogPerson&) = delete;
  DialogPerson& operator=(const DialogPerson&) = delete;

  std::function<void()> m_onShown;
  std::vector<DialogDrawnText> m_texts;
  bool m_shown = false;

 private:
  void Frame(platform::Window& window, const platform::DialogLayout& layout) {
    ++m_frames;
    if (m_frames > 3000) {
      ADD_FAILURE() << "the dialog did not end by " << EndingName(m_ending);
      std::fflush(nullptr);
      std::_Exit(3);
    }
    if (m_frames < 6 || (m_frames - 6) % 60 != 0) return;
    if (!m_shown) {
      m_shown = true;
      m_texts = platform::DialogDrawnTexts();
      if (m_onShown) m_onShown();
    }
    const omrtest::XWindowId xWindow = omrtest::XWindowOf(window);
    ASSERT_NE(xWindow, 0u);
    switch (m_ending) {
      case Ending::kEscape:
        m_x.Escape(xWindow);
        break;
      case Ending::kCancelButton: {
        ASSERT_TRUE(layout.count(m_cancel)) << m_cancel;
        const platform::DialogRect& r = layout.at(m_cancel);
        m_x.Click(xWindow, r.x + r.width / 2, r.y + r.height / 2);
        break;
      }
      case Ending::kWindowClose:
        m_x.Close(xWindow);
        break;
      case Ending::kNone:
        break;
    }
  }

  omrtest::XPerson& m_x;
  Ending m_ending;
  int m_cancel;
  int m_frames = 0;
};

/* ===== a debug-mode game with the debugger and the variable viewer open ===== */

struct OpenTools {
  halm0::CMainSystem* system = nullptr;
  dpanalysis::CApp* debugger = nullptr;
  dpvariable::CApp* viewer = nullptr;
};

/* Globals int n; "start" calls main (two lines) and then ends the run, or pumps frames until a
 * termination request ends it. The step runs inside the trace of the first instruction with both
 * tools open and the debugger's breakpoint list holding main's line 0; answers the run's exit
 * code. */
int RunWithTools(omrtest::AfterMain after, const std::function<void(OpenTools&)>& step) {
  omrtest::TempDir fonts, game;
  const omrtest::BdfFontWriter font = omrtest::AsciiBlockFont("Dialog Test");
  const std::string fontFile = (fonts.Path() / "dialog.bdf").string();
  EXPECT_TRUE(font.Save(fontFile));
  win32only::SetFontFileOverride(fontFile, font.family);
  EXPECT_TRUE(omrtest::WriteStartIni(
      game.Path(), platform::FromUtf8(omrtest::StartIniBody("DialogX11", "DialogX11"))));
  omrtest::ProgramWriter w;
  w.AddGlobal(omrtest::Var("n", halm3vm::VMT_INT));
  omrtest::DebugFileWriter debug;
  EXPECT_TRUE(omrtest::WriteStartCallingMain(w, game.Path(), 2, debug, after));
  debug.sources = {{"main.qev", "x = n;\nx = 1;\nreturn 0;\n"}};
  debug.varSourceGroups = {{}};
  EXPECT_TRUE(debug.Save((game.Path() / "code.DebugA").string()));
  omrtest::DebugVFile groups;
  groups.entries = {{"n", "src\\A\\a.qev"}};
  EXPECT_TRUE(omrtest::SaveDebugV((game.Path() / "code.DebugV").string(), groups));
  EXPECT_TRUE(omrtest::WriteGameFile(game.Path(), "Break.Inf", {}));

  omrtest::ScopedBaseFolder base(game.Path());
  omrtest::MessageCapture boxes;
  std::unique_ptr<platform::HostServices> host = platform::CreateSDLHostServices();
  platform::ScopedProcessHostServices scope(*host);
  std::unique_ptr<omrtest::FirstTrace> trace;
  int exitCode = -1;
  {
    halm0::CMainSystem system;
    system.MainWindow().UseHost(host.get());
    if (!system.Init(nullptr, "")) {
      ADD_FAILURE() << testing::PrintToString(boxes.Texts());
      return -1;
    }
    OpenTools tools;
    tools.system = &system;
    tools.debugger = dynamic_cast<dpanalysis::CApp*>(system.DebugPlugin().GetPlugin(0));
    tools.viewer = dynamic_cast<dpvariable::CApp*>(system.DebugPlugin().GetPlugin(1));
    if (!tools.debugger || !tools.viewer) {
      ADD_FAILURE() << "no debugger or viewer";
      return -1;
    }
    system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst);      // the debugger
    system.MainWindow().OnCommand(halm0::kCmdDebugPluginFirst + 1);  // the variable viewer
    EXPECT_TRUE(tools.viewer->IsOpen());
    tools.viewer->GetHwnd()->SetWindowRect(760, 40, 600, 400);
    dpanalysis::CAppWindow& window = tools.debugger->Window();
    window.GetHwnd()->SetWindowRect(40, 40, 700, 520);
    window.m_bpWnd.ToggleAt(0, 0);
    trace = std::make_unique<omrtest::FirstTrace>(tools.debugger, [&] {
      omrtest::PumpToolWindows();
      step(tools);
      tools.debugger->OnCommand(&window, dpanalysis::kCmdResume, 0);  // lets the script go on
    });
    tools.debugger->VM().m_setTraceCallback->SetTraceCallback(trace.get());
    // "Break.Inf" holds the VM at its start; the debugger lets it go.
    tools.debugger->OnCommand(&window, dpanalysis::kCmdPause, 0);
    tools.debugger->OnCommand(&window, dpanalysis::kCmdResume, 0);
    exitCode = system.Run();
  }
  win32only::SetFontFileOverride("", "");
  EXPECT_TRUE(trace && trace->m_ran);
  return exitCode;
}

// What the X server's screen shows, kept under the build's shots.
void SaveScreen(const std::string& name) {
  std::vector<uint8_t> rgba;
  int32_t w = 0, h = 0;
  if (omrtest::ReadX11Screen(&rgba, &w, &h)) omrtest::SavePixelsShot(rgba, w, h, name);
}

/* ===== the dialogs, each opened as its tool opens it ===== */

struct DialogCase {
  const char* name;
  int cancelId;
  // Opens the dialog (it runs until ended) and checks what its ending left.
  std::function<void(OpenTools&, Ending)> run;
};

std::string ReadHistory(const char* value) {
  win32only::CRegistry key;
  std::string text = "(none)";
  if (key.Open(win32only::RegistryRoot::kCurrentUser, dpvariable::CSearchDlg::kSettingsKey))
    key.ReadString(value, &text);
  return text;
}

void WriteHistory(const char* value, const char* text) {
  win32only::CRegistry key;
  ASSERT_TRUE(
      key.Create(win32only::RegistryRoot::kCurrentUser, dpvariable::CSearchDlg::kSettingsKey));
  ASSERT_TRUE(key.WriteString(value, text));
}

// The search dialog saves its history (sixteen values, empty past the list) and ends with -1.
void RunSearch(OpenTools& tools, Ending ending) {
  WriteHistory("Search00", "n");
  WriteHistory("Search15", "stale");
  dpvariable::CSearchDlg dialog(&tools.viewer->m_document, &tools.viewer->m_global);
  EXPECT_EQ(dialog.DoModal(tools.viewer->GetHwnd()), -1) << EndingName(ending);
  EXPECT_EQ(ReadHistory("Search00"), "n") << EndingName(ending);
  EXPECT_EQ(ReadHistory("Search15"), "") << EndingName(ending) << ": the history was saved";
}

// The condition dialog ends with 0, its mode and condition emptied; the breakpoint keeps its own.
void RunCondition(OpenTools& tools, Ending ending) {
  dpanalysis::CBPWnd& list = tools.debugger->Window().m_bpWnd;
  ASSERT_EQ(list.m_records.size(), 1u);
  list.m_records[0].m_mode = 1;
  list.m_records[0].SetCondition("n == 1");
  list.m_selected = 0;
  std::vector<int> ends;
  dpanalysis::CDialogBPConfig seen;
  list.m_runDialog = [&](dpanalysis::CDialogBPConfig& dialog, win32only::HWND owner) {
    ends.push_back(dialog.DoModal(owner));
    seen = dialog;
    return ends.back();
  };
  list.EditCondition();
  list.m_runDialog = nullptr;
  EXPECT_EQ(ends, std::vector<int>{0}) << EndingName(ending);
  EXPECT_EQ(seen.m_mode, 0);
  EXPECT_EQ(seen.m_condition, "");
  EXPECT_EQ(list.m_records[0].m_mode, 1) << "cancel changes nothing";
  EXPECT_EQ(list.m_records[0].m_condition, "n == 1");
}

// The value dialog ends with -1: nothing confirmed.
void RunValue(OpenTools& tools, Ending ending) {
  dpvariable::CInputDlg dialog;
  EXPECT_FALSE(dialog.Show(tools.viewer->GetHwnd(), nullptr, "7", 200, 200)) << EndingName(ending);
  EXPECT_EQ(dialog.m_result, -1);
}

// The parts viewer's column chooser and the sound viewer's category chooser end with 0.
template <typename Dialog>
void RunChooser(OpenTools& tools, Ending ending) {
  Dialog dialog;
  EXPECT_EQ(dialog.DoModal(tools.debugger->Window().GetHwnd()), 0) << EndingName(ending);
}

const DialogCase kDialogs[] = {
    {"search", dpvariable::CSearchDlg::kIdCancelButton, RunSearch},
    {"condition", dpanalysis::CDialogBPConfig::kIdCancel, RunCondition},
    {"value", dpvariable::CInputDlg::kIdClose, RunValue},
    {"parts columns", dpparts::CDialogSelectViewItem::kIdCancel,
     RunChooser<dpparts::CDialogSelectViewItem>},
    {"sound categories", dpsound::CDialogSelectViewItem::kIdCancel,
     RunChooser<dpsound::CDialogSelectViewItem>},
};

TEST(DialogEndX11Test, EveryDialogEndsByEscapeCancelButtonAndWindowClose) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  omrtest::XPerson x;
  ASSERT_TRUE(x.Ready());
  const int exitCode = RunWithTools(omrtest::AfterMain::kExit, [&](OpenTools& tools) {
    for (const DialogCase& dialog : kDialogs) {
      for (Ending ending : {Ending::kEscape, Ending::kCancelButton, Ending::kWindowClose}) {
        SCOPED_TRACE(std::string(dialog.name) + " by " + EndingName(ending));
        DialogPerson person(x, ending, dialog.cancelId);
        if (ending == Ending::kEscape) {
          std::string shot = std::string("dialog_") + dialog.name;
          std::replace(shot.begin(), shot.end(), ' ', '_');
          person.m_onShown = [shot] { SaveScreen(shot); };
        }
        dialog.run(tools, ending);
        EXPECT_TRUE(person.m_shown);
        EXPECT_GT(person.m_texts.size(), 1u);
        for (const DialogDrawnText& text : person.m_texts) {
          EXPECT_EQ(text.missingGlyphs, 0) << text.text;
          EXPECT_EQ(text.text.find('&'), std::string::npos) << text.text;
        }
      }
    }
  });
  EXPECT_EQ(exitCode, 0);
}

/* ===== what the dialogs show ===== */

// Each text drawn whole: a glyph for every character, no stand-in '?', no access-key mark, and
// on as many lines as it has (a label is not wrapped).
void ExpectReadsWhole(const std::vector<DialogDrawnText>& texts,
                      const std::vector<std::string>& expected) {
  std::vector<std::string> shown;
  for (const DialogDrawnText& text : texts) {
    shown.push_back(text.text);
    EXPECT_EQ(text.lines, 1 + std::count(text.text.begin(), text.text.end(), '\n')) << text.text;
    EXPECT_EQ(text.missingGlyphs, 0) << text.text;
    EXPECT_EQ(text.text.find('?'), std::string::npos) << text.text;
    EXPECT_EQ(text.text.find('&'), std::string::npos) << text.text;
  }
  EXPECT_EQ(shown, expected);
}

// The screen's pixels in a rectangle.
std::vector<uint8_t> ScreenRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  std::vector<uint8_t> rgba, out;
  int32_t w = 0, h = 0;
  if (!omrtest::ReadX11Screen(&rgba, &w, &h)) return out;
  for (int32_t y = std::max(top, 0); y < std::min(top + height, h); ++y)
    for (int32_t x = std::max(left, 0); x < std::min(left + width, w); ++x)
      out.insert(out.end(), rgba.begin() + (int64_t(y) * w + x) * 4,
                 rgba.begin() + (int64_t(y) * w + x) * 4 + 3);
  return out;
}

TEST(DialogEndX11Test, ConditionAndSearchDialogsReadWholeAndThePaneMenuCloses) {
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  omrtest::XPerson x;
  ASSERT_TRUE(x.Ready());
  std::vector<DialogDrawnText> condition, search;
  std::vector<uint8_t> before, menuOpen, underDialog;
  const int exitCode = RunWithTools(omrtest::AfterMain::kExit, [&](OpenTools& tools) {
    dpanalysis::CAppWindow& window = tools.debugger->Window();
    platform::Window& top = *window.GetHwnd().Get();
    // The list gets room beside the source view, as a person drags the splitter.
    win32only::MoveWindow(window.m_source.GetHwnd(), 0, 0, 360, 454);
    win32only::MoveWindow(window.m_bpWnd.GetHwnd(), 362, 0, 240, 454);
    omrtest::PumpToolWindows();
    int32_t px = 0, py = 0;
    omrtest::PaneClientOrigin(window.m_bpWnd.GetHwnd(), &px, &py);
    const int32_t cx = px + 20, cy = py + 6;  // on the breakpoint's row
    int32_t sx = 0, sy = 0;
    SDL_GetWindowPosition(static_cast<SDL_Window*>(top.NativeHandle()), &sx, &sy);
    // The screen where the menu opens: below the strip of the menu bar, at the click.
    const int32_t left = sx + cx, upper = sy + platform::kMenuStripHeight + cy;
    omrtest::ClickToolWindow(top, cx, cy, true);  // selects the row first, as the menu would
    omrtest::PumpToolWindows();
    before = ScreenRect(left, upper, 120, 70);
    omrtest::ClickToolWindow(top, cx, cy, true, 1, platform::VK_RBUTTON);
    omrtest::PumpToolWindows();
    menuOpen = ScreenRect(left, upper, 120, 70);
    SaveScreen("dialog_pane_menu");
    {
      // "条件の設定...(&C)" is the menu's second row.
      DialogPerson person(x, Ending::kEscape, 0);
      person.m_onShown = [&] {
        underDialog = ScreenRect(left, upper, 120, 70);
        SaveScreen("dialog_condition");
      };
      omrtest::ClickToolWindow(top, cx + 30, cy + 30, true);
      omrtest::PumpToolWindows();
      condition = person.m_texts;
    }
    {
      // 編集 → 検索: the menu's command to the viewer.
      DialogPerson person(x, Ending::kEscape, 0);
      person.m_onShown = [&] { SaveScreen("dialog_search"); };
      tools.viewer->GetHwnd()->PostMessage({platform::WM_COMMAND, dpvariable::kCmdSearch, 0});
      omrtest::PumpToolWindows();
      search = person.m_texts;
    }
  });
  EXPECT_EQ(exitCode, 0);
  SCOPED_TRACE("condition");
  ExpectReadsWhole(condition,
                   {"ﾌﾞﾚｲｸﾎﾟｲﾝﾄの条件", "OK", "キャンセル",
                    "ﾌﾞﾚｲｸﾎﾟｲﾝﾄの位置に到達した時に「条件(C)」内の処理が実行され、\n"
                    "条件が一致した場合のみ停止します。",
                    "※定数オブジェクト（constで作られた値）は利用できません。\n"
                    "※同じ名前の変数が同じ関数内に２つ以上ある場合、その変数は利用できません。",
                    "条件(C):", "", "「条件(C)」の結果が正しい（trueになる）場合(T)",
                    "「条件(C)」の結果が前回と異なる場合(A)"});
  ASSERT_FALSE(before.empty());
  EXPECT_NE(menuOpen, before) << "the menu was drawn open";
  EXPECT_EQ(underDialog, before) << "the menu is closed while the dialog is up";
  SCOPED_TRACE("search");
  ExpectReadsWhole(search, {"検索", "検索文字列(N):", "", "上検索", "下検索", "ｷｬﾝｾﾙ"});
}

/* ===== a termination request with a dialog open ===== */

constexpr char kChildVariable[] = "OMR_DIALOG_END_CHILD";

// The child run of the test below: a game that runs until it is ended from outside, with one
// dialog opened in the step; it says on standard error when the dialog shows and how it ended.
TEST(DialogEndX11Test, ChildRunWithADialogOpen) {
  const char* which = std::getenv(kChildVariable);
  if (!which) GTEST_SKIP() << "run by DialogTerminationX11Test";
  OMR_SKIP_UNLESS_X11();
  omrtest::TempHome home;
  omrtest::XPerson x;
  const int exitCode = RunWithTools(omrtest::AfterMain::kPumpFrames, [&](OpenTools& tools) {
    for (const DialogCase& dialog : kDialogs) {
      if (dialog.name != std::string(which)) continue;
      DialogPerson person(x, Ending::kNone, 0);
      person.m_onShown = [] {
        std::fprintf(stderr, "dialog shown\n");
        std::fflush(stderr);
      };
      dialog.run(tools, Ending::kNone);
      std::fprintf(stderr, "dialog ended\n");
    }
  });
  std::fprintf(stderr, "run ended %d\n", exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(apptest::WindowSettingsWritten("DialogX11")) << "ended as the close command ends it";
}

// A row per dialog, each a child run of its own under its own cap.
class DialogTerminationX11Test : public testing::TestWithParam<size_t> {};

TEST_P(DialogTerminationX11Test, ATerminationRequestEndsTheDialogAndTheRun) {
  OMR_SKIP_UNLESS_X11();
  if (std::getenv(kChildVariable)) GTEST_SKIP();
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  omrtest::TempDir folder;
  const DialogCase& dialog = kDialogs[GetParam()];
  ASSERT_EQ(setenv(kChildVariable, dialog.name, 1), 0);
  const apptest::SignalOn on{"dialog shown", SIGTERM, {}};
  const apptest::RunResult run = apptest::RunProgram(
      self, folder.Path(), {"--gtest_filter=DialogEndX11Test.ChildRunWithADialogOpen"}, 60, &on,
      apptest::RunDisplay::kX11);
  unsetenv(kChildVariable);
  ASSERT_FALSE(run.timedOut) << run.errorText;
  EXPECT_EQ(run.exitCode, 0) << run.outputText << run.errorText;
  EXPECT_NE(run.errorText.find("dialog shown\ndialog ended\n"), std::string::npos) << run.errorText;
  EXPECT_NE(run.errorText.find("run ended 0"), std::string::npos) << run.errorText;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogTerminationX11Test,
                         testing::Range(size_t(0), std::size(kDialogs)),
                         [](const testing::TestParamInfo<size_t>& row) {
                           std::string name = kDialogs[row.param].name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
