// The base of every window of the development tools: one virtual handler per window message,
// the dispatcher that picks it, and window creation through WindowParams. The debugger, the
// variable viewer and the log viewer each use the kit under their own names; KitCopy selects a
// copy's defaults (which handlers answer 0 and which pass to the default procedure, how a
// close is handled, class-name prefixes).
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/tool_frame.h"
#include "platform/win32only/window.h"
#include "platform/win32only/window_ops.h"
#include "tools/kit/kit_rect.h"

namespace dpanalysis {

enum class KitCopy { kDebugger, kVariable, kLogViewer };

// The class-name prefix of a copy: "DPAnalysis", "DPVariable" or "DPLogViewer".
const char* KitPrefix(KitCopy copy);

using HWND = win32only::HWND;

// Moves the bar's position by a WM_VSCROLL/WM_HSCROLL code in wParam (a line, a page, or the
// tracked thumb), kept within the bar's range. False when the bar has no scroll information.
bool ScrollBarByCode(HWND hwnd, int bar, uint64_t wParam);

class CWindow : public win32only::CWindowCallback {
 public:
  explicit CWindow(KitCopy copy = KitCopy::kDebugger);
  // Destroys the window without calling the handlers of an object being torn down.
  ~CWindow() override;
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;

  // The dispatcher: the listed messages go to their handlers, 0x0400 to 0x7FFE to
  // OnUserMessage, everything else to the default procedure.
  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  virtual int64_t OnCreate(HWND, uint64_t, int64_t) { return 0; }
  // Paints nothing; the window counts as painted.
  virtual int64_t OnPaint(HWND, uint64_t, int64_t) { return 0; }
  virtual int64_t OnInitMenu(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_INITMENU, w, l);
  }
  virtual int64_t OnActivate(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_ACTIVATE, w, l);
  }
  virtual int64_t OnNcHitTest(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_NCHITTEST, w, l);
  }
  virtual int64_t OnGetMinMaxInfo(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_GETMINMAXINFO, w, l);
  }
  virtual int64_t OnSysCommand(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_SYSCOMMAND, w, l);
  }
  virtual int64_t OnKeyDown(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_KEYDOWN, w, l);
  }
  virtual int64_t OnKeyUp(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_KEYUP, w, l);
  }
  virtual int64_t OnLButtonDown(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_LBUTTONDOWN, w, l);
  }
  virtual int64_t OnLButtonUp(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_LBUTTONUP, w, l);
  }
  virtual int64_t OnRButtonDown(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_RBUTTONDOWN, w, l);
  }
  virtual int64_t OnRButtonUp(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_RBUTTONUP, w, l);
  }
  virtual int64_t OnMove(HWND h, uint64_t w, int64_t l) { return Def(h, platform::WM_MOVE, w, l); }
  // The debugger copy answers 0 to these; the variable viewer's pass them on.
  virtual int64_t OnMouseMove(HWND h, uint64_t w, int64_t l) {
    return Zero(h, platform::WM_MOUSEMOVE, w, l);
  }
  virtual int64_t OnNcMouseMove(HWND h, uint64_t w, int64_t l) {
    return Zero(h, platform::WM_NCMOUSEMOVE, w, l);
  }
  virtual int64_t OnMouseWheel(HWND h, uint64_t w, int64_t l) {
    return Zero(h, platform::WM_MOUSEWHEEL, w, l);
  }
  virtual int64_t OnVScroll(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_VSCROLL, w, l);
  }
  virtual int64_t OnHScroll(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_HSCROLL, w, l);
  }
  virtual int64_t OnLButtonDblClk(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_LBUTTONDBLCLK, w, l);
  }
  virtual int64_t OnNotify(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_NOTIFY, w, l);
  }
  virtual int64_t OnSetFocus(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_SETFOCUS, w, l);
  }
  virtual int64_t OnKillFocus(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_KILLFOCUS, w, l);
  }
  virtual int64_t OnSize(HWND h, uint64_t w, int64_t l) { return Zero(h, platform::WM_SIZE, w, l); }
  virtual int64_t OnCommand(HWND h, uint64_t w, int64_t l) {
    return Zero(h, platform::WM_COMMAND, w, l);
  }
  virtual int64_t OnDisplayChange(HWND h, uint64_t w, int64_t l) {
    return Zero(h, platform::WM_DISPLAYCHANGE, w, l);
  }
  virtual int64_t OnTimer(HWND h, uint64_t w, int64_t l) {
    return Zero(h, platform::WM_TIMER, w, l);
  }
  // The debugger copy destroys the window and forgets its class; the others destroy it.
  virtual int64_t OnClose(HWND hwnd, uint64_t wParam, int64_t lParam);
  // Ends the tool window's message loop: every kit window defines its own.
  virtual int64_t OnDestroy(HWND hwnd, uint64_t wParam, int64_t lParam);
  virtual int64_t OnDropFiles(HWND h, uint64_t w, int64_t l) {
    return Zero(h, platform::WM_DROPFILES, w, l);
  }
  virtual int64_t OnContextMenu(HWND h, uint64_t w, int64_t l) {
    return Zero(h, platform::WM_CONTEXTMENU, w, l);
  }
  virtual int64_t OnUserMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
    return Def(hwnd, message, wParam, lParam);
  }
  virtual int64_t OnDrawItem(HWND h, uint64_t w, int64_t l) {
    return Def(h, platform::WM_DRAWITEM, w, l);
  }

  // Destroys a window still held (the record's or the kept handle) and forgets the class.
  void DestroyAndUnregister();
  HWND GetHwnd() const { return m_hwnd; }
  KitCopy Copy() const { return m_copy; }
  win32only::WindowParams& Params() { return m_window.Params(); }

  // The variable viewer's fitting: resizes the window so that its client area gets the wanted
  // size (the alternative size in fixed-position mode, placed at 0, 0); up to three tries.
  void SetClientSize();
  bool m_fixedPosition = false;
  dpvariable::CRect m_wantedClient;  // right and bottom: width and height
  int32_t m_altWidth = 0;
  int32_t m_altHeight = 0;

 protected:
  // Makes the window from the record (parent and style set by the caller) with the process's
  // host services; false when none are installed or the window cannot be made.
  bool CreateFromParams();
  int64_t Def(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
    return win32only::DefWindowProc(hwnd, message, wParam, lParam);
  }
  // 0 in the debugger and log viewer copies, the default procedure's answer in the viewer's.
  int64_t Zero(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
    return m_copy == KitCopy::kVariable ? Def(hwnd, message, wParam, lParam) : 0;
  }

  KitCopy m_copy;
  win32only::CWindow m_window;
  HWND m_hwnd = nullptr;
};

}  // namespace dpanalysis

namespace dpvariable {

using dpanalysis::HWND;

// The variable viewer's window: the owner fills the record and calls Create.
class CWindow : public dpanalysis::CWindow {
 public:
  CWindow() : dpanalysis::CWindow(dpanalysis::KitCopy::kVariable) {}
  // Makes the window from the record; false when no window came back.
  bool Create() { return CreateFromParams(); }
};

}  // namespace dpvariable
