// The split window's grid placement, its borders' dragging and their ridge painting.
#include "tools/viewer_kit/split_window.h"

#include <algorithm>
#include <cstdio>

#include "tools/kit/gdi_canvas.h"

namespace dpparts {

namespace {

// The sign matters because a captured mouse can be left of or above the border: 0xFFF6 is -10, not
// 65526.
int16_t Low16(int64_t value) { return int16_t(uint16_t(uint64_t(value) & 0xFFFF)); }
int16_t High16(int64_t value) { return int16_t(uint16_t((uint64_t(value) >> 16) & 0xFFFF)); }

// Formats with a single number ignore b. Text past 511 characters is cut off, so a very long name
// could lose the indices that tell the borders apart.
std::string Named(const char* format, const std::string& name, int a, int b = 0) {
  char text[512];
  std::snprintf(text, sizeof text, format, name.c_str(), a, b);
  return text;
}

}  // namespace

/* ===== borders ===== */

CSplitWindowBorder::CSplitWindowBorder(ViewerCopy copy, std::string name, uint8_t* dragging,
                                       uint8_t* released, int32_t thickness, COLORREF colour)
    : CWindow(copy, std::move(name)),
      m_released(released),
      m_dragging(dragging),
      m_thickness(thickness),
      m_red(uint8_t(colour)),
      m_green(uint8_t(colour >> 8)),
      m_blue(uint8_t(colour >> 16)) {}

int64_t CSplitWindowBorder::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam,
                                      int64_t lParam) {
  switch (message) {
    case platform::WM_SIZE: {
      const int32_t width = platform::LowWord(lParam), height = platform::HighWord(lParam);
      // Init creates borders with a zero width or height. The sound copy skips the bitmap for
      // those, so that an empty size does not count as a failure.
      if (Copy() == ViewerCopy::kSound && (width == 0 || height == 0)) return 0;
      // In the sound copy m_failed makes MoveWidthBorder and MoveHeightBorder refuse the drag,
      // which Update reports as false. The other copy goes on without the bitmap, and PaintWith
      // then draws nothing.
      if (!m_back.Create(width, height, 32) && Copy() == ViewerCopy::kSound) m_failed = true;
      return 0;
    }
    case platform::WM_PAINT:
      return OnPaint(hwnd);
    case platform::WM_MOUSEMOVE:
      return OnMouseMove(hwnd, wParam, lParam);
    case platform::WM_LBUTTONDOWN:
      // A press is just noted here; the drag begins in Catch at the next mouse move over the
      // handle.
      m_buttonDown = true;
      // Capture brings the release to this border even when the pointer has left its narrow strip;
      // without it the shared dragging flag could stay set.
      win32only::SetCapture(hwnd);
      return 0;
    case platform::WM_LBUTTONUP:
      // m_active stays set on purpose: CSplitWindow::Update still needs to see which border was
      // held, and clears it when it handles the release.
      m_buttonDown = false;
      *m_released = 1;
      *m_dragging = 0;
      win32only::ReleaseCapture(hwnd);
      return 0;
    default:
      return Def(hwnd, message, wParam, lParam);
  }
}

// Decides whether the pointer is on the handle, shows the resize cursor and, with the button down,
// starts the drag. d and extent are measured along the axis the border moves on. With extent 6,
// thickness 6 and a margin of 2, d from -2 to 8 is a hit.
bool CSplitWindowBorder::Catch(int32_t d, int32_t extent, bool zoneTest,
                               win32only::SystemCursor cursor) {
  bool hit = false;
  // A border already held gives no hit, and one of zero thickness cannot be caught at all.
  if (!(m_active && m_buttonDown) && m_thickness != 0)
    hit = !zoneTest || (extent - m_thickness - m_hitMargin <= d && d <= extent + m_hitMargin);
  if (!m_active && hit) {
    win32only::SetCursor(cursor);
    // Two marks start a drag: the shared flag tells the grid that some border is held, and
    // m_active tells it which one.
    if (m_buttonDown) {
      *m_dragging = 1;
      m_active = true;
    }
  }
  return hit;
}

// Lightens or darkens the border colour by delta for the ridge. A channel of 250 plus 20 becomes
// 14, and 10 minus 20 becomes 246.
COLORREF CSplitWindowBorder::Shade(int delta) const {
  // Byte arithmetic: a colour near white wraps round, as the ridge always has.
  return dpanalysis::RGB(uint8_t(m_red + delta), uint8_t(m_green + delta), uint8_t(m_blue + delta));
}

// Runs paint on the back bitmap, then copies the result to the window in one step, so the
// overlapping fills are not seen one by one. WM_SIZE must have made the bitmap first; without it,
// or without a client area, nothing is drawn.
template <typename Paint>
int64_t CSplitWindowBorder::PaintWith(HWND hwnd, Paint paint) {
  win32only::RECT client;
  if (!win32only::GetClientRect(hwnd, &client) || !m_back.IsCreated()) return 0;
  dpanalysis::CGdiCanvas back(&m_back);
  paint(back, client.right, client.bottom);
  win32only::CWindowSurface surface(hwnd);
  dpanalysis::CGdiCanvas(&surface).BitBlt(0, 0, m_back.GetWidth(), m_back.GetHeight(), back, 0, 0);
  return 0;
}

int64_t CSplitWindowBorderWidthTuning::OnMouseMove(HWND hwnd, uint64_t, int64_t lParam) {
  // The flag is shared by all borders of the grid, so while one is held no other can be caught.
  // The held border ignores its own moves too: Update moves it from the cursor position.
  if (*m_dragging) return 1;
  win32only::RECT client;
  win32only::GetClientRect(hwnd, &client);
  const int32_t d = Low16(lParam);
  Catch(d, client.right, true, win32only::SystemCursor::kSizeWE);
  m_cursorX = d;
  return 0;
}

int64_t CSplitWindowBorderHeightTuning::OnMouseMove(HWND hwnd, uint64_t, int64_t lParam) {
  // The same shared-flag rule as for the width border: one drag at a time in the whole grid.
  if (*m_dragging) return 1;
  win32only::RECT client;
  win32only::GetClientRect(hwnd, &client);
  const int32_t d = High16(lParam);
  Catch(d, client.bottom, true, win32only::SystemCursor::kSizeNS);
  m_cursorY = d;
  return 0;
}

int64_t CSplitWindowBorderCrossTuning::OnMouseMove(HWND, uint64_t, int64_t lParam) {
  if (*m_dragging) return 1;
  // The whole crossing piece is the handle, so there is no zone test and the distance and extent
  // are unused.
  Catch(0, 0, false, win32only::SystemCursor::kSizeNWSE);
  m_cursorX = Low16(lParam);
  m_cursorY = High16(lParam);
  return 0;
}

int64_t CSplitWindowBorderWidthTuning::OnPaint(HWND hwnd) {
  // The fills overlap, so the base comes first and the edges after it. At a width of 10, w / 4 is
  // 2: the light edge is 2 wide and the dark one starts at 6.
  return PaintWith(hwnd, [this](dpanalysis::CGdiCanvas& c, int w, int h) {
    c.FillRect(0, 0, w, h, Shade(0));
    c.FillRect(0, 0, w / 4, h, Shade(20));
    c.FillRect(3 * (w / 4), 0, w, h, Shade(-20));
  });
}

int64_t CSplitWindowBorderHeightTuning::OnPaint(HWND hwnd) {
  // The width border's ridge turned on its side, light at the top and dark at the bottom.
  return PaintWith(hwnd, [this](dpanalysis::CGdiCanvas& c, int w, int h) {
    c.FillRect(0, 0, w, h, Shade(0));
    c.FillRect(0, 0, w, h / 4, Shade(20));
    c.FillRect(0, 3 * (h / 4), w, h, Shade(-20));
  });
}

int64_t CSplitWindowBorderCrossTuning::OnPaint(HWND hwnd) {
  // Light goes to the top left corner and dark to the bottom right, matching the ridges of the
  // borders that meet here.
  return PaintWith(hwnd, [this](dpanalysis::CGdiCanvas& c, int w, int h) {
    c.FillRect(0, 0, w, h, Shade(0));
    c.FillRect(0, 0, w / 4, h / 4, Shade(20));
    c.FillRect(3 * (w / 4), 3 * (h / 4), 5 * (w / 4), 5 * (h / 4), Shade(-20));
  });
}

/* ===== grid ===== */

CSplitWindow::CSplitWindow(ViewerCopy copy) : m_copy(copy) {
  // The lambda reads m_parent at each call, so it follows a later Init. It also holds this, so the
  // grid must stay at one address while the function is in use.
  m_readCursor = [this](int32_t* x, int32_t* y) {
    return win32only::GetCursorClientPos(m_parent, x, y);
  };
}

CSplitWindow::~CSplitWindow() { DestroyBorders(); }

// The windows go before their objects are freed, since a window's messages are handled by its
// object. The panes in the cells are left alone; the grid just refers to them.
void CSplitWindow::DestroyBorders() {
  for (auto& border : m_vertical) border->DestroyWindowAndClass();
  for (auto& border : m_horizontal) border->DestroyWindowAndClass();
  for (auto& column : m_cross)
    for (auto& piece : column) piece->DestroyWindowAndClass();
  m_cross.clear();
  m_vertical.clear();
  m_horizontal.clear();
}

bool CSplitWindow::Init(const std::string& name, HWND parent, int32_t columns, int32_t rows,
                        int32_t thickness, COLORREF colour) {
  // Init may be called again: the old borders and any drag in progress are dropped before the new
  // grid is built.
  DestroyBorders();
  m_dragging = m_released = m_wasDragging = 0;
  m_dragVertical = m_dragHorizontal = -1;
  m_name = name;
  m_parent = parent;
  m_thickness = thickness;
  m_colour = colour;
  // There is at least one cell, which the edge and layout code counts on. A grid of 3 columns and
  // 2 rows gets 2 vertical borders, 1 horizontal one and 2 crossing pieces.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  // Cells are indexed column first, then row, and stay null until SetWindow fills them.
  m_grid.assign(size_t(columns), std::vector<HWND>(size_t(rows), nullptr));
  const uint32_t style = platform::WS_CHILD | platform::WS_VISIBLE;
  bool made = true;
  auto make = [&](CSplitWindowBorder& border, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The window is created before made is tested, so one failure does not keep the later borders
    // from being created.
    made = border.cleateWindow(border.ClassName(), style, x, y, w, h, parent) && made;
  };
  for (int32_t i = 0; i + 1 < columns; ++i) {
    m_vertical.push_back(std::make_unique<CSplitWindowBorderWidthTuning>(
        m_copy, Named("%s_x_%d", name, i), &m_dragging, &m_released, thickness, colour));
    // This place is provisional: border i starts at i * thickness with no height. SetWindow
    // offsets panes from it, and Resize gives the border its real place and length.
    make(*m_vertical.back(), i * thickness, 0, thickness, 0);
  }
  for (int32_t j = 0; j + 1 < rows; ++j) {
    m_horizontal.push_back(std::make_unique<CSplitWindowBorderHeightTuning>(
        m_copy, Named("%s_y_%d", name, j), &m_dragging, &m_released, thickness, colour));
    make(*m_horizontal.back(), 0, j * thickness, 0, thickness);
  }
  m_cross.resize(m_vertical.size());
  // m_cross[i][j] belongs to vertical border i and horizontal border j; placing and dragging rely
  // on this pairing.
  for (size_t i = 0; i < m_vertical.size(); ++i)
    for (size_t j = 0; j < m_horizontal.size(); ++j) {
      m_cross[i].push_back(std::make_unique<CSplitWindowBorderCrossTuning>(
          m_copy, Named("%s_c_%d_%d", name, int(i), int(j)), &m_dragging, &m_released, thickness,
          colour));
      make(*m_cross[i].back(), int32_t(i) * thickness, int32_t(j) * thickness, thickness,
           thickness);
    }
  // False means at least one window could not be made; the border objects stay in their lists, so
  // the indices still match the grid.
  return made;
}

CSplitWindow::Rect CSplitWindow::PlaceOf(HWND window) {
  Rect r;
  // A window that is not a pane yields a default Rect.
  if (auto* pane = win32only::PaneOf(window)) pane->GetPlace(&r.left, &r.top, &r.width, &r.height);
  return r;
}

void CSplitWindow::Move(HWND window, const Rect& place) {
  if (window) win32only::MoveWindow(window, place.left, place.top, place.width, place.height);
}

HWND CSplitWindow::Cell(size_t column, size_t row) const {
  if (column >= m_grid.size() || row >= m_grid[column].size()) return nullptr;
  return m_grid[column][row];
}

// The right side of the whole grid, read from the top pane of the last column. It is 0 until both
// that cell and the bottom cell of the first column are filled, the same condition Resize asks
// for.
int32_t CSplitWindow::RightEdge() const {
  if (m_grid.empty() || m_grid.back().empty() || m_grid[0].empty()) return 0;
  HWND first = m_grid.back()[0];
  if (!first || !m_grid[0].back()) return 0;
  return PlaceOf(first).Right();
}

// The counterpart for the bottom side, read from the lowest pane of the first column.
int32_t CSplitWindow::BottomEdge() const {
  if (m_grid.empty() || m_grid.back().empty() || m_grid[0].empty()) return 0;
  HWND last = m_grid[0].back();
  if (!last || !m_grid.back()[0]) return 0;
  return PlaceOf(last).Bottom();
}

bool CSplitWindow::SetWindow(HWND window, int32_t column, int32_t row) {
  // The sound copy puts each window in the first column, whatever column the caller names.
  if (m_copy == ViewerCopy::kSound) column = 0;
  // The last test covers a call before Init: with no borders yet, column 0 would pass the first
  // tests although the grid has no cells.
  if (column < 0 || row < 0 || size_t(column) >= m_vertical.size() + 1 ||
      size_t(row) >= m_horizontal.size() + 1 || size_t(column) >= m_grid.size())
    return false;
  m_grid[size_t(column)][size_t(row)] = window;
  if (column > 0) {
    Rect r = PlaceOf(window);
    // The offset is added to the pane's own left. With thickness 4, column 2 follows border 1,
    // provisionally at 4, so a pane at 0 moves to 8.
    r.left += PlaceOf(Hwnd(m_vertical[size_t(column) - 1].get())).left + m_thickness;
    Move(window, r);
  }
  if (row > 0) {
    Rect r = PlaceOf(window);
    r.top += PlaceOf(Hwnd(m_horizontal[size_t(row) - 1].get())).top + m_thickness;
    Move(window, r);
  }
  return true;
}

// Sets the width of each pane in the column, then places the column again. Columns further right
// are not moved, so a caller changing an inner column must adjust its neighbour too.
void CSplitWindow::SetColumnWidth(size_t column, int32_t width) {
  if (column >= m_grid.size()) return;
  for (HWND window : m_grid[column]) {
    if (!window) continue;
    Rect r = PlaceOf(window);
    r.width = width;
    Move(window, r);
  }
  PlaceColumn(column);
}

// Does for a row across all columns what SetColumnWidth does for a column; rows below it are not
// moved.
void CSplitWindow::SetRowHeight(size_t row, int32_t height) {
  for (auto& column : m_grid) {
    if (row >= column.size() || !column[row]) continue;
    Rect r = PlaceOf(column[row]);
    r.height = height;
    Move(column[row], r);
  }
  PlaceRow(row);
}

// Puts a column directly after the one before it, together with the border between them. Columns
// have to be placed from left to right, because each start comes from the previous column's right
// side.
void CSplitWindow::PlaceColumn(size_t column) {
  if (column >= m_grid.size()) return;
  int32_t x = 0;
  if (column > 0) {
    // The previous column's top cell stands for the whole column. If it ends at 200 and the
    // thickness is 4, the border goes to 200 and this column's panes to 204.
    x = PlaceOf(Cell(column - 1, 0)).Right();
    HWND border = Hwnd(m_vertical[column - 1].get());
    Rect b = PlaceOf(border);
    b.left = x;
    b.top = 0;
    Move(border, b);
    for (auto& piece : m_cross[column - 1]) {
      Rect p = PlaceOf(Hwnd(piece.get()));
      // The crossing pieces take just the horizontal position here; their top comes from PlaceRow.
      p.left = x;
      Move(Hwnd(piece.get()), p);
    }
    x += m_thickness;
  }
  for (HWND window : m_grid[column]) {
    if (!window) continue;
    Rect r = PlaceOf(window);
    r.left = x;
    Move(window, r);
  }
}

// Puts a row below the one before it, with the border and crossing pieces between them. It
// measures from the first column's panes, and rows have to be placed from top to bottom.
void CSplitWindow::PlaceRow(size_t row) {
  if (m_grid.empty() || row >= m_grid[0].size()) return;
  int32_t y = 0;
  if (row > 0) {
    y = PlaceOf(Cell(0, row - 1)).Bottom();
    HWND border = Hwnd(m_horizontal[row - 1].get());
    Rect b = PlaceOf(border);
    b.left = 0;
    b.top = y;
    Move(border, b);
    for (auto& column : m_cross) {
      HWND piece = Hwnd(column[row - 1].get());
      Rect p = PlaceOf(piece);
      p.top = y;
      Move(piece, p);
    }
    y += m_thickness;
  }
  for (auto& column : m_grid) {
    if (row >= column.size() || !column[row]) continue;
    Rect r = PlaceOf(column[row]);
    r.top = y;
    Move(column[row], r);
  }
}

// Stretches the borders across the grid and puts each crossing piece where its two borders meet.
// It reads the outer edges from the panes, so the panes need their final size first.
void CSplitWindow::LayoutBorders() {
  const int32_t right = RightEdge(), bottom = BottomEdge();
  for (auto& border : m_vertical) {
    Rect r = PlaceOf(Hwnd(border.get()));
    r.width = m_thickness;
    r.height = bottom;
    Move(Hwnd(border.get()), r);
  }
  for (auto& border : m_horizontal) {
    Rect r = PlaceOf(Hwnd(border.get()));
    r.width = right;
    r.height = m_thickness;
    Move(Hwnd(border.get()), r);
  }
  for (size_t i = 0; i < m_cross.size(); ++i)
    for (size_t j = 0; j < m_cross[i].size(); ++j) {
      HWND piece = Hwnd(m_cross[i][j].get());
      Rect r = PlaceOf(piece);
      r.left = PlaceOf(Hwnd(m_vertical[i].get())).left;
      r.top = PlaceOf(Hwnd(m_horizontal[j].get())).top;
      Move(piece, r);
    }
}

void CSplitWindow::Resize(int32_t width, int32_t height) {
  // Until the top cell of the last column and the bottom cell of the first one are filled there is
  // nothing to measure from, and the call does nothing.
  if (m_grid.empty() || m_grid.back().empty() || !m_grid.back()[0] || !m_grid[0].back()) return;
  // Windows placed by SetWindow sit past the provisional borders only; place every column and
  // row first, so that the last ones absorb the change from where they will really start.
  for (size_t column = 1; column < m_grid.size(); ++column) PlaceColumn(column);
  for (size_t row = 1; row < m_grid[0].size(); ++row) PlaceRow(row);
  // The last column takes up the whole change: at a width of 800 and a left of 304 it becomes 496
  // wide. Below the minimum it keeps the minimum and reaches past the given width.
  const int32_t columnWidth = std::max(width - PlaceOf(m_grid.back()[0]).left, m_minColumnWidth);
  const int32_t rowHeight = std::max(height - PlaceOf(m_grid[0].back()).top, m_minRowHeight);
  SetColumnWidth(m_grid.size() - 1, columnWidth);
  SetRowHeight(m_grid[0].size() - 1, rowHeight);
  // The borders come last because their lengths follow from the edges the two calls above have
  // just set.
  LayoutBorders();
}

/* ===== dragging ===== */

void CSplitWindow::WidthLimits(size_t i) {
  // The range runs between the neighbouring borders, or the grid's edges, and leaves both columns
  // their minimum width. With a right edge of 800, thickness 4 and a minimum of 50, the first and
  // only border may go from 50 to 746.
  const int32_t next =
      i + 1 < m_vertical.size() ? PlaceOf(Hwnd(m_vertical[i + 1].get())).left : RightEdge();
  m_maxX = next - m_thickness - m_minColumnWidth;
  m_minX =
      i == 0 ? m_minColumnWidth : PlaceOf(Hwnd(m_vertical[i - 1].get())).Right() + m_minColumnWidth;
  // The drag starts from where the border is now, and Update adds the cursor's movement to it.
  m_dragX = PlaceOf(Hwnd(m_vertical[i].get())).left;
}

void CSplitWindow::HeightLimits(size_t j) {
  // The same limits for heights: the row above and the row below both keep m_minRowHeight.
  const int32_t next =
      j + 1 < m_horizontal.size() ? PlaceOf(Hwnd(m_horizontal[j + 1].get())).top : BottomEdge();
  m_maxY = next - m_thickness - m_minRowHeight;
  m_minY =
      j == 0 ? m_minRowHeight : PlaceOf(Hwnd(m_horizontal[j - 1].get())).Bottom() + m_minRowHeight;
  m_dragY = PlaceOf(Hwnd(m_horizontal[j].get())).top;
}

void CSplitWindow::FindWidthBorder() {
  // A border already picked stays picked, so the limits are worked out once, when the drag starts.
  if (m_dragVertical != -1) return;
  for (size_t i = 0; i < m_vertical.size(); ++i)
    if (m_vertical[i]->m_active) {
      m_dragVertical = int(i);
      WidthLimits(i);
      return;
    }
}

void CSplitWindow::FindHeightBorder() {
  if (m_dragHorizontal != -1) return;
  for (size_t j = 0; j < m_horizontal.size(); ++j)
    if (m_horizontal[j]->m_active) {
      m_dragHorizontal = int(j);
      HeightLimits(j);
      return;
    }
}

void CSplitWindow::FindCrossBorder() {
  // Crossing pieces are looked at when neither plain search found a border. A piece sets both
  // indices, so both move functions act and the drag changes width and height together.
  if (m_dragVertical != -1 || m_dragHorizontal != -1) return;
  for (size_t i = 0; i < m_cross.size(); ++i)
    for (size_t j = 0; j < m_cross[i].size(); ++j)
      if (m_cross[i][j]->m_active) {
        m_dragVertical = int(i);
        m_dragHorizontal = int(j);
        WidthLimits(i);
        HeightLimits(j);
        return;
      }
}

bool CSplitWindow::MoveWidthBorder(int32_t x) {
  // No vertical border in this drag is not a failure: a purely horizontal one passes through here
  // on every tick.
  if (m_dragVertical < 0) return true;
  const size_t i = size_t(m_dragVertical);
  CSplitWindowBorderWidthTuning& border = *m_vertical[i];
  if (m_copy == ViewerCopy::kSound && border.m_failed) return false;
  // Both outer limits are read before any pane is resized, since resizing column i + 1 moves the
  // right edge.
  const int32_t next =
      i + 1 < m_vertical.size() ? PlaceOf(Hwnd(m_vertical[i + 1].get())).left : RightEdge();
  const int32_t left = i == 0 ? 0 : PlaceOf(Hwnd(m_vertical[i - 1].get())).Right();
  // The left column must be sized first, because placing the next one starts from its right side
  // and also moves the border. With left 0, x 250, next 800 and thickness 4 the widths become 250
  // and 546, so nothing beyond next moves.
  SetColumnWidth(i, x - left);
  SetColumnWidth(i + 1, next - m_thickness - x);
  win32only::InvalidateRect(border.GetHwnd());
  return true;
}

bool CSplitWindow::MoveHeightBorder(int32_t y) {
  if (m_dragHorizontal < 0) return true;
  const size_t j = size_t(m_dragHorizontal);
  CSplitWindowBorderHeightTuning& border = *m_horizontal[j];
  if (m_copy == ViewerCopy::kSound && border.m_failed) return false;
  // As for widths, the lower limit is read first and the upper row is sized before the lower one,
  // so the two rows share the same total height.
  const int32_t next =
      j + 1 < m_horizontal.size() ? PlaceOf(Hwnd(m_horizontal[j + 1].get())).top : BottomEdge();
  const int32_t top = j == 0 ? 0 : PlaceOf(Hwnd(m_horizontal[j - 1].get())).Bottom();
  SetRowHeight(j, y - top);
  SetRowHeight(j + 1, next - m_thickness - y);
  win32only::InvalidateRect(border.GetHwnd());
  return true;
}

void CSplitWindow::ClearActive() {
  for (auto& border : m_vertical) border->m_active = false;
  for (auto& border : m_horizontal) border->m_active = false;
  for (auto& column : m_cross)
    for (auto& piece : column) piece->m_active = false;
}

// The grid's tick: reads the cursor, picks up a new drag, moves the held border and closes a
// finished drag. It has to run between drags as well, so that the previous position is recent when
// one starts. False means a sound copy's border had no back bitmap.
bool CSplitWindow::Update() {
  int32_t cursorX = m_prevX, cursorY = m_prevY;
  // If the cursor cannot be read, the previous position is used again and the border does not move
  // in this tick.
  if (!m_readCursor || !m_readCursor(&cursorX, &cursorY)) {
    cursorX = m_prevX;
    cursorY = m_prevY;
  }
  // The difference is kept as a signed 16-bit value, so one of 65530 counts as -6.
  const int32_t dx = int16_t(uint16_t(cursorX - m_prevX));
  const int32_t dy = int16_t(uint16_t(cursorY - m_prevY));
  // The first tick of a drag. The indices must be back at -1 before the searches, which do nothing
  // while one is set.
  if (m_dragging && !m_wasDragging) {
    m_dragVertical = m_dragHorizontal = -1;
    FindWidthBorder();
    FindHeightBorder();
    FindCrossBorder();
  }
  if (m_dragging) {
    m_dragX += dx;
    m_dragY += dy;
    // m_dragX itself is left unlimited, so the border stays under the pointer. With a limit of 746
    // and m_dragX at 800, going back 30 gives 770 and the border stays at 746 until the pointer
    // has returned to it.
    const int32_t x = std::max(std::min(m_dragX, m_maxX), m_minX);
    const int32_t y = std::max(std::min(m_dragY, m_maxY), m_minY);
    if (!MoveWidthBorder(x) || !MoveHeightBorder(y)) return false;
  }
  // A drag begun and ended between two ticks was never picked up: its border would stay
  // active and never catch the mouse again.
  if (m_released && !m_wasDragging && !m_dragging) ClearActive();
  // The release has already cleared m_dragging, so movement since the last dragging tick is not
  // applied; here the held border is freed to be caught again.
  if (m_released && m_wasDragging) {
    // Both indices set means a crossing piece was held, so this test must come before the single
    // ones.
    if (m_dragVertical >= 0 && m_dragHorizontal >= 0)
      m_cross[size_t(m_dragVertical)][size_t(m_dragHorizontal)]->m_active = false;
    else if (m_dragVertical >= 0)
      m_vertical[size_t(m_dragVertical)]->m_active = false;
    else if (m_dragHorizontal >= 0)
      m_horizontal[size_t(m_dragHorizontal)]->m_active = false;
  }
  // Kept for the next tick, which tells the start and the end of a drag by comparing the two
  // flags.
  m_wasDragging = m_dragging;
  m_prevX = cursorX;
  m_prevY = cursorY;
  m_released = 0;
  return true;
}

}  // namespace dpparts
