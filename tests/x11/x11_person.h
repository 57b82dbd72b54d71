// What a person and a window manager send a window through the X server: keys, clicks and the
// close request, as events the server delivers to the window's client, and a press of the
// server's own pointer.
#pragma once

#include <cstdint>

namespace platform {
class Window;
}

struct _XDisplay;

namespace omrtest {

using XWindowId = unsigned long;

// The X window of a host window; 0 when it has none (another video driver).
XWindowId XWindowOf(platform::Window& window);

// One connection of its own to the display of the environment.
class XPerson {
 public:
  XPerson();
  ~XPerson();
  XPerson(const XPerson&) = delete;
  XPerson& operator=(const XPerson&) = delete;
  bool Ready() const { return m_display != nullptr; }

  // The window that has the keyboard focus as the server sees it (0: none).
  XWindowId Focus();
  // The window takes the keyboard focus.
  void Focus(XWindowId window);
  // The window takes the keyboard, then Escape goes down and up.
  void Escape(XWindowId window);
  // Each character's key goes down and up ("\n" is Return, "\t" Tab) to the window that has the
  // keyboard focus as the server sees it, as keys of a person typing go; that window is returned
  // (0: none).
  XWindowId TypeToFocus(const char* text);
  // The pointer moves to the window's point, and the left button goes down and up there.
  void Click(XWindowId window, int32_t x, int32_t y);
  // The server's own pointer moves to the screen point and the left button goes down and up
  // there, as a person's mouse does (through the XTEST extension): a window manager sees the
  // press first, as it sees a real one. False without the extension.
  bool PressOnScreen(int32_t x, int32_t y);
  // Escape goes down and up on the server's own keyboard (XTEST), reaching whichever window has
  // the keyboard, as a person's key does; false without the extension.
  bool EscapeOnKeyboard();
  // The server's own pointer moves to the screen point (XTEST); false without the extension.
  bool MoveOnScreen(int32_t x, int32_t y);
  // What a person's minimise button asks of the window manager (WM_CHANGE_STATE, iconic).
  void Iconify(XWindowId window);
  // What a window manager sends for its close button or Alt+F4 (WM_DELETE_WINDOW).
  void Close(XWindowId window);

 private:
  _XDisplay* m_display;
};

}  // namespace omrtest
