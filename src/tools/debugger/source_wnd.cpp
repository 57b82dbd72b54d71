// The source view: lines, colours, underlines, the cursor, the context menu and the value tip.
#include "tools/debugger/source_wnd.h"

#include <algorithm>

#include "iface/debug.h"
#include "platform/codepage.h"
#include "platform/format_string.h"
#include "platform/win32only/window_ops.h"
#include "tools/debugger/app_window.h"
#include "tools/debugger/bp_window.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/pane_menu.h"
#include "tools/debugger/token_result.h"
#include "tools/kit/text_memory.h"

namespace dpanalysis {

namespace {

// Draws the followed script source and answers the mouse over it. The number of the shown file
// lives in g_debuggerState, so Followed looks the source up anew and gives null when the number
// fits no loaded one. Mouse positions become lines and columns through the scroll offsets, and
// FindVarSourceAt matches them to the debug file's records, which feed the value tip and the
// double-click. Apart from taking the focus, clicks act only while the debugger is paused; the tip
// does not wait for a pause.
const char* const kKeywords[] = {
    "void",   "int",    "float",       "string",   "bool",    "const",   "array",
    "struct", "class",  "functype",    "delegate", "ref",     "ifdef",   "ifndef",
    "endif",  "assert", "objectgroup", "system",   "this",    "private", "public",
    "if",     "else",   "while",       "for",      "do",      "break",   "continue",
    "return", "goto",   "switch",      "case",     "default", "jump",    "jumps",
};

// The tip's colour index by the record's scope number.
int32_t BalloonColourIndex(int number) { return number >= 0 && number <= 3 ? number + 1 : 0; }

}  // namespace

CSourceWnd::CSourceWnd() : m_keywords(std::begin(kKeywords), std::end(kKeywords)) {}

// The tip is taken down here too, for a view that goes away without passing through OnDestroy.
CSourceWnd::~CSourceWnd() { m_balloon.Window().Destroy(); }

bool CSourceWnd::Create(HWND parent) {
  // Sources added before this call are lost, so AddSource has to come after Create.
  m_sources.clear();
  return CTextChildWnd::Create(parent);
}

void CSourceWnd::PreCreate() {
  win32only::WindowParams& params = Params();
  params.className = "DPAnalysis_SourceChildWnd";
  // CS_DBLCLKS asks for double-click messages; without it OnLButtonDblClk would not be reached.
  params.classStyle = win32only::CS_VREDRAW | win32only::CS_HREDRAW | win32only::CS_DBLCLKS;
  params.title.clear();
  params.x = win32only::CW_USEDEFAULT;
  params.y = win32only::CW_USEDEFAULT;
  params.width = 600;
  params.height = win32only::CW_USEDEFAULT;
  // The host has no sunken client edge: a border stands for it.
  params.style =
      platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_CLIPCHILDREN | platform::WS_BORDER;
}

bool CSourceWnd::AddSource(const std::string& name, IMemory* text) {
  auto source = std::make_unique<CSourceInfo>();
  if (!source->Load(name, text)) return false;
  // The position in this list is the file number that Followed and the debug file's records use,
  // so sources must be added in file order. A failed load adds nothing.
  m_sources.push_back(std::move(source));
  return true;
}

CSourceInfo* CSourceWnd::Followed() {
  const int32_t file = g_debuggerState.m_followedFile;
  return file >= 0 && size_t(file) < m_sources.size() ? m_sources[size_t(file)].get() : nullptr;
}

void CSourceWnd::ShowFileLine(int32_t file, int32_t lineNumber) {
  m_selectedFile = file;
  m_selectedLine = lineNumber - 1;
  const bool changed = g_debuggerState.m_followedFile != file;
  g_debuggerState.m_followedFile = file;
  // The selection and the followed file are stored even without a window, so a later paint finds
  // them.
  if (!win32only::IsWindow(m_hwnd)) return;
  // Another file has another number of lines, so the layout is redone before ScrollToLine reads
  // the scroll state.
  if (changed) Relayout();
  ScrollToLine(m_selectedLine);
  win32only::InvalidateRect(m_hwnd);
  win32only::UpdateWindow(m_hwnd);
}

void CSourceWnd::Relayout() {
  win32only::RECT client;
  if (!win32only::GetClientRect(m_hwnd, &client)) return;
  // The size has not changed; the message only makes the size handler run again for the new text.
  win32only::SendMessage(m_hwnd, platform::WM_SIZE, 0,
                         platform::MakeLParam(client.right, client.bottom));
}

void CSourceWnd::ScrollToLine(int32_t line) {
  win32only::RECT client;
  win32only::SCROLLINFO info;
  if (!win32only::GetClientRect(m_hwnd, &client) ||
      !win32only::GetScrollInfo(m_hwnd, platform::SB_VERT, &info))
    return;
  const int32_t visible = client.bottom / LineHeight();
  // A line already in view leaves the position alone, so the text does not jump while moving
  // between near lines.
  if (line >= info.pos && line <= info.pos + visible) return;
  win32only::SCROLLINFO set;
  set.mask = win32only::SIF_POS;
  set.pos = std::max(0, line - visible / 2);
  win32only::SetScrollInfo(m_hwnd, platform::SB_VERT, set);
}

void CSourceWnd::ScrollOffsets(int32_t* x, int32_t* y) {
  win32only::SCROLLINFO horizontal, vertical;
  win32only::GetScrollInfo(m_hwnd, platform::SB_HORZ, &horizontal);
  win32only::GetScrollInfo(m_hwnd, platform::SB_VERT, &vertical);
  *x = horizontal.pos;
  *y = vertical.pos;
}

int32_t CSourceWnd::GetLineCount() {
  CSourceInfo* source = Followed();
  return source ? int32_t(source->m_memory.m_lines.size()) : 0;
}

int32_t CSourceWnd::GetColumnCount() {
  CSourceInfo* source = Followed();
  // While no source is followed, 80 columns stand in for the widest line.
  return source ? source->m_memory.m_widest : 80;
}

bool CSourceWnd::IsKeyword(const std::string& token) { return m_keywords.count(token) != 0; }

bool CSourceWnd::IsInComment(size_t offset) {
  CSourceInfo* source = Followed();
  // The offset counts from the start of the line being drawn, so the answer is right only while
  // m_lineOffset belongs to that line.
  return source && source->IsInComment(m_lineOffset + offset);
}

bool CSourceWnd::LineColours(int32_t row, COLORREF* background, COLORREF* text, bool* textSet) {
  const CDebuggerState& state = g_debuggerState;
  const int32_t file = state.m_followedFile;
  *textSet = true;
  *text = kHighlightTextColour;
  // The order of the tests is the priority: the current line wins over the selected one, and that
  // over a breakpoint. A breakpoint on the current line therefore does not show in its own colour.
  if (file == state.m_currentFile && row == state.m_currentLine) {
    *background = kCurrentLineColour;
    return true;
  }
  // The selected line changes only its background; textSet tells DrawLine to leave the text colour
  // as it is.
  if (file == m_selectedFile && row == m_selectedLine) {
    *background = kSelectedLineColour;
    *textSet = false;
    return true;
  }
  if (m_bpWnd && m_bpWnd->Has(file, row)) {
    *background = kBreakLineColour;
    return true;
  }
  return false;
}

int32_t CSourceWnd::DrawLine(CGdiCanvas& dc, int32_t row, int32_t x, int32_t y) {
  CSourceInfo* source = Followed();
  // A row without text reports a width of 0 columns and draws nothing.
  if (!source || row < 0 || size_t(row) >= source->m_memory.m_lines.size()) return 0;
  const char* line = source->m_memory.m_lines[size_t(row)];
  if (!line) return 0;
  COLORREF background = 0, text = 0;
  bool textSet = false;
  const bool coloured = LineColours(row, &background, &text, &textSet);
  if (coloured) {
    dc.SetBkColor(background);
    if (textSet) SetTextColorCached(dc, text);
  }
  // Set before the text is drawn, because IsInComment adds it to positions within the line.
  m_lineOffset = source->LineOffset(line);
  DrawColoredText(dc, x, y, line);
  if (coloured) {
    // The canvas outlives this row, so black on white is put back for whatever is drawn next.
    dc.SetBkColor(RGB(255, 255, 255));
    SetTextColorCached(dc, RGB(0, 0, 0));
  }
  return CountColumns(line);
}

void CSourceWnd::FillLineBackground(int32_t row, CGdiCanvas& dc, int32_t x0, int32_t x1, int32_t y0,
                                    int32_t y1) {
  COLORREF background = RGB(255, 255, 255), text = 0;
  bool textSet = false;
  // Asks the same LineColours as DrawLine, so the filled strip and the background behind the
  // letters agree. White stands when no rule matches.
  if (!Followed() || !LineColours(row, &background, &text, &textSet))
    background = RGB(255, 255, 255);
  dc.FillRect(x0, y0, x1, y1, background);
}

void CSourceWnd::AfterDraw(CGdiCanvas& dc) {
  int32_t scrollX = 0, scrollY = 0;
  ScrollOffsets(&scrollX, &scrollY);
  const int32_t lineHeight = LineHeight(), columnWidth = ColumnWidth();
  // The cursor line needs no debug information, so it is drawn before the return below. A negative
  // line or column means that no cursor has been set.
  if (m_cursorColumn >= 0 && m_cursorLine >= 0) {
    const int32_t y = m_rowHeight + lineHeight * (m_cursorLine - scrollY) - 1;
    dc.FillRect(0, y, m_clientWidth, y + 1, RGB(0, 0, 0));
  }
  const int32_t file = g_debuggerState.m_followedFile;
  if (!m_debugFile || !Followed()) return;
  const int32_t xOffset = scrollX * columnWidth, yOffset = scrollY * lineHeight;
  const int32_t count = m_debugFile->GetVarSourceCount(file);
  for (int32_t i = 0; i < count; ++i) {
    IDebugFileVarSource* record = m_debugFile->GetVarSource(file, i);
    if (!record) continue;
    // The record's first and third values are its start and end columns, the second its line.
    // Columns 4 to 9 at 8 pixels each, scrolled by 2 columns and with no left margin, run from 16
    // to 56.
    const int32_t left = record->GetValue1() * columnWidth - m_leftMargin - xOffset;
    const int32_t right = record->GetValue3() * columnWidth - m_leftMargin - xOffset;
    // Adding the row height to the top of the record's line puts the red line beneath the text
    // instead of through it.
    const int32_t y = record->GetValue2() * lineHeight + m_rowHeight - yOffset;
    dc.FillRect(left, y, right, y + 1, RGB(255, 0, 0));
  }
}

IDebugFileVarSource* CSourceWnd::FindVarSourceAt(int32_t x, int32_t y) {
  const int32_t file = g_debuggerState.m_followedFile;
  if (!m_debugFile || !Followed()) return nullptr;
  int32_t scrollX = 0, scrollY = 0;
  ScrollOffsets(&scrollX, &scrollY);
  const int32_t lineHeight = LineHeight(), columnWidth = ColumnWidth();
  const int32_t xOffset = scrollX * columnWidth, yOffset = scrollY * lineHeight;
  const int32_t count = m_debugFile->GetVarSourceCount(file);
  for (int32_t i = 0; i < count; ++i) {
    IDebugFileVarSource* record = m_debugFile->GetVarSource(file, i);
    if (!record) continue;
    // The same sums as for the underlines in AfterDraw; if one changes, the other must too, or the
    // mouse would no longer match what is underlined.
    const int32_t left = record->GetValue1() * columnWidth - m_leftMargin - xOffset;
    const int32_t right = record->GetValue3() * columnWidth - m_leftMargin - xOffset;
    const int32_t top = record->GetValue2() * lineHeight - yOffset;
    // Right and bottom edges are exclusive, so two records that touch never both match. Where
    // records overlap, the first in the file's order wins.
    if (x >= left && x < right && y >= top && y < top + lineHeight) return record;
  }
  return nullptr;
}

/* ===== messages ===== */

int64_t CSourceWnd::OnCreate(HWND hwnd, uint64_t wParam, int64_t lParam) {
  return CTextChildWnd::OnCreate(hwnd, wParam, lParam);
}

void CSourceWnd::SetCursorAt(HWND hwnd, int64_t lParam) {
  int32_t scrollX = 0, scrollY = 0;
  ScrollOffsets(&scrollX, &scrollY);
  // A column width of 0 is raised to 1 to avoid dividing by zero. At x 50, with 8-pixel columns
  // and a scroll position of 3, the column is 3 + 6 = 9.
  m_cursorColumn = scrollX + platform::LowWord(lParam) / std::max(ColumnWidth(), 1);
  m_cursorLine = scrollY + platform::HighWord(lParam) / LineHeight();
  if (m_appWindow) {
    // The main window has its own copy of the cursor's place, which must move together with the
    // view's.
    m_appWindow->m_cursorFile = g_debuggerState.m_followedFile;
    m_appWindow->m_cursorLine = m_cursorLine;
  }
  win32only::InvalidateRect(hwnd);
}

int64_t CSourceWnd::OnLButtonUp(HWND hwnd, uint64_t, int64_t lParam) {
  // The focus is taken before the pause test, so a click on the view of a running program still
  // gives it the keyboard.
  win32only::SetFocus(hwnd);
  if (!g_debuggerState.m_paused) return 0;
  SetCursorAt(hwnd, lParam);
  win32only::UpdateWindow(hwnd);
  if (m_status && m_status->m_hwnd) {
    const std::string text = FormatString(platform::Sys("%d行"), m_cursorLine + 1);
    // The low byte of the number picks part 1, the second part of the status bar. SendMessage
    // returns after the message is handled, so the local string lives long enough.
    win32only::SendMessage(m_status->m_hwnd, SB_SETTEXTA, 1 | SBT_NOBORDERS,
                           reinterpret_cast<int64_t>(text.c_str()));
  }
  return 0;
}

int64_t CSourceWnd::OnLButtonDblClk(HWND hwnd, uint64_t, int64_t lParam) {
  win32only::SetFocus(hwnd);
  if (!g_debuggerState.m_paused) return 0;
  SetCursorAt(hwnd, lParam);
  win32only::UpdateWindow(hwnd);
  IDebugFileVarSource* record =
      FindVarSourceAt(platform::LowWord(lParam), platform::HighWord(lParam));
  if (!record) return 0;
  const CTokenResult value = CTokenResult::FromVarSource(record, m_vm);
  // Computed values (int, float, text, bool) live nowhere in the VM.
  const int32_t type = value.m_type;
  // Without a page and slot there is nothing to show, so invalid and computed values end here,
  // before the callback.
  if (!value.m_valid || type == 2 || type == 3 || type == 4 || type == 48) return 0;
  if (m_showVariable) m_showVariable(value.m_page, value.m_slot);
  return 0;
}

int64_t CSourceWnd::OnRButtonUp(HWND hwnd, uint64_t, int64_t lParam) {
  win32only::SetFocus(hwnd);
  if (!g_debuggerState.m_paused) return 0;
  SetCursorAt(hwnd, lParam);
  // Stored before the menu opens, so that a command chosen from it finds the place clicked. The
  // hand-off line counts from 1, unlike m_cursorLine.
  g_debuggerState.m_handOffFile = g_debuggerState.m_followedFile;
  g_debuggerState.m_handOffLine = m_cursorLine + 1;
  TrackPaneMenu(hwnd, platform::LowWord(lParam), platform::HighWord(lParam),
                {{40049, "ﾌﾞﾚｲｸﾎﾟｲﾝﾄの挿入/削除(&I)"},
                 {40052, "ﾌﾞﾚｲｸﾎﾟｲﾝﾄを挿入して実行(&R)"},
                 {0, ""},
                 {40203, "ｿｰｽﾌｧｲﾙを開く(&F)"}});
  return 0;
}

int64_t CSourceWnd::OnMouseMove(HWND hwnd, uint64_t, int64_t lParam) {
  win32only::SetCursor(win32only::SystemCursor::kArrow);
  IDebugFileVarSource* record =
      FindVarSourceAt(platform::LowWord(lParam), platform::HighWord(lParam));
  CBalloonWindow& tip = m_balloon.Window();
  if (!record) {
    // Leaving a record takes the tip down, so it never describes something the mouse is no longer
    // over.
    tip.Destroy();
    return 0;
  }
  // Scope numbers 0 to 3 give colours 1 to 4, and any other gives 0. Set before the tip is shown
  // or updated, so that the new text and its colour belong to the same record.
  tip.m_colourIndex = BalloonColourIndex(record->GetNumber());
  const std::string text = CTokenResult::FromVarSource(record, m_vm).GetDescription();
  // A tip already up is kept and given the new text; its value is worked out again on each move
  // over a record.
  if (tip.IsShown()) {
    tip.SetText(text);
    win32only::UpdateWindow(tip.Handle());
  } else {
    tip.Show(hwnd, text);
  }
  return 0;
}

int64_t CSourceWnd::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  if (message == platform::WM_MOUSELEAVE) {
    // Once the mouse is outside, no further move arrives here to take the tip down, so leaving has
    // to do it.
    m_balloon.Window().Destroy();
    return 0;
  }
  return CTextChildWnd::OnMessage(hwnd, message, wParam, lParam);
}

int64_t CSourceWnd::OnDestroy(HWND hwnd, uint64_t wParam, int64_t lParam) {
  m_balloon.Window().Destroy();
  // With the list empty Followed gives null, so a draw or lookup that still arrives finds no
  // source and stops early.
  m_sources.clear();
  return CTextChildWnd::OnDestroy(hwnd, wParam, lParam);
}

}  // namespace dpanalysis
