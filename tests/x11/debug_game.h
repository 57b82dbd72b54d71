// What the debug-mode game runs of the tool windows share: a hook run at the script's "look" box
// while the script waits on it, the program and debug files of small debug games, and
// clicks on the tool windows' panes.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/host/tool_frame.h"
#include "platform/host/window.h"
#include "platform/win32only/window_ops.h"
#include "support/debug_file_writer.h"
#include "support/debugv_writer.h"
#include "support/message_capture.h"
#include "support/program_writer.h"
#include "support/sample_game.h"
#include "tools/debugger/dpanalysis_app.h"
#include "vm/vm_data_type.h"
#include "vm/vm_debug_interface.h"

namespace omrtest {

// Calls the step once, inside the debugger's trace of the script's first instruction.
class FirstTrace : public IVMTraceCallback {
 public:
  FirstTrace(dpanalysis::CApp* app, std::function<void()> step)
      : m_app(app), m_step(std::move(step)) {}
  bool Trace(int32_t offset) override {
    const bool result = m_app->Trace(offset);
    if (!m_ran) {
      m_ran = true;
      m_step();
    }
    return result;
  }
  bool m_ran = false;

 private:
  dpanalysis::CApp* m_app;
  std::function<void()> m_step;
};

// Runs the hook when the next "look" box shows, while the script waits on it.
class LookHook : public MessageCapture {
 public:
  int Show(const platform::MessageBoxRequest& request) override {
    if (m_hook && platform::ToUtf8(request.text) == "look") std::exchange(m_hook, nullptr)();
    return MessageCapture::Show(request);
  }
  std::function<void()> m_hook;
};

// How "start" goes on after main: it ends the run, or it pumps frames until the run is ended
// from outside (a termination request).
enum class AfterMain { kExit, kPumpFrames };

// "code.zub" of a game whose entry function "start" calls "main" and then ends the run: main's
// first `pushLines` lines each push and drop their number, the next returns 0. `debug` gets
// main's line table (a last entry for main's end) and the records of both functions, in the
// program's order.
inline bool WriteStartCallingMain(ProgramWriter& w, const std::filesystem::path& game,
                                  int32_t pushLines, DebugFileWriter& debug,
                                  AfterMain after = AfterMain::kExit) {
  const int start = w.AddFunction("start", halm3vm::VMT_INT);
  const int main = w.AddFunction("main", halm3vm::VMT_INT);
  w.SetMain(start);
  w.BeginFunction(start);
  w.Emit("CALLFUNC", {main});
  w.Emit("POP");
  if (after == AfterMain::kPumpFrames) {
    omrtest::EmitPumpForever(w);
  }
  EndMainWithExit(w, start);
  w.BeginFunction(main);
  std::vector<uint32_t> lines(size_t(pushLines) + 2, kDebugNoCode);
  for (int32_t line = 0; line < pushLines; ++line) {
    lines[size_t(line)] = uint32_t(w.CodeSize());
    w.Emit("PUSH", {line});
    w.Emit("POP");
  }
  lines[size_t(pushLines)] = uint32_t(w.CodeSize());
  w.Emit("PUSH", {0});
  w.Emit("RETURN");
  w.EndFunction(main);
  lines[size_t(pushLines) + 1] = uint32_t(w.CodeSize());
  debug.lineTables = {lines};
  for (const char* name : {"start", "main"}) {
    DebugFunction function;
    function.name = name;
    function.returnType = {halm3vm::VMT_INT, 0, ""};
    function.fileName = "root\\main.qev";
    debug.functions.push_back(function);
  }
  return w.Write(game / "code.zub");
}

// A debug game named `name` whose main has two lines and whose one global, the int "n", the
// variable viewer lists in group "A" (source folder src\A).
inline void WriteGameWithAGlobal(const std::filesystem::path& game, const char* name) {
  ASSERT_TRUE(WriteStartIni(game, platform::FromUtf8(StartIniBody(name, name))));
  ProgramWriter w;
  w.AddGlobal(Var("n", halm3vm::VMT_INT));
  DebugFileWriter debug;
  ASSERT_TRUE(WriteStartCallingMain(w, game, 2, debug));
  debug.sources = {{"main.qev", "a = 0;\nb = 1;\nreturn 0;\n"}};
  debug.varSourceGroups = {{}};
  ASSERT_TRUE(debug.Save((game / "code.DebugA").string()));
  DebugVFile groups;
  groups.entries = {{"n", "src\\A\\a.qev"}};
  ASSERT_TRUE(SaveDebugV((game / "code.DebugV").string(), groups));
}

// The tool windows' frames pumped for a while, the display given time to answer.
inline void PumpToolWindows() {
  for (int i = 0; i < 10; ++i) {
    platform::PumpToolFrames();
    SDL_Delay(10);
  }
}

// The tool windows' frames pumped until the condition holds (true), or false once `seconds` have
// gone by without it: a loaded display answers late, and only a state that never comes is a
// fault.
template <class Condition>
bool PumpToolWindowsUntil(Condition condition, int seconds = 30) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    platform::PumpToolFrames();
    SDL_Delay(10);
  }
  return true;
}

// A pane's client point in its top window's client coordinates.
inline void PaneClientOrigin(win32only::HWND pane, int32_t* x, int32_t* y) {
  *x = *y = 0;
  for (win32only::HWND w = pane; w; w = win32only::GetParent(w)) {
    platform::ToolPane* p = win32only::PaneOf(w);
    if (!p) break;
    int32_t px = 0, py = 0, pw = 0, ph = 0;
    p->GetPlace(&px, &py, &pw, &ph);
    *x += px + p->ClientLeft();
    *y += py + p->ClientTop();
  }
}

// A click (left unless another button is named) at the top window's client point: motion,
// press, release, each followed by one pump of the tool frames, or by a while of them when
// `settle`. `clicks` is the host's count of quick presses there (2: a double click's second).
inline void ClickToolWindow(platform::Window& top, int32_t x, int32_t y, bool settle,
                            int32_t clicks = 1, int button = platform::VK_LBUTTON) {
  for (auto kind : {platform::HostEventKind::kMouseMove, platform::HostEventKind::kButtonDown,
                    platform::HostEventKind::kButtonUp}) {
    platform::HostEvent event;
    event.kind = kind;
    event.virtualKey = button;
    event.x = x;
    event.y = y;
    event.clicks = clicks;
    ASSERT_TRUE(top.InjectEvent(event));
    if (settle)
      PumpToolWindows();
    else
      platform::PumpToolFrames();
  }
}

// A double click at the top window's client point: both presses and releases are queued, then
// pumped together, so that the pane, which times the gap between two presses itself, sees them
// apart by no more than one pump takes. Pumped in between, a loaded machine could part them by
// more than the double-click time, and the second would be a new click.
inline void DoubleClickToolWindow(platform::Window& top, int32_t x, int32_t y) {
  using Kind = platform::HostEventKind;
  const std::pair<Kind, int32_t> events[] = {{Kind::kMouseMove, 1},
                                             {Kind::kButtonDown, 1},
                                             {Kind::kButtonUp, 1},
                                             {Kind::kButtonDown, 2},
                                             {Kind::kButtonUp, 2}};
  for (const auto& [kind, clicks] : events) {
    platform::HostEvent event;
    event.kind = kind;
    event.virtualKey = platform::VK_LBUTTON;
    event.x = x;
    event.y = y;
    event.clicks = clicks;
    ASSERT_TRUE(top.InjectEvent(event));
  }
  platform::PumpToolFrames();
}

}  // namespace omrtest
