// Keys, clicks and the close request sent through the X server.
#include "x11/x11_person.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/host/window.h"

namespace omrtest {

// Plays a user's or window manager's part towards a window over a separate X connection. Keys,
// clicks and the close request are built as events and sent straight to a given window with
// XSendEvent, while the XTEST calls drive the server's own pointer and keyboard, so the server
// decides who receives them. Xlib only buffers requests, so the calls that send something end with
// a flush. The XPerson calls use m_display unchecked: Ready has to be true before them.
XWindowId XWindowOf(platform::Window& window) {
  auto* sdl = static_cast<SDL_Window*>(window.NativeHandle());
  SDL_SysWMinfo info;
  // SDL compares this version before it fills the structure; left unset, the query would fail.
  SDL_VERSION(&info.version);
  if (!sdl || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

XPerson::XPerson() : m_display(XOpenDisplay(nullptr)) {}

XPerson::~XPerson() {
  if (m_display) XCloseDisplay(m_display);
}

namespace {

// The key goes down and up, sent to the window.
void SendKey(Display* display, ::Window window, KeySym sym) {
  XKeyEvent key{};
  key.display = display;
  key.window = window;
  key.root = DefaultRootWindow(display);
  key.time = CurrentTime;
  key.same_screen = True;
  key.keycode = XKeysymToKeycode(display, sym);
  for (int type : {KeyPress, KeyRelease}) {
    key.type = type;
    XEvent event{};
    event.xkey = key;
    // With propagation on, an event that no client selected on this window climbs to an ancestor
    // where one did.
    XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
  }
}

}  // namespace

void XPerson::Focus(XWindowId window) {
  XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
  XFlush(m_display);
}

void XPerson::Escape(XWindowId window) {
  // The focus request goes first on the same connection, and the server handles a connection's
  // requests in order, so the window has the focus before the key arrives.
  XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
  SendKey(m_display, window, XK_Escape);
  XFlush(m_display);
}

XWindowId XPerson::Focus() {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(m_display, &focus, &revert);
  // PointerRoot is a mode in which the focus follows the pointer, not a window id, so it counts as
  // none.
  return focus == None || focus == PointerRoot ? 0 : focus;
}

XWindowId XPerson::TypeToFocus(const char* text) {
  // Read once before the loop: a character that moves the focus, such as a Tab, does not redirect
  // the ones after it.
  const ::Window focus = Focus();
  if (focus == 0) return 0;
  // Printable ASCII characters are their own keysyms.
  for (const char* c = text; *c; ++c)
    SendKey(m_display, focus,
            *c == '\n'   ? XK_Return
            : *c == '\t' ? XK_Tab
                         : KeySym(static_cast<unsigned char>(*c)));
  XFlush(m_display);
  return focus;
}

void XPerson::Click(XWindowId window, int32_t x, int32_t y) {
  // With no source window the pointer moves wherever it was; x and y count from the target
  // window's corner.
  XWarpPointer(m_display, 0, window, 0, 0, 0, 0, x, y);
  XButtonEvent button{};
  button.display = m_display;
  button.window = window;
  button.root = DefaultRootWindow(m_display);
  button.time = CurrentTime;
  button.same_screen = True;
  button.x = x;
  button.y = y;
  button.button = Button1;
  for (int type : {ButtonPress, ButtonRelease}) {
    button.type = type;
    // The state field tells what was held just before the event: nothing at the press, the left
    // button at the release.
    button.state = type == ButtonRelease ? Button1Mask : 0;
    XEvent event{};
    event.xbutton = button;
    XSendEvent(m_display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
               &event);
  }
  XFlush(m_display);
}

bool XPerson::PressOnScreen(int32_t x, int32_t y) {
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) return false;
  // The button events carry no position; they happen where the pointer is, so the motion has to
  // come first.
  XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
  XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
  XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
  XFlush(m_display);
  return true;
}

bool XPerson::EscapeOnKeyboard() {
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) return false;
  const unsigned keycode = XKeysymToKeycode(m_display, XK_Escape);
  XTestFakeKeyEvent(m_display, keycode, True, CurrentTime);
  XTestFakeKeyEvent(m_display, keycode, False, CurrentTime);
  XFlush(m_display);
  return true;
}

bool XPerson::MoveOnScreen(int32_t x, int32_t y) {
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) return false;
  XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
  XFlush(m_display);
  return true;
}

void XPerson::Iconify(XWindowId window) {
  XIconifyWindow(m_display, window, DefaultScreen(m_display));
  XFlush(m_display);
}

void XPerson::Close(XWindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = m_display;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // An empty event mask delivers the message to the client that created the window, whatever it
  // selected. The client decides whether to close.
  XSendEvent(m_display, window, False, NoEventMask, &event);
  XFlush(m_display);
}

}  // namespace omrtest
