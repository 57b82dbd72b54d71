// Window handles: values that name a window through the table of live windows, never its
// address. A handle is a slot and the slot's generation; a slot is reused only with a new
// generation, so a handle kept past its window's destruction names nothing, whatever is made
// later, and every call through it fails as a call on a destroyed window does.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>

namespace platform {
class Window;
}

namespace win32only {

struct WindowParams;

class HWND {
 public:
  constexpr HWND() = default;
  constexpr HWND(std::nullptr_t) {}

  // Non-null, whether or not the window still lives (as a handle value is).
  explicit operator bool() const { return m_slot != 0; }
  friend bool operator==(HWND, HWND) = default;
  friend auto operator<=>(HWND, HWND) = default;
  friend bool operator==(HWND handle, std::nullptr_t) { return handle.m_slot == 0; }

  // The window while it lives; null once it is gone.
  platform::Window* Get() const;
  // The window while it lives; once it is gone a stand-in whose every operation fails (false,
  // no size, no messages), so a call through a stale handle does nothing.
  platform::Window* operator->() const;
  platform::Window& operator*() const { return *operator->(); }

  // The handle as one number (0 for null), for message parameters, and back.
  uint64_t Value() const { return uint64_t(m_generation) << 32 | m_slot; }
  static HWND FromValue(uint64_t value) { return HWND(uint32_t(value), uint32_t(value >> 32)); }

 private:
  friend class WindowTable;
  constexpr HWND(uint32_t slot, uint32_t generation) : m_slot(slot), m_generation(generation) {}
  uint32_t m_slot = 0;
  uint32_t m_generation = 0;
};

// The table of live windows (main thread only). Windows made through WindowParams enter it and
// leave it when they are destroyed.
class WindowTable {
 public:
  static HWND Add(platform::Window* window, WindowParams* params);
  // The window is being destroyed: its handle still names it (for its WM_DESTROY handler), but
  // it has no record any more, so no message reaches its owner again.
  static void Orphan(HWND handle);
  // The handle dies; its slot comes back with the next generation.
  static void Remove(HWND handle);
  // The live window's handle; null for a window not in the table.
  static HWND Find(const platform::Window* window);
  static platform::Window* WindowOf(HWND handle);
  static WindowParams* ParamsOf(HWND handle);
  // How many windows live now (for tests).
  static size_t LiveCount();
};

}  // namespace win32only
