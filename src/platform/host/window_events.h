// The message queue every host window owns, and the one translation of host events into window
// messages that the SDL and the null windows share.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/host/window.h"

namespace platform {

class WindowEventQueue {
 public:
  void Post(const WindowMessage& message) { m_queue.push_back(message); }
  void PostQuit(int32_t exitCode) { m_queue.push_back({WM_QUIT, uint64_t(uint32_t(exitCode)), 0}); }
  // Takes the next message; false when none is waiting.
  bool Take(WindowMessage* message);
  bool IsEmpty() const { return m_queue.empty(); }
  // Queues the messages one host event makes, in the order Windows would send them.
  void Translate(const HostEvent& event);
  // A tool window's queue turns a left button's second press of a double click into
  // WM_LBUTTONDBLCLK (its frame hands a plain press to windows that do not ask for double
  // clicks); the main window takes presses only.
  void SetDoubleClicks(bool on) { m_doubleClicks = on; }
  // The input method's current composition, system code page.
  const std::string& Composition() const { return m_composition; }

 private:
  void TranslateKey(const HostEvent& event);
  void TranslateButton(const HostEvent& event);
  void TranslateEditing(const HostEvent& event);

  std::deque<WindowMessage> m_queue;
  std::string m_composition;
  // The last key went down with Alt held: the text it makes is no typing (Alt+letter is a
  // command, as the system's menus and the accelerators take it).
  bool m_altKey = false;
  bool m_doubleClicks = false;
};

}  // namespace platform
