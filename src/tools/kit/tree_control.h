// A tree control pane: items with a text, an image, item data, a cut state (the image drawn
// faded) and an expanded state; one selected item whose change the parent hears of as
// WM_NOTIFY; hit tests, sorting an item's children by callback and deletion. Rows are drawn
// with lines, expand buttons and the images of the owner's image list. The owner may put a
// filter in front of the control's own message handling (OwnProc), as a subclass would.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32only/font.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/kit/kit_window.h"

namespace dpanalysis {

// An item handle: unique in the process, 0 is no item and, as a parent, the root.
using TreeHandle = uint64_t;

inline constexpr uint32_t TVIS_SELECTED = 0x0002;
inline constexpr uint32_t TVIS_CUT = 0x0004;
inline constexpr uint32_t TVIS_EXPANDED = 0x0020;
// The selection-changed notification's code.
inline constexpr uint32_t TVN_SELCHANGED = uint32_t(-402);

struct NMHDR {
  HWND from = nullptr;
  uint64_t id = 0;
  uint32_t code = 0;
};
// WM_NOTIFY's lParam points to it.
struct NMTREEVIEW {
  NMHDR hdr;
  TreeHandle oldItem = 0;
  TreeHandle newItem = 0;
};

// 16 × 16 pictures, rows from the top, COLORREF per pixel; kTransparentPixel shows the row.
struct CImagePicture {
  static constexpr int32_t kSize = 16;
  static constexpr COLORREF kTransparentPixel = 0xFF000000;
  std::vector<COLORREF> pixels = std::vector<COLORREF>(kSize * kSize, kTransparentPixel);
};

class CTreeControl;

// Stands before the control's own handling of its messages; calls control.OwnProc to pass one on.
class ITreeControlFilter {
 public:
  virtual int64_t ControlProc(CTreeControl& control, HWND hwnd, uint32_t message, uint64_t wParam,
                              int64_t lParam) = 0;
  virtual ~ITreeControlFilter() = default;
};

class CTreeControl : public CWindow {
 public:
  static constexpr int32_t kRowHeight = 18;
  static constexpr int32_t kIndent = 19;
  static constexpr int32_t kFontHeight = 12;

  CTreeControl();
  ~CTreeControl() override;

  // A pane in the parent with a border and both scroll bars; id is its control number.
  bool Create(HWND parent, uint64_t id);
  uint64_t Id() const { return m_id; }

  // Appends an item under the parent (0: the root); 0 for a parent that is no item.
  TreeHandle InsertItem(TreeHandle parent, std::string_view text, int image, uint64_t data);
  // Deletes the item with its descendants; a deleted selection leaves none selected.
  bool DeleteItem(TreeHandle item);
  bool SetItemState(TreeHandle item, uint32_t state, uint32_t mask);
  uint32_t GetItemState(TreeHandle item) const;
  bool Exists(TreeHandle item) const { return m_items.count(item) != 0; }
  uint64_t GetItemData(TreeHandle item) const;
  std::string GetItemText(TreeHandle item) const;
  int GetItemImage(TreeHandle item) const;
  // 0 for a top-level item or no item.
  TreeHandle GetParent(TreeHandle item) const;
  std::vector<TreeHandle> GetChildren(TreeHandle parent) const;
  bool Expand(TreeHandle item, bool expanded);
  // Selects the item (0: none) and tells the parent when the selection changed.
  bool SelectItem(TreeHandle item);
  TreeHandle GetSelection() const { return m_selected; }
  // The item whose row lies under the client point; 0 for none.
  TreeHandle HitTest(int32_t x, int32_t y) const;
  // The rectangle of the item's text in client coordinates; false when its row is not shown.
  bool GetTextRect(TreeHandle item, win32only::RECT* rect) const;
  // Orders the parent's children (not deeper) by the callback over their item data: negative
  // when the first comes first. A stable sort.
  using Compare = std::function<int(uint64_t first, uint64_t second)>;
  bool SortChildren(TreeHandle parent, const Compare& compare);
  void SetImageList(const std::vector<CImagePicture>* images);
  void SetFilter(ITreeControlFilter* filter) { m_filter = filter; }

  // The control's own handling of a message.
  int64_t OwnProc(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam);
  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;
  int64_t OnDestroy(HWND, uint64_t, int64_t) override { return 0; }

 private:
  struct Item {
    TreeHandle parent = 0;
    std::string text;
    int image = 0;
    uint64_t data = 0;
    uint32_t state = 0;
    std::vector<TreeHandle> children;
  };
  struct Row {
    TreeHandle item;
    int32_t level;
  };
  // The rows shown: every item whose ancestors are all expanded, in tree order.
  std::vector<Row> VisibleRows() const;
  void AddRows(TreeHandle parent, int32_t level, std::vector<Row>& rows) const;
  int32_t TextLeft(int32_t level) const { return level * kIndent + kIndent + 16 + 3; }
  int32_t TextWidth(const std::string& text) const;
  void Paint(HWND hwnd);
  void DrawImage(CGdiCanvas& dc, int32_t x, int32_t y, int image, bool faded);
  void UpdateScroll();
  void Scroll(int bar, uint64_t wParam);
  void ClickAt(int32_t x, int32_t y);
  void Changed();
  void MoveSelection(int32_t step);

  std::map<TreeHandle, Item> m_items;
  std::vector<TreeHandle> m_roots;
  TreeHandle m_selected = 0;
  const std::vector<CImagePicture>* m_images = nullptr;
  ITreeControlFilter* m_filter = nullptr;
  win32only::CFont m_font;
  uint64_t m_id = 0;
  int32_t m_top = 0;   // the first row shown
  int32_t m_left = 0;  // pixels scrolled sideways
  bool m_focused = false;
  bool m_scrollStale = true;
  // A second press soon after the first at about the same place is a double click.
  uint64_t m_lastPressMs = 0;
  int32_t m_lastPressX = -100;
  int32_t m_lastPressY = -100;
};

}  // namespace dpanalysis
