// The debugger window's model: its title, toolbar run state, the position it shows, the call-stack
// rows, the source view's cursor and font size. The drawn window is built over this model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IDebugFile;

namespace dpanalysis {

class CAppWindow;
class CDebugVM;

// What the debugger window asks of the plug-in object.
class IApp {
 public:
  // Executes a command of the window, its toolbar or a context menu; always 0.
  virtual int OnCommand(CAppWindow* window, int command, intptr_t parameter) = 0;
  // Rebuilds the title and the call stack; follow moves the source view to the VM's position.
  virtual void UpdateTitle(CAppWindow* window, bool follow) = 0;
  virtual ~IApp() = default;
};

enum class RunState { kRunning, kPaused };

class CAppWindow {
 public:
  explicit CAppWindow(CDebugVM* vm) : m_vm(vm) {}
  CAppWindow(const CAppWindow&) = delete;
  CAppWindow& operator=(const CAppWindow&) = delete;
  virtual ~CAppWindow() = default;

  void SetApp(IApp* app) { m_app = app; }
  // Fills the shared source table from the debug information and opens; false without it.
  bool Create(IDebugFile* debugFile);
  void Destroy() { m_open = false; }
  bool IsOpen() const { return m_open; }
  void Activate() {}

  void SetTitle(std::string title) { m_title = std::move(title); }
  void SetRunState(RunState state) { m_runState = state; }
  // The shown position and the call-stack rows (display names, outermost first).
  void ShowPosition(const std::vector<std::string>& stackRows, bool follow);
  void SetFontSize(int size) { m_fontSize = size; }

  CDebugVM* m_vm;
  IApp* m_app = nullptr;
  bool m_open = false;
  std::string m_title;
  RunState m_runState = RunState::kRunning;
  std::vector<std::string> m_stackRows;
  bool m_followed = false;  // the last ShowPosition moved the view
  int m_fontSize = 16;
  // The source view's cursor, for the breakpoint commands; -1 when none.
  int m_cursorFile = -1;
  int m_cursorLine = -1;
};

}  // namespace dpanalysis
