// The debugger's tree windows: a holder window with one tree control filling it, the control's
// messages filtered first (a Return already held when the control got the focus does not
// activate the selection; a double click counts only near the selected item's text), and the
// notifications and context menus handed to the workspace.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "tools/debugger/tree_node.h"
#include "tools/kit/kit_window.h"
#include "tools/kit/tree_control.h"

namespace dpanalysis {

class CTreeViewCallback;

class CTreeView : public ITreeControl, public ITreeControlFilter {
 public:
  CTreeView() = default;
  ~CTreeView() override = default;
  CTreeView(const CTreeView&) = delete;
  CTreeView& operator=(const CTreeView&) = delete;

  // The tree control in the holder, numbered id; false when it cannot be made.
  bool CreateControl(HWND parent, uint64_t id);
  CTreeControl& Control() { return m_control; }

  /* ===== the tree-control interface of the workspace's nodes ===== */
  TreeItem InsertItem(TreeItem parent, std::string_view text, int image,
                      CTreeItemData* data) override;
  void DeleteItem(TreeItem item) override { m_control.DeleteItem(item); }
  void SetItemState(TreeItem item, uint32_t state, uint32_t mask) override {
    m_control.SetItemState(item, state, mask);
  }

  int64_t ControlProc(CTreeControl& control, HWND hwnd, uint32_t message, uint64_t wParam,
                      int64_t lParam) override;

  CTreeViewCallback* m_callback = nullptr;
  bool m_returnPressed = false;  // Return went down while the control had the focus
  bool m_returnHeld = false;     // Return was already down as the control got the focus
  // Whether Return is down now; tests put their own in.
  std::function<bool()> m_isReturnDown;

 private:
  bool IsReturnDown() const;
  bool InsideDoubleClickSpan(int64_t lParam);

  CTreeControl m_control;
};

class CTreeViewWnd : public CWindow {
 public:
  CTreeViewWnd() = default;

  // Class "DPAnalysis_TreeViewWnd<n>" (n counts the tree windows made), a child at (0, 0).
  bool Create(HWND parent, void* instance, uint64_t id);
  CTreeView& View() { return m_view; }
  CTreeControl& Control() { return m_view.Control(); }
  void SetCallback(CTreeViewCallback* callback) { m_view.m_callback = callback; }

  int64_t OnCreate(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnSize(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnNotify(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnContextMenu(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND hwnd, uint64_t wParam, int64_t lParam) override;

 private:
  CTreeView m_view;
  void* m_instance = nullptr;
  uint64_t m_id = 0;
};

}  // namespace dpanalysis
