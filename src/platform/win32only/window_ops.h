// Operations on windows by handle, as the tools' window code calls them: places, showing,
// painting, focus, capture, scroll bars, cursors and messages. They serve top-level tool
// windows and their panes (platform/host/tool_frame.h); a handle that names neither (a dead
// handle among them) does nothing and answers false, 0 or null.
#pragma once

#include <cstdint>

#include "iface/surface.h"
#include "platform/host/tool_frame.h"
#include "platform/host/window.h"
#include "platform/win32only/window_handle.h"

namespace win32only {

struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

bool IsWindow(HWND window);
// The tool frame the live window belongs to, and the live pane; null for others.
platform::ToolFrame* FrameOf(HWND window);
platform::ToolPane* PaneOf(HWND window);
// Destroys a window made through WindowParams, with the panes inside it.
bool DestroyWindow(HWND window);
// A pane's outer rectangle in its parent's client area; a top-level window's client size.
bool MoveWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height);
bool ShowWindow(HWND window, int command);
bool IsWindowVisible(HWND window);
// Marks the window for painting; UpdateWindow paints it now when it is marked.
bool InvalidateRect(HWND window);
bool UpdateWindow(HWND window);
// The client rectangle (left and top 0) and the outer rectangle on the screen.
bool GetClientRect(HWND window, RECT* rect);
bool GetWindowRect(HWND window, RECT* rect);
// The pointer in the window's client coordinates.
bool GetCursorClientPos(HWND window, int32_t* x, int32_t* y);
HWND GetParent(HWND window);
// Answers the window that had the focus in the same tool window.
HWND SetFocus(HWND window);
HWND GetFocus(HWND inWindow);
void SetCapture(HWND window);
void ReleaseCapture(HWND window);
// The width of the screen the window is on (the desktop's); 0 when it cannot be read.
int32_t DesktopWidth(HWND window);

int64_t SendMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam);
bool PostMessage(HWND window, uint32_t message, uint64_t wParam, int64_t lParam);
// The default handling: WM_CLOSE destroys the window; every other message answers 0.
int64_t DefWindowProc(HWND window, uint32_t message, uint64_t wParam, int64_t lParam);

// Scroll bars of panes. Set takes the range, page and position; the position is clamped as the
// host's bars clamp it. Get fills the info; false for a window without panes.
inline constexpr uint32_t SIF_RANGE = 0x1;
inline constexpr uint32_t SIF_PAGE = 0x2;
inline constexpr uint32_t SIF_POS = 0x4;
inline constexpr uint32_t SIF_TRACKPOS = 0x10;
inline constexpr uint32_t SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
struct SCROLLINFO {
  uint32_t mask = SIF_ALL;
  int32_t min = 0;
  int32_t max = 0;
  uint32_t page = 0;
  int32_t pos = 0;
  int32_t trackPos = 0;
};
int32_t SetScrollInfo(HWND window, int bar, const SCROLLINFO& info);
bool GetScrollInfo(HWND window, int bar, SCROLLINFO* info);

// Cursor shapes by their system names.
enum class SystemCursor { kArrow, kIBeam, kSizeWE, kSizeNS, kSizeNWSE };
void SetCursor(SystemCursor cursor);

// The window's client pixels as a 32-bit surface (blue, green, red, 255), for painting: a
// pane's own pixels, or a tool window's pixels under its panes. Empty for other windows.
class CWindowSurface : public ISurface {
 public:
  explicit CWindowSurface(HWND window);
  int AddRef() override { return 1; }
  int Release() override { return 0; }
  uint8_t* GetPixelAddress(int32_t x, int32_t y) override {
    return m_image ? m_image->At(x, y) : nullptr;
  }
  uint8_t* GetAlphaAddress(int32_t, int32_t) override { return nullptr; }
  int32_t GetWidth() override { return m_image ? m_image->width : 0; }
  int32_t GetHeight() override { return m_image ? m_image->height : 0; }
  int32_t GetBitsPerPixel() override { return 32; }
  int32_t GetPitch() override { return m_image ? m_image->width * 4 : 0; }
  int32_t GetAlphaPitch() override { return 0; }
  bool HasPixel() override { return m_image && m_image->width > 0; }
  bool HasAlpha() override { return false; }

 private:
  platform::PixelImage* m_image = nullptr;
};

}  // namespace win32only
