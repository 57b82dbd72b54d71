// The free-watch view.
#include "tools/variables/free_var_wnd.h"

#include "platform/format_string.h"
#include "tools/debugger/var_document.h"
#include "tools/variables/status_bar.h"
#include "vm/vm_debug_interface.h"

namespace dpvariable {

namespace {

// Keeps a path of heap pages and shows the items of its last page. The page's kind is asked for
// anew on each use, and the item count, drawing, selection and editing branch on it. SelectRow
// stores the row and scroll position in the current step before OpenPage pushes the next one;
// GoBack and StepSibling pop a step and pick up from the row stored below it. OpenPage also
// measures the columns, and DrawLine and GetColumnCount work with those widths.
constexpr int32_t kLocal = 1, kArray = 3, kStruct = 4, kDelegate = 5;

bool IsShownKind(int32_t kind) {
  return kind == kLocal || kind == kArray || kind == kStruct || kind == kDelegate;
}

// A reference to an int, float or bool takes two cells; the second has no entry of its own.
bool IsTwoCellReference(int32_t type) { return type == 18 || type == 19 || type == 51; }

}  // namespace

/* ===== the shown page ===== */

int32_t CFreeVarWnd::Kind() const {
  // Without a page interface or a path the kind is -1, which matches no case, so the switches on
  // it fall to their default.
  IVMDebugPage* pages = Pages();
  return pages && !m_path.empty() ? pages->GetPageKind(Page()) : -1;
}

int32_t CFreeVarWnd::ItemCount() const {
  IVMDebugPage* pages = Pages();
  IVMDebugZubFile* names = Names();
  if (!pages || !names) return 0;
  const int32_t page = Page();
  switch (Kind()) {
    case kLocal:
      return std::max(names->GetNumofLocal(pages->GetPageOwner(page)), 0);
    case kArray:
      return m_document->GetCellCount(page);
    case kStruct: {
      const int32_t structIndex = pages->GetPageStruct(page);
      const int32_t entries = names->GetNumofMember(structIndex);
      int32_t items = 0;
      // Entries count cells, items count rows. Four entries of the types plain, 18, second cell,
      // plain take entry through 0, 1, 3, 4 and give 3 items.
      for (int32_t entry = 0; entry < entries; ++items)
        entry += IsTwoCellReference(names->GetMemberType(structIndex, entry)) ? 2 : 1;
      return items;
    }
    case kDelegate:
      return m_document->GetDelegateCount(page);
    default:
      return 0;
  }
}

int32_t CFreeVarWnd::ItemOf(int32_t row) const {
  // Rows 0 and 1 are the path and the rule, so items start at row 2.
  if (row < 2) return -1;
  IVMDebugPage* pages = Pages();
  IVMDebugZubFile* names = Names();
  if (Kind() != kStruct || !names) return row - 2;
  const int32_t structIndex = pages->GetPageStruct(Page());
  const int32_t entries = names->GetNumofMember(structIndex);
  int32_t entry = 0;
  // Walks the entries as ItemCount does. With the types plain, 18, second cell, plain, row 3 gives
  // entry 1 and row 4 gives entry 3. A row past the last item gives the entry count, so callers
  // check HasItem before they rely on the result.
  for (int32_t shown = 0; shown < row - 2 && entry < entries; ++shown)
    entry += IsTwoCellReference(names->GetMemberType(structIndex, entry)) ? 2 : 1;
  return entry;
}

// Compares the row, not ItemOf(row): in a struct with a two-cell reference the entry index can
// reach the item count while the row is still valid.
bool CFreeVarWnd::HasItem(int32_t row) const { return row >= 2 && row - 2 < ItemCount(); }

bool CFreeVarWnd::ItemType(int32_t item, int32_t& type) const {
  switch (Kind()) {
    case kLocal:
      return m_document->GetFrameLocalType(Page(), item, type);
    case kArray:
      return m_document->GetArrayElementType(Page(), type);
    case kStruct:
      return m_document->GetPageMemberType(Page(), item, type);
    default:
      return false;
  }
}

std::string CFreeVarWnd::GetPathText() const {
  std::string text;
  for (const PathStep& step : m_path) text += step.name;
  return text;
}

// The path and the rule keep their two lines even when the page has no items.
int32_t CFreeVarWnd::GetLineCount() { return m_path.empty() ? 0 : ItemCount() + 2; }

int32_t CFreeVarWnd::GetColumnCount() {
  switch (Kind()) {
    case kLocal:
    case kStruct:
      return m_typeWidth + m_nameWidth + m_valueWidth + 4;
    case kArray:
      return m_valueWidth + 11;
    case kDelegate:
      return 20;
    default:
      return 0;
  }
}

void CFreeVarWnd::Measure() {
  IVMDebugPage* pages = Pages();
  IVMDebugZubFile* names = Names();
  if (!pages || !names) return;
  const int32_t page = Page();
  switch (Kind()) {
    case kLocal: {
      const int32_t count = ItemCount();
      m_typeWidth = m_document->GetWidestFrameLocalType(page, count);
      m_nameWidth = m_document->GetWidestFrameLocalName(page, count);
      m_valueWidth = m_document->GetWidestFrameLocalValue(page, count);
      break;
    }
    case kArray:
      m_valueWidth = m_document->GetArrayValueWidth(page);
      break;
    case kStruct: {
      // The count of entries, second cells included. ItemCount() would be smaller by one for each
      // two-cell reference and could leave the last members unmeasured.
      const int32_t count = names->GetNumofMember(pages->GetPageStruct(page));
      m_typeWidth = m_document->GetWidestMemberType(page, count);
      m_nameWidth = m_document->GetPageMemberNameWidth(page);
      m_valueWidth = m_document->GetWidestMemberValue(page, count);
      break;
    }
    default:
      break;
  }
}

/* ===== drawing ===== */

int32_t CFreeVarWnd::DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) {
  if (row == 0) return DrawColored(dc, x, y, GetPathText(), kBlack);
  if (row == 1) {
    DrawRule(dc, y);
    return 0;
  }
  IVMDebugPage* pages = Pages();
  IVMDebugZubFile* names = Names();
  if (!pages || !names) return 0;
  // The draw calls move x along the row, so x0 keeps the left edge for DrawRowMark.
  const int32_t page = Page(), item = ItemOf(row), kind = Kind(), x0 = x;
  std::string typeText, label, valueText;
  int32_t cells = 0;
  switch (kind) {
    case kLocal:
    case kStruct: {
      // The three texts are read before anything is drawn, so a row that cannot be read stays
      // empty instead of half drawn.
      const bool read = kind == kLocal
                            ? m_document->GetFrameLocalTypeText(page, item, typeText) &&
                                  m_document->GetFrameLocalLabel(page, item, label) &&
                                  m_document->GetFrameLocalValueText(page, item, valueText)
                            : m_document->GetPageMemberTypeText(page, item, typeText) &&
                                  m_document->GetPageMemberLabel(page, item, label) &&
                                  m_document->GetPageMemberValueText(page, item, valueText);
      if (!read) return 0;
      const int32_t type = kind == kLocal ? names->GetLocalType(pages->GetPageOwner(page), item)
                                          : names->GetMemberType(pages->GetPageStruct(page), item);
      cells += DrawPadded(dc, x, y, typeText, kTypeTextColour, m_typeWidth);
      cells += DrawName(dc, x, y, label, m_nameWidth);
      cells += DrawColon(dc, x, y);
      cells += DrawColored(dc, x, y, valueText, TypeColour(type));
      // A call's locals always take the page mark.
      DrawRowMark(dc, x0, y, cells, row, kind == kLocal ? -1 : type);
      return cells;
    }
    case kArray: {
      int32_t type = 0;
      // The type is asked for the page, not the item: the elements of an array share one type.
      if (!m_document->GetArrayElementType(page, type) ||
          !m_document->GetArrayElementText(page, item, valueText))
        return 0;
      cells += DrawColored(dc, x, y, FormatString("[%6d]", item), kTypeTextColour);
      cells += DrawColon(dc, x, y);
      cells += DrawColored(dc, x, y, valueText, TypeColour(type));
      DrawRowMark(dc, x0, y, cells, row, type);
      return cells;
    }
    case kDelegate:
      if (!m_document->GetDelegateText(page, item, valueText)) return 0;
      cells += DrawColored(dc, x, y, FormatString("[%6d]", item), kBlack);
      cells += DrawColon(dc, x, y);
      cells += DrawColored(dc, x, y, valueText, kBlack);
      DrawRowMark(dc, x0, y, cells, row, -1);
      return cells;
    default:
      return 0;
  }
}

void CFreeVarWnd::FillLineBackground(int32_t row, CGdiCanvas& dc, int32_t x0, int32_t x1,
                                     int32_t y0, int32_t y1) {
  if (row == 1) return;  // the rule fills its own band
  CVarWnd::FillLineBackground(row, dc, x0, x1, y0, y1);
}

/* ===== row actions ===== */

bool CFreeVarWnd::SelectRow(int32_t row) {
  if (m_path.empty()) return false;
  const int32_t kind = Kind(), page = Page(), item = ItemOf(row);
  // The page's kind may have changed since it was opened. The click then counts as handled and
  // changes nothing.
  if (!IsShownKind(kind)) return true;
  if (!HasItem(row)) return false;
  // ItemType has no answer for a delegate's entries, so they are dealt with before it is asked.
  if (kind == kDelegate) {
    int32_t object = -1;
    std::string text;
    if (!m_document->GetDelegateObject(page, item, object) ||
        !m_document->GetDelegateText(page, item, text))
      return false;
    OpenPage(object, "." + text, false);
    return true;
  }
  int32_t type = 0;
  if (!ItemType(item, type)) return false;
  // Must happen before OpenPage, which makes another step the last one. GoBack restores both
  // values, and StepSibling counts from the row.
  m_path.back().row = row;
  m_path.back().scroll = VerticalPosition();
  if (!IsPageHolding(type)) {
    m_selected = row;
    return true;
  }
  int32_t cell = -1;
  std::string name;
  if (!m_document->GetCell(page, item, cell)) return false;
  // GetPathText joins the names without separators, so each brings its own: the steps "a", ".b"
  // and "[3]" read "a.b[3]".
  if (kind == kArray) {
    name = FormatString("[%d]", item);
  } else {
    std::string label;
    const bool named = kind == kLocal ? m_document->GetFrameLocalLabel(page, item, label)
                                      : m_document->GetPageMemberLabel(page, item, label);
    if (!named) return false;
    name = "." + label;
  }
  OpenPage(cell, name, false);
  return true;
}

bool CFreeVarWnd::ActivateRow(HWND window, int32_t row) {
  const int32_t kind = Kind();
  if (kind != kLocal && kind != kArray && kind != kStruct) return true;
  const int32_t item = ItemOf(row);
  int32_t type = 0;
  if (!HasItem(row) || !ItemType(item, type)) return false;
  // EditValue gets the window row, not the item, because GetRowValue and SetRowValue of this class
  // take rows.
  if (!IsPageHolding(type)) EditValue(window, row);
  return true;
}

bool CFreeVarWnd::RightClickRow(int32_t) {
  // The first step stays on a right click, although GoBack itself would remove it and leave the
  // view empty, as a click on a plain global can.
  if (m_path.size() < 2) return false;
  GoBack();
  return true;
}

bool CFreeVarWnd::GetRowValue(int32_t row, int32_t& type, int32_t& cell) {
  IVMDebugPage* pages = Pages();
  IVMDebugZubFile* names = Names();
  const int32_t kind = Kind(), page = Page(), item = ItemOf(row);
  if (!pages || !names || !HasItem(row)) return false;
  switch (kind) {
    case kLocal:
      type = names->GetLocalType(pages->GetPageOwner(page), item);
      break;
    case kArray:
      if (!m_document->GetArrayElementType(page, type)) return false;
      break;
    case kStruct:
      type = names->GetMemberType(pages->GetPageStruct(page), item);
      break;
    default:
      return false;
  }
  // The item is an entry index that counts hidden second cells, so a two-cell reference gives its
  // first cell.
  return m_document->GetCell(page, item, cell);
}

bool CFreeVarWnd::SetRowValue(int32_t row, int32_t cell) {
  // GetRowValue also checks that the row shows an item, so ItemOf gives a valid one for the write.
  // The old value itself is not used.
  int32_t type = 0, old = 0;
  // Only numbers and bools are written: a page-holding cell never changes from here.
  if (!GetRowValue(row, type, old) || !IsWritableType(type)) return false;
  return m_document->SetCell(Page(), ItemOf(row), cell);
}

// Item row 0 becomes window row 2. A negative row passes unchanged, since -1 + 2 would be the
// rule's row.
void CFreeVarWnd::SelectAndShow(int32_t row) { CVarWnd::SelectAndShow(row >= 0 ? row + 2 : row); }

int64_t CFreeVarWnd::OnKeyDown(HWND hwnd, uint64_t wParam, int64_t lParam) {
  // Up and Down are used up here even when there is no neighbour to step to.
  if (wParam == uint64_t(platform::VK_UP)) {
    StepSibling(-1);
    return 0;
  }
  if (wParam == uint64_t(platform::VK_DOWN)) {
    StepSibling(1);
    return 0;
  }
  return CVarWnd::OnKeyDown(hwnd, wParam, lParam);
}

/* ===== the path ===== */

void CFreeVarWnd::StepSibling(int32_t step) {
  IVMDebugPage* pages = Pages();
  // The size is tested first, so the index of the step before the last is valid.
  if (!pages || m_path.size() < 2 || pages->GetPageKind(m_path[m_path.size() - 2].page) != kArray)
    return;
  m_path.pop_back();
  const int32_t row = m_path.back().row;
  // The stored row is the element just left. From row 2, element 0, Up tries row 1, which holds no
  // item, so row 2 is selected again and its page reopened.
  if (!SelectRow(row + step)) SelectRow(row);
  Refresh();
  ShowPathInStatus();
}

void CFreeVarWnd::OpenPage(int32_t page, const std::string& name, bool clear) {
  if (!m_path.empty() && page == m_path.back().page) return;
  // Cleared before the kind is tested, so a page that cannot be shown still drops the selection.
  m_selected = -1;
  IVMDebugPage* pages = Pages();
  if (!pages || !IsShownKind(pages->GetPageKind(page))) return;
  // The old path goes only once the new page is accepted; a refused page leaves it whole.
  if (clear) m_path.clear();
  m_path.push_back({page, -1, 0, name});
  // Measure reads the last step's page, so it has to follow the push.
  Measure();
  Refresh();
  ShowPathInStatus();
}

void CFreeVarWnd::GoBack() {
  if (m_path.empty()) return;
  m_path.pop_back();
  if (m_path.empty()) {
    m_selected = -1;
  } else {
    m_selected = m_path.back().row;
    if (m_path.back().scroll >= 0) EnsureRowVisible(m_path.back().scroll, false);
  }
  Refresh();
  ShowPathInStatus();
}

void CFreeVarWnd::ShowPathInStatus() {
  if (!m_status) return;
  m_status->m_objectPath = GetPathText();
  m_status->Update();
}

}  // namespace dpvariable
