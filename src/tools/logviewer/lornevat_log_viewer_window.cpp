// The stand-alone log window: its scroll bars, text view, messages, menu and position file.
#include "tools/logviewer/lornevat_log_viewer_window.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/format_string.h"
#include "platform/host/display.h"
#include "platform/host/host_services.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "platform/win32only/window_ops.h"
#include "tools/kit/gdi_canvas.h"
#include "tools/logviewer/lornevat_log_viewer_list.h"

namespace lornevat {

namespace {

using dpanalysis::CGdiCanvas;
using dpanalysis::RGB;

// Runs a log window built from a top-level frame and one child pane. Open makes the frame, whose
// WM_CREATE makes the pane, and OnMessage then sorts messages between the two by handle. New text
// reaches the screen through Refresh, which takes the line count and the widest line into the
// scroll bars, goes to the end when auto scroll is on and repaints. Painting asks the pane's bars
// for the positions, since no copy is kept here. Destroying the frame saves its place for the next
// opening.
constexpr dpanalysis::COLORREF kWhite = RGB(255, 255, 255);
constexpr dpanalysis::COLORREF kBlack = RGB(0, 0, 0);
// SB_TOP and SB_BOTTOM: one step, as the line codes.
constexpr uint32_t kScrollTop = 6;
constexpr uint32_t kScrollBottom = 7;

}  // namespace

/* ===== scroll bars ===== */

CWindowHScroll::CWindowHScroll() : CWindowScroll(platform::SB_HORZ) {}
CWindowVScroll::CWindowVScroll() : CWindowScroll(platform::SB_VERT) {}

int32_t CWindowScroll::Position() const {
  win32only::SCROLLINFO info;
  return win32only::GetScrollInfo(m_pane, m_bar, &info) ? info.pos : 0;
}

void CWindowScroll::Update() {
  win32only::SCROLLINFO info;
  info.mask = win32only::SIF_RANGE | win32only::SIF_PAGE | win32only::SIF_POS;
  info.min = 0;
  // Positions count from 0: with 100 lines and a page of 30 the bar covers 0 .. 99, and the last
  // page starts at position 70.
  info.max = m_range > 0 ? m_range - 1 : 0;
  info.page = uint32_t(std::max(m_page, 0));
  // The current position is handed back along with the new range and page, so that the bar can
  // hold it within them when the list has become shorter.
  info.pos = Position();
  win32only::SetScrollInfo(m_pane, m_bar, info);
}

void CWindowScroll::SetPosition(int32_t position) {
  win32only::SCROLLINFO info;
  info.mask = win32only::SIF_POS;
  info.pos = position;
  win32only::SetScrollInfo(m_pane, m_bar, info);
}

void CWindowScroll::MoveTo(int32_t position) {
  win32only::SCROLLINFO info;
  if (!win32only::GetScrollInfo(m_pane, m_bar, &info)) return;
  position = std::max(position, info.min);
  if (position >= info.max) position = info.max - 1;
  SetPosition(position);
}

void CWindowScroll::Move(int32_t delta) {
  // The sum is taken in 64 bits and clamped, because a position near INT32_MAX plus a page would
  // overflow int32_t.
  MoveTo(int32_t(std::clamp<int64_t>(int64_t(Position()) + delta, INT32_MIN, INT32_MAX)));
}

void CWindowScroll::Scroll(uint32_t code, int32_t track) {
  switch (code) {
    case platform::SB_LINEUP:
    case kScrollTop:
      Move(-1);
      break;
    case platform::SB_LINEDOWN:
    case kScrollBottom:
      Move(1);
      break;
    case platform::SB_PAGEUP:
      Move(-m_page);
      break;
    case platform::SB_PAGEDOWN:
      Move(m_page);
      break;
    case platform::SB_THUMBTRACK:
      MoveTo(track);
      break;
    default:
      // Codes without a case, such as SB_ENDSCROLL, only put the current position through MoveTo's
      // limits; the thumb has already been followed by SB_THUMBTRACK.
      MoveTo(Position());
      break;
  }
}

/* ===== text view ===== */

CTextView::CTextView() {
  m_font.SetFaceName(platform::Sys("黑体"));
  // The font is as tall as the row step, because Paint puts row k at y = 16 * k.
  m_font.SetHeight(kLineHeight);
  m_font.SetWeight(400);
}

void CTextView::Resize(int32_t width, int32_t height) {
  if (width > 0 && height > 0)
    m_back.Create(width, height, 32);
  else
    m_back.Destroy();
}

namespace {

// Draws one line's characters from x (64-bit: a far horizontal position must not wrap),
// skipping those left of the view and stopping past its right edge.
void DrawLine(CGdiCanvas& dc, const std::string& text, int64_t x, int32_t y, int32_t width) {
  size_t i = 0;
  // With left = 10 a line starts at x = 4 - 80 = -76. One-byte characters 0 to 8 end at -4 or
  // before and are skipped; character 9 spans -4 .. 4 and is drawn, then covered by the margin
  // Paint fills last.
  while (i < text.size() && x < width) {
    const size_t n = std::max<size_t>(CharLength(text, i), 1);
    const int64_t advance =
        int64_t(dpanalysis::CharCells(text.data() + i, n)) * CTextView::kCharWidth;
    if (x + advance > 0) dc.TextOut(int(x), y, text.data() + i, n);
    x += advance;
    i += n;
  }
}

}  // namespace

void CTextView::Paint(HWND pane, const CLogList* list, int32_t top, int32_t left) {
  win32only::CWindowSurface surface(pane);
  CGdiCanvas window(&surface);
  if (!list || !m_back.IsCreated()) {
    window.FillRect(0, 0, surface.GetWidth(), surface.GetHeight(), kWhite);
    return;
  }
  const int32_t width = m_back.GetWidth(), height = m_back.GetHeight();
  m_back.Fill(255, 255, 255);
  CGdiCanvas dc(&m_back);
  dc.SelectFont(&m_font);
  dc.SetTextColor(kBlack);
  dc.SetBkColor(kWhite);
  const int64_t x = kLeftMargin - int64_t(kCharWidth) * left;
  // The extra row is the partly visible one at the bottom: a height of 100 gives 100 / 16 + 1 = 7
  // rows, the seventh starting at y = 96.
  const int32_t rows = height / kLineHeight + 1;
  for (int32_t k = 0; k < rows; ++k) {
    const int64_t line = int64_t(top) + k;
    if (line < 0) continue;
    if (line >= list->LineCount()) break;
    DrawLine(dc, list->Line(int32_t(line)).Text(), x, kLineHeight * k, width);
  }
  // Filled after the text, because a line scrolled to the left draws into the margin.
  dc.FillRect(0, 0, kLeftMargin, height, kWhite);
  window.BitBlt(0, 0, width, height, dc, 0, 0);
}

/* ===== the window ===== */

CLogViewerWindow::CLogViewerWindow() = default;

CLogViewerWindow::~CLogViewerWindow() {
  // Closed while this object is whole, so WM_DESTROY still saves the place.
  Close();
  // The member windows are destroyed after this body. Without a callback, a message they still
  // raise cannot enter OnMessage of an object that is half gone.
  m_textView.Pane().Params().callback = nullptr;
  m_window.Params().callback = nullptr;
}

void CLogViewerWindow::BuildMenu() {
  m_fileMenu.CreatePopup();
  m_fileMenu.AppendItem(-1, platform::Sys("名前を付けて保存(A)..."), kCommandSaveAs);
  m_fileMenu.AppendItem(-1, "", 0);
  m_fileMenu.AppendItem(-1, platform::Sys("閉じる(C)"), kCommandClose);
  m_windowMenu.CreatePopup();
  m_windowMenu.AppendItem(-1, platform::Sys("自動ｽｸﾛｰﾙ(S)"), kCommandAutoScroll);
  m_menu.CreatePopup();
  m_menu.InsertPopup(platform::Sys("ﾌｧｲﾙ(F)"), m_fileMenu.Handle());
  m_menu.InsertPopup(platform::Sys("ｳｨﾝﾄﾞｳ(W)"), m_windowMenu.Handle());
}

void CLogViewerWindow::ShowMenu() {
  if (platform::ToolFrame* frame = win32only::FrameOf(m_window.Handle()))
    frame->SetMenuBar(win32only::ToMenuBar(m_menu.Handle()));
}

bool CLogViewerWindow::Open(const std::string& title, const std::string& folder) {
  if (IsOpen()) return true;
  platform::HostServices* host = platform::ProcessHostServices();
  if (!host) return false;
  m_title = title;
  // The window keeps its own copy, which must be set before LoadPosition reads it. SavePosition
  // uses the same copy at closing, so a folder set while the window is open does not change where
  // this window's place goes.
  m_folder = folder;
  BuildMenu();
  WindowPlace place;
  if (!LoadPosition(&place)) place = WindowPlace{};
  win32only::WindowParams& params = m_window.Params();
  params.className = "LornevatLogViewerWindowClass";
  params.title = m_title;
  params.style = platform::WS_OVERLAPPEDWINDOW | platform::WS_VISIBLE;
  params.x = place.x;
  params.y = place.y;
  params.width = place.width;
  params.height = place.height;
  params.role = platform::WindowRole::kTool;
  // Must be set before Create: WM_CREATE arrives while Create runs, and OnCreate makes the pane
  // from there.
  params.callback = this;
  if (!params.Create(*host)) return false;
  // Comes after Create, because OnCreate sets the auto scroll mark that the menu bar has to show.
  ShowMenu();
  m_window.Handle()->Show(platform::WindowVisibility::kShown);
  if (m_setting && m_setting->m_autoScroll) m_vscroll.SetPosition(m_vscroll.Range());
  Repaint();
  return IsOpen();
}

bool CLogViewerWindow::Close() {
  if (!IsOpen()) return true;
  win32only::DestroyWindow(m_window.Handle());
  return !IsOpen();
}

void CLogViewerWindow::UpdateRanges() {
  m_hscroll.SetRange(m_list ? m_list->WidestLine() : 0);
  m_vscroll.SetRange(m_list ? m_list->LineCount() : 0);
  m_hscroll.Update();
  m_vscroll.Update();
}

// InvalidateRect marks the pane and UpdateWindow paints it before returning, so added text shows
// without waiting for the message loop.
void CLogViewerWindow::Repaint() {
  HWND pane = m_textView.Pane().Handle();
  win32only::InvalidateRect(pane);
  win32only::UpdateWindow(pane);
}

void CLogViewerWindow::Refresh() {
  if (!IsOpen()) return;
  UpdateRanges();
  // Asks for the line count, one past the last line, and leaves it to the bar to stop at the last
  // page: 100 lines with a page of 30 end at position 70. UpdateRanges has to run first, or the
  // bar would still stop at the old end.
  if (m_setting && m_setting->m_autoScroll) m_vscroll.SetPosition(m_vscroll.Range());
  Repaint();
}

int64_t CLogViewerWindow::OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) {
  // The null test is needed because m_top and m_pane are null while no window exists, and a null
  // hwnd would match them.
  if (hwnd && hwnd == m_top) return OnTopMessage(hwnd, message, wParam, lParam);
  if (hwnd && hwnd == m_pane) return OnPaneMessage(hwnd, message, wParam, lParam);
  // WM_CREATE comes before the handles are known here: the records tell which window it is.
  if (message == platform::WM_CREATE && hwnd == m_window.Params().handle) return OnCreate(hwnd);
  if (message == platform::WM_CREATE && hwnd == m_textView.Pane().Params().handle) {
    // From here on the pane's messages pass the m_pane test in OnMessage, and OnCreate can use the
    // handle as soon as its Create call returns.
    m_pane = hwnd;
    m_hscroll.SetWindow(hwnd);
    m_vscroll.SetWindow(hwnd);
    return 0;
  }
  return win32only::DefWindowProc(hwnd, message, wParam, lParam);
}

int64_t CLogViewerWindow::OnCreate(HWND hwnd) {
  // Answering -1 to WM_CREATE makes the creation fail, so a missing font or pane ends in Open
  // returning false.
  if (!m_textView.CreateFont()) return -1;
  int32_t width = 0, height = 0;
  hwnd->GetClientSize(&width, &height);
  win32only::WindowParams& pane = m_textView.Pane().Params();
  pane.className = "LornevatLogViewerTextView";
  pane.style = platform::WS_CHILD | platform::WS_VISIBLE;
  pane.parent = hwnd;
  pane.x = 0;
  pane.y = 0;
  pane.width = width;
  pane.height = height;
  pane.callback = this;
  platform::HostServices* host = platform::ProcessHostServices();
  if (!host || !pane.Create(*host)) return -1;
  // Set only once the pane exists. A frame whose creation failed gets its WM_DESTROY through
  // DefWindowProc, so it does not overwrite the stored place.
  m_top = hwnd;
  // Possible only now: the pane's WM_CREATE has attached both bars to their window.
  UpdateRanges();
  m_windowMenu.SetRadioCheck(kCommandAutoScroll, m_setting && m_setting->m_autoScroll);
  win32only::SetFocus(m_pane);
  return 0;
}

void CLogViewerWindow::OnDestroy(HWND hwnd) {
  // Works from the hwnd of the message, because m_window has given up its handle by the time
  // WM_DESTROY arrives.
  SavePosition(hwnd);
  m_top = nullptr;
  m_textView.Release();
}

int64_t CLogViewerWindow::OnTopMessage(HWND hwnd, uint32_t message, uint64_t wParam,
                                       int64_t lParam) {
  switch (message) {
    case platform::WM_SIZE:
      if (m_pane)
        win32only::MoveWindow(m_pane, 0, 0, platform::LowWord(lParam), platform::HighWord(lParam));
      return 0;
    case platform::WM_COMMAND:
      OnCommand(uint32_t(wParam & 0xFFFF));
      return 0;
    case platform::WM_KEYDOWN:
      // Keys go to the window with the focus, which may be the frame or the pane, so both handlers
      // pass them to the same method. The wheel is treated alike.
      if (OnKeyDown(wParam)) return 0;
      break;
    case platform::WM_MOUSEWHEEL:
      OnWheel(wParam);
      return 0;
    case platform::WM_DESTROY:
      OnDestroy(hwnd);
      return 0;
    default:
      break;
  }
  return win32only::DefWindowProc(hwnd, message, wParam, lParam);
}

int64_t CLogViewerWindow::OnPaneMessage(HWND hwnd, uint32_t message, uint64_t wParam,
                                        int64_t lParam) {
  switch (message) {
    case platform::WM_SIZE: {
      const int32_t width = platform::LowWord(lParam), height = platform::HighWord(lParam);
      m_textView.Resize(width, height);
      // Pages are whole cells: a pane of 640 × 480 gives 80 columns and 30 lines, and a remainder
      // of less than a cell is dropped.
      m_hscroll.SetPage(std::max(width, 0) / CTextView::kCharWidth);
      m_vscroll.SetPage(std::max(height, 0) / CTextView::kLineHeight);
      m_hscroll.Update();
      m_vscroll.Update();
      return 0;
    }
    case platform::WM_PAINT:
      m_textView.Paint(hwnd, m_list, m_vscroll.Position(), m_hscroll.Position());
      return 0;
    case platform::WM_HSCROLL:
    case platform::WM_VSCROLL: {
      CWindowScroll& bar =
          message == platform::WM_HSCROLL ? static_cast<CWindowScroll&>(m_hscroll) : m_vscroll;
      win32only::SCROLLINFO info;
      win32only::GetScrollInfo(
          hwnd, message == platform::WM_HSCROLL ? platform::SB_HORZ : platform::SB_VERT, &info);
      // The 32-bit tracking position, not the 16 bits the message carries.
      bar.Scroll(uint32_t(wParam & 0xFFFF), info.trackPos);
      Repaint();
      return 0;
    }
    case platform::WM_KEYDOWN:
      if (OnKeyDown(wParam)) return 0;
      break;
    case platform::WM_MOUSEWHEEL:
      OnWheel(wParam);
      return 0;
    case platform::WM_DESTROY:
      // The pane clears its own handle and detaches both bars, so later scroll calls do not
      // address a destroyed window.
      m_pane = nullptr;
      m_hscroll.SetWindow(nullptr);
      m_vscroll.SetWindow(nullptr);
      return 0;
    default:
      break;
  }
  return win32only::DefWindowProc(hwnd, message, wParam, lParam);
}

bool CLogViewerWindow::OnKeyDown(uint64_t key) {
  switch (int(key)) {
    case platform::VK_PRIOR:
      m_vscroll.Move(-m_vscroll.Page());
      break;
    case platform::VK_NEXT:
      m_vscroll.Move(m_vscroll.Page());
      break;
    case platform::VK_UP:
      m_vscroll.Move(-1);
      break;
    case platform::VK_DOWN:
      m_vscroll.Move(1);
      break;
    case platform::VK_LEFT:
      m_hscroll.Move(-1);
      break;
    case platform::VK_RIGHT:
      m_hscroll.Move(1);
      break;
    default:
      // False sends the key on to DefWindowProc in both callers, without a repaint.
      return false;
  }
  Repaint();
  return true;
}

void CLogViewerWindow::OnWheel(uint64_t wParam) {
  const int32_t delta = platform::HighWord(int64_t(wParam));
  // A wheel notch is 120 and moves three lines: 120 gives 1 * -3, three lines up, and -240 gives
  // six lines down. The integer division comes first, so a delta smaller than a notch moves
  // nothing.
  m_vscroll.Move(delta / 120 * -3);
  Repaint();
}

void CLogViewerWindow::OnCommand(uint32_t command) {
  switch (command) {
    case kCommandClose:
      Close();
      break;
    case kCommandAutoScroll: {
      // The menu's mark is the state being flipped, and the setting follows it, so the entry works
      // without a setting too. ShowMenu must run again for the frame to get a bar with the new
      // mark. Switching on does not scroll by itself; the next Refresh does.
      const bool on = !m_windowMenu.IsChecked(kCommandAutoScroll);
      if (m_setting) m_setting->m_autoScroll = on;
      m_windowMenu.SetRadioCheck(kCommandAutoScroll, on);
      ShowMenu();
      break;
    }
    case kCommandSaveAs:
      SaveAs();
      break;
    default:
      break;
  }
}

std::string CLogViewerWindow::DefaultSaveName() {
  // The name goes down to the minute only, so two saves within the same minute are offered the
  // same name.
  const platform::LocalDateTime now = platform::CurrentClock().LocalNow();
  return FormatString("Log%04d%s%02d%s%02d%s%02d%s%02d%s.txt", now.year, platform::Sys("年"),
                      now.month, platform::Sys("月"), now.day, platform::Sys("日"), now.hour,
                      platform::Sys("時"), now.minute, platform::Sys("分"));
}

void CLogViewerWindow::SaveAs() {
  platform::FileDialogRequest request;
  request.kind = platform::FileDialogKind::kSave;
  request.title = platform::Sys("名前を付けて保存");
  request.owner = Handle().Get();
  // The dialog starts in the folder: the proposed name is the default name inside it.
  const std::string name = DefaultSaveName();
  // A separator is added only where one is needed: "save" becomes "save\Log...", while "save\" and
  // an empty folder are put before the name as they are.
  request.name = m_folder.empty() || PathEndsWithAnySeparator(m_folder) ? m_folder + name
                                                                        : m_folder + "\\" + name;
  request.filters = {{platform::Sys("ﾃｷｽﾄﾌｧｲﾙ (*.txt)"), "*.txt"},
                     {platform::Sys("すべてのﾌｧｲﾙ (*.*)"), "*.*"}};
  // A cancelled dialog ends here without a message; after this point both success and failure are
  // reported, a missing list counting as failure.
  if (!platform::ShowFileDialog(&request) || request.name.empty()) return;
  const bool saved = m_list && m_list->Save(request.name);
  const std::string text =
      FormatString("%s%s%s", platform::Sys("【 "), request.name.c_str(),
                   platform::Sys(saved ? " 】\n保存しました" : " 】\n保存に失敗しました"));
  platform::ShowMessageBox(platform::MessageBoxKind::kInfo, m_title, text);
}

void CLogViewerWindow::SavePosition(HWND hwnd) {
  const std::string path = PositionFilePath(m_folder);
  if (path.empty() || !hwnd) return;
  // The window's top-left corner and its client size: what the window is made from again.
  WindowPlace place;
  int32_t right = 0, bottom = 0;
  if (!hwnd->GetWindowRect(&place.x, &place.y, &right, &bottom) ||
      !hwnd->GetClientSize(&place.width, &place.height))
    return;
  SavePositionFile(path, place);  // a failure is silent
}

bool CLogViewerWindow::LoadPosition(WindowPlace* place) {
  // Read into a local first, so the caller's place stays untouched when there is no usable file.
  // The clamp then fits a place stored on another desktop to the present one.
  WindowPlace stored;
  if (!LoadPositionFile(PositionFilePath(m_folder), &stored)) return false;
  platform::DisplayMode desktop;
  if (!platform::GetDesktopDisplayMode(&desktop)) desktop = {};
  *place = ClampPlaceToDesktop(stored, 0, 0, desktop.width, desktop.height);
  return true;
}

}  // namespace lornevat
