// A container with a left and a right pane and a 2-pixel splitter bar between them that the
// user drags. The owner makes the panes inside it and stores their handles.
#pragma once

#include <cstdint>

#include "tools/kit/kit_window.h"

namespace dpanalysis {

class CSplitWndLR : public CWindow {
 public:
  explicit CSplitWndLR(KitCopy copy = KitCopy::kDebugger) : CWindow(copy) {}

  // Debugger and log viewer copies: class "<prefix>_SplitWndLRClass<n>" (n counts every
  // splitter made), style WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN at (0, 0).
  bool Create(HWND parent);

  int64_t OnPaint(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnMove(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnSize(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnMouseMove(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonDown(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnLButtonUp(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND hwnd, uint64_t wParam, int64_t lParam) override;

  HWND m_left = nullptr;
  HWND m_right = nullptr;
  bool m_dragging = false;
  int32_t m_posX = 0;  // the splitter's place in its parent, from WM_MOVE
  int32_t m_posY = 0;

 private:
  void DragTo(int32_t x);
};

}  // namespace dpanalysis

namespace dpvariable {

// The owner sets the class "DPVariable_SplitWndLRClass", the style, place and parent in
// Params() and calls Create.
class CSplitWndLR : public dpanalysis::CSplitWndLR {
 public:
  CSplitWndLR() : dpanalysis::CSplitWndLR(dpanalysis::KitCopy::kVariable) {}
  bool Create() { return CreateFromParams(); }
};

}  // namespace dpvariable
