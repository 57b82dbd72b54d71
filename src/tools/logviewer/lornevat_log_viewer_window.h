// The stand-alone log window: a top-level tool window with its menu (save as, close, auto
// scroll) whose client area is one text view pane with scroll bars. It shows a line list it
// does not own, follows new text when auto scroll is on, saves the text under a name made from
// the local time and keeps its place in the position file of its folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32only/dib_surface.h"
#include "platform/win32only/font.h"
#include "platform/win32only/menu.h"
#include "platform/win32only/window.h"
#include "tools/logviewer/log_viewer_position.h"

namespace lornevat {

class CLogList;

using HWND = win32only::HWND;

// The menu commands.
inline constexpr uint32_t kCommandSaveAs = 40031;
inline constexpr uint32_t kCommandClose = 40003;
inline constexpr uint32_t kCommandAutoScroll = 40033;

struct CLornevatSetting {
  bool m_autoScroll = true;
};

/*
 * One scroll bar of the text view. It keeps the page and the range (the count of positions); the
 * position itself lives in the pane's bar, which holds it within the last page.
 */
class CWindowScroll {
 public:
  explicit CWindowScroll(int bar) : m_bar(bar) {}
  void SetWindow(HWND pane) { m_pane = pane; }
  void SetPage(int32_t page) { m_page = page; }
  void SetRange(int32_t range) { m_range = range; }
  int32_t Page() const { return m_page; }
  int32_t Range() const { return m_range; }
  int32_t Position() const;
  // Gives the pane's bar the range 0 .. range - 1 (0 for an empty range), the page and the
  // position.
  void Update();
  void SetPosition(int32_t position);
  // A WM_HSCROLL / WM_VSCROLL code; the thumb's tracking position with SB_THUMBTRACK.
  void Scroll(uint32_t code, int32_t track);
  // Moves by delta with the scroll codes' limits.
  void Move(int32_t delta);

 private:
  void MoveTo(int32_t position);

  int m_bar;
  HWND m_pane = nullptr;
  int32_t m_page = 0;
  int32_t m_range = 0;
};

class CWindowHScroll : public CWindowScroll {
 public:
  CWindowHScroll();
};

class CWindowVScroll : public CWindowScroll {
 public:
  CWindowVScroll();
};

// The client area: a back buffer of the client's size, the font and the left margin. Lines are
// 16 pixels apart; a one-byte character takes 8 pixels, a two-byte one 16.
class CTextView {
 public:
  static constexpr int32_t kLineHeight = 16;
  static constexpr int32_t kCharWidth = 8;
  static constexpr int32_t kLeftMargin = 4;

  CTextView();
  bool CreateFont() { return m_font.Create(); }
  // Remakes the back buffer at the size (released for an empty size).
  void Resize(int32_t width, int32_t height);
  void Release() { m_back.Destroy(); }
  // Draws the lines from the positions into the back buffer and copies it to the pane; without
  // a list or back buffer the pane turns white.
  void Paint(HWND pane, const CLogList* list, int32_t top, int32_t left);
  win32only::CWindow& Pane() { return m_pane; }

 private:
  win32only::CDIBSurface m_back;
  win32only::CFont m_font;
  win32only::CWindow m_pane;  // made by the window at its WM_CREATE
};

class CLogViewerWindow : public win32only::CWindowCallback {
 public:
  CLogViewerWindow();
  // Destroys an open window (its position is saved as at any close).
  ~CLogViewerWindow() override;
  CLogViewerWindow(const CLogViewerWindow&) = delete;
  CLogViewerWindow& operator=(const CLogViewerWindow&) = delete;

  void SetLogList(CLogList* list) { m_list = list; }
  void SetSetting(CLornevatSetting* setting) { m_setting = setting; }

  // True at once when the window exists; otherwise copies the title and folder and makes the
  // window, placed by the position file or at 0, 0, 640 × 480. False when it cannot be made.
  bool Open(const std::string& title, const std::string& folder);
  // Destroys the window when it exists.
  bool Close();
  bool IsOpen() const { return m_window.Handle() != nullptr; }
  // Takes the ranges from the list, follows the end with auto scroll, repaints.
  void Refresh();

  int64_t OnMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam) override;

  HWND Handle() const { return m_window.Handle(); }
  HWND PaneHandle() const { return m_pane; }
  const std::string& Title() const { return m_title; }
  const std::string& Folder() const { return m_folder; }
  win32only::CMenu& WindowMenu() { return m_windowMenu; }
  CWindowHScroll& HScroll() { return m_hscroll; }
  CWindowVScroll& VScroll() { return m_vscroll; }

  // The save dialog's proposed name at the local time: "Log<year>年<month>月<day>日<hour>時
  // <minute>分.txt" in the system code page, numbers zero-padded.
  static std::string DefaultSaveName();

 private:
  int64_t OnTopMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam);
  int64_t OnPaneMessage(HWND hwnd, uint32_t message, uint64_t wParam, int64_t lParam);
  int64_t OnCreate(HWND hwnd);
  void OnDestroy(HWND hwnd);
  void OnCommand(uint32_t command);
  bool OnKeyDown(uint64_t key);
  void OnWheel(uint64_t wParam);
  void BuildMenu();
  void ShowMenu();
  void SaveAs();
  void SavePosition(HWND hwnd);
  bool LoadPosition(WindowPlace* place);
  void UpdateRanges();
  void Repaint();

  // The menu bar and its two pop-ups ("File" and "Window").
  win32only::CMenu m_menu;
  win32only::CMenu m_fileMenu;
  win32only::CMenu m_windowMenu;
  win32only::CWindow m_window;
  CWindowHScroll m_hscroll;
  CWindowVScroll m_vscroll;
  CTextView m_textView;
  CLogList* m_list = nullptr;
  CLornevatSetting* m_setting = nullptr;
  std::string m_title;
  std::string m_folder;
  // The handles while the windows exist (the records forget theirs before WM_DESTROY).
  HWND m_top = nullptr;
  HWND m_pane = nullptr;
};

}  // namespace lornevat
