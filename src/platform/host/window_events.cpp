// Host events to window messages.
#include "platform/host/window_events.h"

#include "platform/codepage.h"

namespace platform {

namespace {
// WM_IME_COMPOSITION's lParam: the composition string changed.
constexpr int64_t kCompositionStringChanged = 0x0008;
}  // namespace

// Turns each host event into zero or more window messages, appended to a first-in, first-out queue
// that Take empties from the front. Translate handles simple events itself and passes keys,
// buttons and composition text to helpers. Two pieces of state link separate events: the Alt flag
// from the last key decides whether later text counts as typing, and the stored composition
// decides which input-method messages are due. The order in which events are translated therefore
// matters.
bool WindowEventQueue::Take(WindowMessage* message) {
  if (m_queue.empty()) return false;
  if (message) *message = m_queue.front();
  m_queue.pop_front();
  return true;
}

void WindowEventQueue::Translate(const HostEvent& event) {
  switch (event.kind) {
    case HostEventKind::kKeyDown:
    case HostEventKind::kKeyUp:
      TranslateKey(event);
      break;
    case HostEventKind::kText:
      // m_altKey follows the last accepted key event, press or release, so text stays suppressed
      // until a key event without Alt arrives.
      if (m_altKey || event.alt) break;
      // Committed text ends a composition under way, before its characters arrive.
      if (!m_composition.empty()) Post({WM_IME_ENDCOMPOSITION, 0, 0});
      // With the composition already empty, a later empty editing event compares equal and posts
      // no second end message.
      m_composition.clear();
      // A character arrives as one WM_CHAR per byte of the system code page.
      for (unsigned char byte : FromUtf8(event.text)) Post({WM_CHAR, byte, 1});
      break;
    case HostEventKind::kTextEditing:
      TranslateEditing(event);
      break;
    case HostEventKind::kMouseMove:
      Post({WM_MOUSEMOVE, 0, MakeLParam(event.x, event.y)});
      break;
    case HostEventKind::kMouseLeft:
      Post({WM_MOUSELEAVE, 0, 0});
      break;
    case HostEventKind::kButtonDown:
    case HostEventKind::kButtonUp:
      TranslateButton(event);
      break;
    case HostEventKind::kWheel:
      // The delta sits in the signed high word: -120 gives a wParam of 0xFF880000, and HighWord
      // turns it back into -120.
      Post({WM_MOUSEWHEEL, uint64_t(uint32_t(MakeLParam(0, event.delta))),
            MakeLParam(event.x, event.y)});
      break;
    case HostEventKind::kClose:
      Post({WM_CLOSE, 0, 0});
      break;
    case HostEventKind::kQuit:
      Post({WM_CLOSE, 0, kFromHostQuit});
      break;
    case HostEventKind::kFocusGained:
      Post({WM_ACTIVATE, WA_ACTIVE, 0});
      break;
    case HostEventKind::kFocusLost:
      Post({WM_ACTIVATE, WA_INACTIVE, 0});
      break;
    case HostEventKind::kResized:
      Post({WM_SIZE, 0, MakeLParam(event.x, event.y)});
      break;
    case HostEventKind::kExposed:
      Post({WM_PAINT, 0, 0});
      break;
    case HostEventKind::kUserResized:
      Post({WM_SIZING, uint64_t(event.delta),
            MakeRectParam(event.left, event.top, event.right, event.bottom)});
      break;
    case HostEventKind::kMinimized:
      Post({WM_SYSCOMMAND, SC_MINIMIZE, 0});
      break;
    case HostEventKind::kMaximized:
      Post({WM_SYSCOMMAND, SC_MAXIMIZE, 0});
      break;
    case HostEventKind::kRestored:
      Post({WM_SYSCOMMAND, SC_RESTORE, 0});
      break;
  }
}

void WindowEventQueue::TranslateKey(const HostEvent& event) {
  int vk = event.virtualKey;
  // Codes outside 1 to 255 are dropped before m_altKey is touched, so they leave the Alt state as
  // it was.
  if (vk <= 0 || vk > 255) return;
  bool down = event.kind == HostEventKind::kKeyDown;
  bool alt = event.alt;
  m_altKey = alt;
  // Alt itself and F10 count as system keys even when the event's alt flag is off.
  uint32_t message = alt || vk == VK_MENU || vk == VK_F10 ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                                                          : (down ? WM_KEYDOWN : WM_KEYUP);
  // lParam: repeat count 1; bit 29 with Alt; bit 30 previous state; bit 31 transition.
  uint32_t lparam = 1;
  if (alt) lparam |= 1u << 29;
  // A release always reports the key as previously down. Without Alt, a first press gives
  // 0x00000001, a repeat 0x40000001 and a release 0xC0000001.
  if (!down || event.repeat) lparam |= 1u << 30;
  if (!down) lparam |= 1u << 31;
  Post({message, uint64_t(vk), int64_t(lparam)});
  // The control characters that TranslateMessage would make; text comes from text events.
  if (down && !alt && (vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE))
    Post({WM_CHAR, uint64_t(vk), 1});
}

void WindowEventQueue::TranslateButton(const HostEvent& event) {
  bool down = event.kind == HostEventKind::kButtonDown;
  uint32_t message;
  switch (event.virtualKey) {
    case VK_LBUTTON:
      // Even counts are second presses: with double clicks on, four quick presses give down,
      // double, down, double.
      message = !down                                     ? WM_LBUTTONUP
                : m_doubleClicks && event.clicks % 2 == 0 ? WM_LBUTTONDBLCLK
                                                          : WM_LBUTTONDOWN;
      break;
    case VK_RBUTTON:
      message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      break;
    case VK_MBUTTON:
      message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      break;
    default:
      return;
  }
  Post({message, 0, MakeLParam(event.x, event.y)});
}

void WindowEventQueue::TranslateEditing(const HostEvent& event) {
  std::string composition = FromUtf8(event.text);
  // An unchanged composition posts nothing, which also covers empty following empty.
  if (composition == m_composition) return;
  // Must be read before the new text replaces the old, or a start could not be told from an
  // update.
  bool starting = m_composition.empty();
  m_composition = std::move(composition);
  if (m_composition.empty()) {
    Post({WM_IME_ENDCOMPOSITION, 0, 0});
    return;
  }
  if (starting) Post({WM_IME_STARTCOMPOSITION, 0, 0});
  Post({WM_IME_COMPOSITION, 0, kCompositionStringChanged});
}

}  // namespace platform
