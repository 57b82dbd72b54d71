// A grid of caller-owned child windows separated by draggable border windows: vertical borders
// between columns, horizontal borders between rows and cross pieces where they meet. A border
// only marks itself as dragged; the owner's timer calls Update, which moves the dragged border
// after the cursor, trading space between its two neighbours only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32only/dib_surface.h"
#include "tools/viewer_kit/viewer_window.h"

namespace dpparts {

using COLORREF = uint32_t;

class CSplitWindowBorder : public CWindow {
 public:
  static constexpr int32_t kHitMargin = 5;

  CSplitWindowBorder(ViewerCopy copy, std::string name, uint8_t* dragging, uint8_t* released,
                     int32_t thickness, COLORREF colour);
  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;
  virtual int64_t OnMouseMove(HWND hwnd, uint64_t wParam, int64_t lParam) = 0;
  virtual int64_t OnPaint(HWND hwnd) = 0;

  bool m_active = false;
  bool m_buttonDown = false;
  // The sound viewer's copy: the back buffer could not be made.
  bool m_failed = false;
  int32_t m_cursorX = 0;
  int32_t m_cursorY = 0;

 protected:
  // Starts the drag when the pointer is over the border (or always, for a cross piece) and
  // shows the sizing cursor; d is the pointer's offset along the border's axis.
  bool Catch(int32_t d, int32_t extent, bool zoneTest, win32only::SystemCursor cursor);
  // Fills the back buffer through paint and copies it to the window.
  template <typename Paint>
  int64_t PaintWith(HWND hwnd, Paint paint);
  COLORREF Shade(int delta) const;

  int32_t m_hitMargin = kHitMargin;
  win32only::CDIBSurface m_back;
  uint8_t* m_released;
  uint8_t* m_dragging;
  int32_t m_thickness;
  uint8_t m_red, m_green, m_blue;
};

// Between two columns; sizing cursor west-east.
class CSplitWindowBorderWidthTuning : public CSplitWindowBorder {
 public:
  using CSplitWindowBorder::CSplitWindowBorder;
  int64_t OnMouseMove(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnPaint(HWND hwnd) override;
};

// Between two rows; sizing cursor north-south.
class CSplitWindowBorderHeightTuning : public CSplitWindowBorder {
 public:
  using CSplitWindowBorder::CSplitWindowBorder;
  int64_t OnMouseMove(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnPaint(HWND hwnd) override;
};

// Where a vertical and a horizontal border cross; drags both.
class CSplitWindowBorderCrossTuning : public CSplitWindowBorder {
 public:
  using CSplitWindowBorder::CSplitWindowBorder;
  int64_t OnMouseMove(HWND hwnd, uint64_t wParam, int64_t lParam) override;
  int64_t OnPaint(HWND hwnd) override;
};

class CSplitWindow {
 public:
  explicit CSplitWindow(ViewerCopy copy = ViewerCopy::kParts);
  // Destroys the border windows (window first, then object); never the grid's windows.
  virtual ~CSplitWindow();
  CSplitWindow(const CSplitWindow&) = delete;
  CSplitWindow& operator=(const CSplitWindow&) = delete;

  // Sizes the grid and makes the borders as children of the parent at provisional places; one
  // column and one row make none. False when a border cannot be made.
  bool Init(const std::string& name, HWND parent, int32_t columns, int32_t rows, int32_t thickness,
            COLORREF colour);
  // Places a window (made at the parent's origin) into the grid, just past the borders before
  // it. The sound copy always uses column 0.
  bool SetWindow(HWND window, int32_t column, int32_t row);
  // The last column and row take the parent's new client size, not below the minimums.
  void Resize(int32_t width, int32_t height);
  // Follows the cursor with the dragged border. False (sound copy only) when a dragged border
  // has no back buffer.
  bool Update();

  int32_t m_minColumnWidth = 0;
  int32_t m_minRowHeight = 0;
  // Reads the cursor in the parent's client coordinates (the parent's pointer by default).
  std::function<bool(int32_t*, int32_t*)> m_readCursor;

  CSplitWindowBorderWidthTuning* VerticalBorder(size_t i) { return m_vertical[i].get(); }
  CSplitWindowBorderHeightTuning* HorizontalBorder(size_t j) { return m_horizontal[j].get(); }
  CSplitWindowBorderCrossTuning* CrossPiece(size_t i, size_t j) { return m_cross[i][j].get(); }
  size_t VerticalBorderCount() const { return m_vertical.size(); }
  size_t HorizontalBorderCount() const { return m_horizontal.size(); }
  bool IsDragging() const { return m_dragging; }

 private:
  struct Rect {
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t Right() const { return left + width; }
    int32_t Bottom() const { return top + height; }
  };
  static Rect PlaceOf(HWND window);
  static void Move(HWND window, const Rect& place);
  static HWND Hwnd(const CWindow* border) { return border ? border->GetHwnd() : nullptr; }
  HWND Cell(size_t column, size_t row) const;
  int32_t RightEdge() const;
  int32_t BottomEdge() const;
  void SetColumnWidth(size_t column, int32_t width);
  void SetRowHeight(size_t row, int32_t height);
  void PlaceColumn(size_t column);
  void PlaceRow(size_t row);
  void LayoutBorders();
  void WidthLimits(size_t i);
  void HeightLimits(size_t j);
  void FindWidthBorder();
  void FindHeightBorder();
  void FindCrossBorder();
  bool MoveWidthBorder(int32_t x);
  bool MoveHeightBorder(int32_t y);
  void DestroyBorders();
  void ClearActive();

  ViewerCopy m_copy;
  int32_t m_maxX = 0, m_minX = 0, m_maxY = 0, m_minY = 0;
  int32_t m_prevX = 0, m_prevY = 0;
  HWND m_parent = nullptr;
  int32_t m_thickness = 0;
  uint8_t m_dragging = 0, m_wasDragging = 0, m_released = 0;
  std::string m_name;
  COLORREF m_colour = 0xFFFFFF;
  int32_t m_dragX = 0, m_dragY = 0;
  int m_dragVertical = -1, m_dragHorizontal = -1;
  std::vector<std::unique_ptr<CSplitWindowBorderWidthTuning>> m_vertical;
  std::vector<std::unique_ptr<CSplitWindowBorderHeightTuning>> m_horizontal;
  std::vector<std::vector<HWND>> m_grid;  // [column][row]
  std::vector<std::vector<std::unique_ptr<CSplitWindowBorderCrossTuning>>> m_cross;
};

}  // namespace dpparts

namespace dpsound {
using dpparts::CSplitWindow;
using dpparts::CSplitWindowBorder;
using dpparts::CSplitWindowBorderCrossTuning;
using dpparts::CSplitWindowBorderHeightTuning;
using dpparts::CSplitWindowBorderWidthTuning;
}  // namespace dpsound
