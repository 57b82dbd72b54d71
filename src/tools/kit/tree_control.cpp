// The tree control pane.
#include "tools/kit/tree_control.h"

#include <algorithm>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/win32only/timers.h"

namespace dpanalysis {

namespace {

// Item handles are unique in the process, so that several controls can share one map of them.
TreeHandle g_nextHandle = 1;
// Used only to give each control's window class a distinct name.
int g_controlCount = 0;

// The longest time between two presses that still makes a double click. The slop below is the
// distance allowed on each axis, in pixels.
constexpr uint64_t kDoubleClickMs = 500;
constexpr int32_t kDoubleClickSlop = 4;
constexpr COLORREF kSelectedFace = RGB(0, 120, 215);
constexpr COLORREF kUnfocusedFace = RGB(217, 217, 217);
constexpr COLORREF kLineColour = RGB(160, 160, 160);

// Moves each channel halfway to white: 0 becomes 127 and 255 stays 255.
COLORREF Faded(COLORREF c) {
  auto half = [](uint32_t v) { return uint8_t((v + 255) / 2); };
  return RGB(half(c & 0xFF), half((c >> 8) & 0xFF), half((c >> 16) & 0xFF));
}

}  // namespace

CTreeControl::CTreeControl() {
  m_font.SetFaceName(platform::Sys("黑体"));
  m_font.SetHeight(kFontHeight);
  m_font.SetWeight(400);
}

CTreeControl::~CTreeControl() = default;

// The pane starts with no size, so whoever owns it must lay it out. The id is what the parent
// later receives in WM_NOTIFY.
bool CTreeControl::Create(HWND parent, uint64_t id) {
  m_font.Create();
  m_id = id;
  win32only::WindowParams& params = Params();
  params.className = FormatString("%s_TreeControl%d", KitPrefix(m_copy), g_controlCount++);
  params.title.clear();
  params.parent = parent;
  params.style = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_BORDER |
                 platform::WS_VSCROLL | platform::WS_HSCROLL;
  params.x = 0;
  params.y = 0;
  params.width = 0;
  params.height = 0;
  DestroyAndUnregister();
  return CreateFromParams();
}

// Adds the item as the last child of the parent, or as a root when the parent is 0. The result is
// 0 for an unknown parent, which cannot clash with an item because handles start at 1.
TreeHandle CTreeControl::InsertItem(TreeHandle parent, std::string_view text, int image,
                                    uint64_t data) {
  if (parent != 0 && !Exists(parent)) return 0;
  const TreeHandle handle = g_nextHandle++;
  Item item;
  item.parent = parent;
  item.text = std::string(text);
  item.image = image;
  item.data = data;
  // Stored before it is linked: the parent's entry is looked up after the insertion, so no
  // reference into the map is held across it.
  m_items.emplace(handle, std::move(item));
  (parent ? m_items[parent].children : m_roots).push_back(handle);
  Changed();
  return handle;
}

// Deletes the whole subtree from the leaves up, so no item is left with a parent that is gone.
bool CTreeControl::DeleteItem(TreeHandle handle) {
  auto it = m_items.find(handle);
  if (it == m_items.end()) return false;
  // A copy is needed, because each child's deletion removes it from this very list.
  const std::vector<TreeHandle> children = it->second.children;
  for (TreeHandle child : children) DeleteItem(child);
  // Looked up again because the recursion has erased other entries in the meantime.
  it = m_items.find(handle);
  std::vector<TreeHandle>& siblings =
      it->second.parent ? m_items[it->second.parent].children : m_roots;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  m_items.erase(it);
  // The selection is dropped without a TVN_SELCHANGED, unlike in SelectItem; a parent that tracks
  // it must allow for this.
  if (m_selected == handle) m_selected = 0;
  Changed();
  return true;
}

bool CTreeControl::SetItemState(TreeHandle handle, uint32_t state, uint32_t mask) {
  auto it = m_items.find(handle);
  if (it == m_items.end()) return false;
  mask &= ~TVIS_SELECTED;  // the selection moves by SelectItem only
  // Bits outside the mask keep their value. With TVIS_EXPANDED as the mask, a cut item stays cut
  // while it opens or closes.
  it->second.state = (it->second.state & ~mask) | (state & mask);
  Changed();
  return true;
}

// The selected bit is never stored but derived from m_selected, so two items can never both report
// it.
uint32_t CTreeControl::GetItemState(TreeHandle handle) const {
  auto it = m_items.find(handle);
  if (it == m_items.end()) return 0;
  return it->second.state | (handle == m_selected ? TVIS_SELECTED : 0);
}

// An unknown handle answers 0, which cannot be told from an item whose data is 0.
uint64_t CTreeControl::GetItemData(TreeHandle handle) const {
  auto it = m_items.find(handle);
  return it == m_items.end() ? 0 : it->second.data;
}

std::string CTreeControl::GetItemText(TreeHandle handle) const {
  auto it = m_items.find(handle);
  return it == m_items.end() ? std::string() : it->second.text;
}

// The -1 for an unknown handle is also a value DrawImage draws nothing for.
int CTreeControl::GetItemImage(TreeHandle handle) const {
  auto it = m_items.find(handle);
  return it == m_items.end() ? -1 : it->second.image;
}

// Answers 0 both for a root and for an unknown handle.
TreeHandle CTreeControl::GetParent(TreeHandle handle) const {
  auto it = m_items.find(handle);
  return it == m_items.end() ? 0 : it->second.parent;
}

// Returns a copy, so a caller can delete or sort items while walking the result.
std::vector<TreeHandle> CTreeControl::GetChildren(TreeHandle parent) const {
  if (parent == 0) return m_roots;
  auto it = m_items.find(parent);
  return it == m_items.end() ? std::vector<TreeHandle>() : it->second.children;
}

// Works on an item without children too: the flag is kept and takes effect once children are
// inserted.
bool CTreeControl::Expand(TreeHandle handle, bool expanded) {
  return SetItemState(handle, expanded ? TVIS_EXPANDED : 0, TVIS_EXPANDED);
}

// Handle 0 clears the selection. Selecting the current item again succeeds without telling the
// parent, so a notification always means a change.
bool CTreeControl::SelectItem(TreeHandle handle) {
  if (handle != 0 && !Exists(handle)) return false;
  if (handle == m_selected) return true;
  NMTREEVIEW notify;
  notify.hdr = {m_hwnd, m_id, TVN_SELCHANGED};
  notify.oldItem = m_selected;
  notify.newItem = handle;
  // Set before the message goes out, so a parent that asks for the selection while handling it
  // gets the new item.
  m_selected = handle;
  Changed();
  // The notification is a local passed by address; it is valid only while SendMessage runs, and a
  // parent must copy what it wants to keep.
  if (m_hwnd)
    if (HWND parent = win32only::GetParent(m_hwnd))
      win32only::SendMessage(parent, platform::WM_NOTIFY, m_id, reinterpret_cast<int64_t>(&notify));
  return true;
}

// Walks depth first, each item ahead of its children, and enters only expanded items. That gives
// the order from top to bottom on screen.
void CTreeControl::AddRows(TreeHandle parent, int32_t level, std::vector<Row>& rows) const {
  for (TreeHandle child : GetChildren(parent)) {
    rows.push_back({child, level});
    if (m_items.at(child).state & TVIS_EXPANDED) AddRows(child, level + 1, rows);
  }
}

// The list is built anew at each call. Painting, hit tests and key moves all take their rows from
// it, so they agree on which row is which.
std::vector<CTreeControl::Row> CTreeControl::VisibleRows() const {
  std::vector<Row> rows;
  AddRows(0, 0, rows);
  return rows;
}

// Adds two pixels on each side of the text; Paint starts the text 2 pixels in to match.
int32_t CTreeControl::TextWidth(const std::string& text) const {
  return CGdiCanvas::TextWidth(text.data(), text.size(), kFontHeight) + 4;
}

// A row counts over its whole width, so a point far right of the text still hits the item. Points
// below the last row give 0.
TreeHandle CTreeControl::HitTest(int32_t x, int32_t y) const {
  if (y < 0 || x < 0) return 0;
  const std::vector<Row> rows = VisibleRows();
  // The pixel height becomes a row count, added to the first row shown.
  const int64_t index = int64_t(m_top) + y / kRowHeight;
  return index < int64_t(rows.size()) ? rows[size_t(index)].item : 0;
}

// Gives client coordinates after scrolling, so the rectangle can lie outside the window. An item
// hidden in a closed parent has no row and answers false.
bool CTreeControl::GetTextRect(TreeHandle handle, win32only::RECT* rect) const {
  const std::vector<Row> rows = VisibleRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].item != handle) continue;
    rect->left = TextLeft(rows[i].level) - m_left;
    rect->right = rect->left + TextWidth(m_items.at(handle).text);
    rect->top = (int32_t(i) - m_top) * kRowHeight;
    rect->bottom = rect->top + kRowHeight;
    return true;
  }
  return false;
}

// Orders only the direct children, by their data values and not their texts. Items that compare
// equal keep their order.
bool CTreeControl::SortChildren(TreeHandle parent, const Compare& compare) {
  if (parent != 0 && !Exists(parent)) return false;
  std::vector<TreeHandle>& children = parent ? m_items[parent].children : m_roots;
  std::stable_sort(children.begin(), children.end(), [&](TreeHandle a, TreeHandle b) {
    return compare(m_items[a].data, m_items[b].data) < 0;
  });
  Changed();
  return true;
}

void CTreeControl::SetImageList(const std::vector<CImagePicture>* images) {
  // Only the pointer is kept, so the list must live as long as the control uses it.
  m_images = images;
  Changed();
}

// The scroll bars follow at the next paint: a tree of thousands of items is built one insertion
// at a time.
void CTreeControl::Changed() {
  m_scrollStale = true;
  if (m_hwnd) win32only::InvalidateRect(m_hwnd);
}

// Runs from Paint, once for however many changes came before. It sets both bars and brings the
// offsets back into range when the tree has shrunk.
void CTreeControl::UpdateScroll() {
  win32only::RECT client;
  if (!win32only::GetClientRect(m_hwnd, &client)) return;
  const std::vector<Row> rows = VisibleRows();
  int32_t widest = 0;
  for (const Row& row : rows)
    widest = std::max(widest, TextLeft(row.level) + TextWidth(m_items.at(row.item).text));
  win32only::SCROLLINFO info;
  info.mask = win32only::SIF_RANGE | win32only::SIF_PAGE | win32only::SIF_POS;
  // The vertical bar counts rows, the horizontal one pixels. Both maxima are inclusive, hence the
  // minus one.
  info.max = std::max(int32_t(rows.size()) - 1, 0);
  info.page = uint32_t(std::max(client.bottom / kRowHeight, 1));
  // The upper limit is applied here, as Scroll and the wheel stop only at zero. With 50 rows and a
  // page of 20, m_top can be at most 30.
  m_top = std::clamp(m_top, 0, std::max(int32_t(rows.size()) - int32_t(info.page), 0));
  info.pos = m_top;
  win32only::SetScrollInfo(m_hwnd, platform::SB_VERT, info);
  info.max = std::max(widest - 1, 0);
  info.page = uint32_t(std::max(client.right, 1));
  m_left = std::clamp(m_left, 0, std::max(widest - client.right, 0));
  info.pos = m_left;
  win32only::SetScrollInfo(m_hwnd, platform::SB_HORZ, info);
}

void CTreeControl::Scroll(int bar, uint64_t wParam) {
  win32only::SCROLLINFO info;
  if (!win32only::GetScrollInfo(m_hwnd, bar, &info)) return;
  // One step is a row vertically and one level's indent horizontally.
  const int32_t line = bar == platform::SB_VERT ? 1 : kIndent;
  int32_t pos = info.pos;
  switch (uint32_t(wParam & 0xFFFF)) {
    case platform::SB_LINEUP:
      pos -= line;
      break;
    case platform::SB_LINEDOWN:
      pos += line;
      break;
    case platform::SB_PAGEUP:
      pos -= int32_t(info.page);
      break;
    case platform::SB_PAGEDOWN:
      pos += int32_t(info.page);
      break;
    case platform::SB_THUMBTRACK:
    case platform::SB_THUMBPOSITION:
      pos = int32_t((wParam >> 16) & 0xFFFF);
      break;
    default:
      // Other codes move nothing, so they cause no repaint.
      return;
  }
  (bar == platform::SB_VERT ? m_top : m_left) = std::max(pos, 0);
  Changed();
}

// Splits a press between the open button and the item: in the button's strip it only expands or
// collapses, anywhere else in the row it selects.
void CTreeControl::ClickAt(int32_t x, int32_t y) {
  const TreeHandle hit = HitTest(x, y);
  if (!hit) return;
  const std::vector<Row> rows = VisibleRows();
  int32_t level = 0;
  for (const Row& row : rows)
    if (row.item == hit) level = row.level;
  // The button left of the image opens or closes an item with children.
  const int32_t buttonLeft = level * kIndent - m_left;
  if (x >= buttonLeft && x < buttonLeft + kIndent && !m_items.at(hit).children.empty()) {
    Expand(hit, (m_items.at(hit).state & TVIS_EXPANDED) == 0);
    // Returns before SelectItem, so opening or closing by the button leaves the selection where it
    // was.
    return;
  }
  SelectItem(hit);
}

// Steps through the rows on screen, not through siblings, so a move down enters an open item.
void CTreeControl::MoveSelection(int32_t step) {
  const std::vector<Row> rows = VisibleRows();
  if (rows.empty()) return;
  int32_t at = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].item == m_selected) at = int32_t(i);
  // With no selected row in view, the first row is taken whatever the step. At either end the
  // clamp yields the same item, for which SelectItem sends nothing.
  at = std::clamp(at < 0 ? 0 : at + step, 0, int32_t(rows.size()) - 1);
  SelectItem(rows[size_t(at)].item);
}

int64_t CTreeControl::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  // Set before the filter runs, so a filter that handles WM_CREATE already finds the control's
  // window.
  if (message == platform::WM_CREATE) m_hwnd = hwnd;
  // Presses come as they are; a quick second one at the same place is the double click.
  if (message == platform::WM_LBUTTONDOWN) {
    const int32_t x = platform::LowWord(lParam), y = platform::HighWord(lParam);
    const uint64_t now = win32only::TimerClockMs();
    const bool twice = now - m_lastPressMs <= kDoubleClickMs &&
                       std::abs(x - m_lastPressX) <= kDoubleClickSlop &&
                       std::abs(y - m_lastPressY) <= kDoubleClickSlop;
    // After a double click the record is cleared. The stored -100 lies beyond the 4-pixel slop of
    // any point in the client area, so a quick third press counts as a first one.
    m_lastPressMs = twice ? 0 : now;
    m_lastPressX = twice ? -100 : x;
    m_lastPressY = twice ? -100 : y;
    // The message is rewritten ahead of the filter, which therefore sees the double click and not
    // a second press.
    if (twice) message = platform::WM_LBUTTONDBLCLK;
  }
  // With a filter set, each message goes to it alone; the control's own handling then happens only
  // if the filter calls for it.
  return m_filter ? m_filter->ControlProc(*this, hwnd, message, wParam, lParam)
                  : OwnProc(hwnd, message, wParam, lParam);
}

// The control's own behaviour, also for a filter that passes a message on. The point is taken up
// front but means something only for mouse messages.
int64_t CTreeControl::OwnProc(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  const int32_t x = platform::LowWord(lParam), y = platform::HighWord(lParam);
  switch (message) {
    case platform::WM_CREATE:
      m_hwnd = hwnd;
      return 0;
    case platform::WM_SIZE:
      Changed();
      return 0;
    case platform::WM_PAINT:
      Paint(hwnd);
      return 0;
    case platform::WM_SETFOCUS:
    case platform::WM_KILLFOCUS:
      m_focused = message == platform::WM_SETFOCUS;
      win32only::InvalidateRect(hwnd);
      return 0;
    case platform::WM_LBUTTONDOWN:
      win32only::SetFocus(hwnd);
      ClickAt(x, y);
      return 0;
    case platform::WM_LBUTTONDBLCLK:
      // The double click opens or closes the item under the pointer.
      if (const TreeHandle hit = HitTest(x, y); hit && !m_items.at(hit).children.empty())
        Expand(hit, (m_items.at(hit).state & TVIS_EXPANDED) == 0);
      return 0;
    // A right press takes the focus and leaves the selection alone.
    case platform::WM_RBUTTONDOWN:
      win32only::SetFocus(hwnd);
      return 0;
    case platform::WM_RBUTTONUP:
      // The context-menu message carries the point in the control's client coordinates.
      win32only::SendMessage(hwnd, platform::WM_CONTEXTMENU, 0, lParam);
      return 0;
    // Passed on to the parent with the same point, still in the control's coordinates, so the
    // parent can hand it to HitTest.
    case platform::WM_CONTEXTMENU:
      if (HWND parent = win32only::GetParent(hwnd))
        return win32only::SendMessage(parent, platform::WM_CONTEXTMENU, 0, lParam);
      return 0;
    case platform::WM_KEYDOWN:
      if (wParam == uint64_t(platform::VK_UP)) MoveSelection(-1);
      if (wParam == uint64_t(platform::VK_DOWN)) MoveSelection(1);
      // Right opens and left closes. With nothing selected the handle is 0, which no item has, so
      // Expand does nothing.
      if (wParam == uint64_t(platform::VK_LEFT) || wParam == uint64_t(platform::VK_RIGHT))
        Expand(m_selected, wParam == uint64_t(platform::VK_RIGHT));
      return 0;
    case platform::WM_VSCROLL:
      Scroll(platform::SB_VERT, wParam);
      return 0;
    case platform::WM_HSCROLL:
      Scroll(platform::SB_HORZ, wParam);
      return 0;
    case platform::WM_MOUSEWHEEL:
      // The cast keeps the sign of the delta. A notch of 120 moves three rows up, -240 moves six
      // down, and the division drops anything short of a whole notch.
      m_top = std::max(m_top - 3 * (int16_t(wParam >> 16) / 120), 0);
      Changed();
      return 0;
    case platform::WM_DESTROY:
      // From here on Changed and SelectItem skip their window calls, while the items themselves
      // stay usable.
      m_hwnd = nullptr;
      return 0;
    default:
      return 0;
  }
}

// Draws pixel by pixel so that transparent ones leave the background as it is. A missing list or
// an image number out of range draws nothing.
void CTreeControl::DrawImage(CGdiCanvas& dc, int32_t x, int32_t y, int image, bool faded) {
  if (!m_images || image < 0 || size_t(image) >= m_images->size()) return;
  const CImagePicture& picture = (*m_images)[size_t(image)];
  for (int32_t py = 0; py < CImagePicture::kSize; ++py) {
    for (int32_t px = 0; px < CImagePicture::kSize; ++px) {
      const COLORREF c = picture.pixels[size_t(py * CImagePicture::kSize + px)];
      if (c == CImagePicture::kTransparentPixel) continue;
      dc.SetPixel(x + px, y + py, faded ? Faded(c) : c);
    }
  }
}

void CTreeControl::Paint(HWND hwnd) {
  if (m_scrollStale) {
    // Cleared before the update, so a change reported while it runs is kept for the next paint.
    // The update has to precede the drawing, which relies on the corrected m_top.
    m_scrollStale = false;
    UpdateScroll();
  }
  win32only::CWindowSurface surface(hwnd);
  CGdiCanvas dc(&surface);
  if (!dc.HasPixels()) return;
  const int32_t width = surface.GetWidth(), height = surface.GetHeight();
  dc.FillRect(0, 0, width, height, RGB(255, 255, 255));
  dc.SelectFont(&m_font);
  dc.SetBkMode(TRANSPARENT);
  const std::vector<Row> rows = VisibleRows();
  for (size_t i = size_t(std::max(m_top, 0)); i < rows.size(); ++i) {
    const int32_t top = (int32_t(i) - m_top) * kRowHeight;
    // Rows further down are out of sight, so a long tree costs drawing time only for the rows
    // shown.
    if (top >= height) break;
    const Row& row = rows[i];
    const Item& item = m_items.at(row.item);
    const int32_t midY = top + kRowHeight / 2;
    // The middle of the strip that ClickAt takes for the button, so the drawn box and the
    // clickable area share a centre.
    const int32_t lineX = row.level * kIndent + kIndent / 2 - m_left;
    // A dotted line to the item, and its button when it has children.
    for (int32_t px = lineX; px < lineX + kIndent / 2 + 2; px += 2)
      dc.SetPixel(px, midY, kLineColour);
    if (!item.children.empty()) {
      // Nested fills make the button: a 9-pixel grey square, a 7-pixel white one inside it and a
      // 5-pixel black bar. A closed item gets a second, upright bar, which turns the minus into a
      // plus.
      dc.FillRect(lineX - 4, midY - 4, lineX + 5, midY + 5, kLineColour);
      dc.FillRect(lineX - 3, midY - 3, lineX + 4, midY + 4, RGB(255, 255, 255));
      dc.FillRect(lineX - 2, midY, lineX + 3, midY + 1, RGB(0, 0, 0));
      if ((item.state & TVIS_EXPANDED) == 0)
        dc.FillRect(lineX, midY - 2, lineX + 1, midY + 3, RGB(0, 0, 0));
    }
    // One indent to the right of the button strip, so the image never covers the button. Items
    // marked TVIS_CUT are drawn faded.
    DrawImage(dc, (row.level + 1) * kIndent - m_left, top + 1, item.image,
              (item.state & TVIS_CUT) != 0);
    const int32_t textLeft = TextLeft(row.level) - m_left;
    const bool selected = row.item == m_selected;
    if (selected)
      dc.FillRect(textLeft, top + 1, textLeft + TextWidth(item.text), top + kRowHeight - 1,
                  m_focused ? kSelectedFace : kUnfocusedFace);
    // White text goes only with the focused selection's blue; on the grey of an unfocused control
    // the text stays black.
    dc.SetTextColor(selected && m_focused ? RGB(255, 255, 255) : RGB(0, 0, 0));
    dc.TextOut(textLeft + 2, top + (kRowHeight - kFontHeight) / 2, item.text.data(),
               item.text.size());
  }
}

}  // namespace dpanalysis
