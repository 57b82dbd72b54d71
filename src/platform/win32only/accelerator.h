// Accelerator tables: keys that become commands before a message is dispatched. Tables are built
// in; loading one needs nothing released, so the holder's destructor releases nothing.
#pragma once

#include <cstdint>
#include <span>

#include "platform/host/window_messages.h"

namespace win32only {

struct Accelerator {
  int virtualKey;
  bool alt;
  uint32_t command;
};

class CAccelerator {
 public:
  virtual ~CAccelerator() = default;
  // The built-in table of that number; false (nothing held) for an unknown one.
  bool Load(int resourceId);
  bool IsLoaded() const { return !m_table.empty(); }
  // A key-down message of a key in the table (Alt as the entry asks) gives its command.
  bool Translate(const platform::WindowMessage& message, uint32_t* command) const;

 private:
  std::span<const Accelerator> m_table;
};

// Table 103 of the main window: Alt+Enter 40020, Alt+R 40021, Alt+S 40022, F11 40212.
inline constexpr int kMainAccelerators = 103;

}  // namespace win32only
